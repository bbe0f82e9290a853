// The engine runs under the names the game hands it: the per-user data
// folder, the settings file's header, the log's prefix and the environment
// variables all follow the identity, and the game's own stay those its
// players' files already carry.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/GameInfo.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/SettingsStore.h"

namespace fs = std::filesystem;

namespace {

class Identity : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "lumetta-identity-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        ::setenv("XDG_DATA_HOME", dir.c_str(), 1);
        engine::FileUtils::instance().set_writable_path("");
    }
    void TearDown() override {
        ::unsetenv("XDG_DATA_HOME");
        ::unsetenv("LUMETTA_DATA_DIR");
        ::unsetenv("DEMO_DATA_DIR");
        engine::SettingsStore::reset_instance();
        lumetta::introduce_to_engine();
        fs::remove_all(dir);
    }

    // The first line of the settings file the store writes under the current identity.
    std::string settings_header() {
        engine::SettingsStore::reset_instance();
        engine::SettingsStore* store = engine::SettingsStore::instance();
        store->set_integer("temp", 1);
        EXPECT_TRUE(store->flush());
        std::ifstream in(store->file_path());
        std::string line;
        std::getline(in, line);
        return line;
    }
};

TEST_F(Identity, TheGamesNamesAreThoseItsPlayersFilesCarry) {
    lumetta::introduce_to_engine();
    engine::FileUtils& files = engine::FileUtils::instance();
    EXPECT_EQ(files.writable_path(), (dir / "lumetta" / "lumetta-glowup").string() + "/");
    EXPECT_EQ(settings_header(), "lumetta-settings 1");
    ::setenv("LUMETTA_DATA_DIR", (dir / "elsewhere").c_str(), 1);
    EXPECT_EQ(files.writable_path(), (dir / "elsewhere").string() + "/");

    testing::internal::CaptureStderr();
    engine::log::warning("hello");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[lumetta] warning: hello\n");
    EXPECT_EQ(lumetta::kDesignSize.width, 768.0f);
    EXPECT_EQ(lumetta::kDesignSize.height, 1024.0f);
}

TEST_F(Identity, AnotherAppsEngineUsesThatAppsNamesOnly) {
    engine::set_app_identity({.short_name = "demo", .name = "demo-app"});
    engine::FileUtils& files = engine::FileUtils::instance();
    EXPECT_EQ(files.writable_path(), (dir / "demo" / "demo-app").string() + "/");
    ::setenv("LUMETTA_DATA_DIR", (dir / "not-ours").c_str(), 1);
    EXPECT_EQ(files.writable_path(), (dir / "demo" / "demo-app").string() + "/");
    ::setenv("DEMO_DATA_DIR", (dir / "demo-data").c_str(), 1);
    EXPECT_EQ(files.writable_path(), (dir / "demo-data").string() + "/");
    EXPECT_EQ(settings_header(), "demo-settings 1");

    testing::internal::CaptureStderr();
    engine::log::error("bye");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[demo] error: bye\n");
}

// A data folder the game does not own is refused, said once, and never
// written in or cleared: none at all (no per-user folder: no HOME, no
// XDG_DATA_HOME, where the game once fell back to the working folder) or the
// root folder. The game plays on, keeping its settings for the run.
TEST_F(Identity, ADataFolderThatIsNotTheGamesOwnIsRefusedAndNeverWrittenIn) {
    lumetta::introduce_to_engine();
    engine::FileUtils& files = engine::FileUtils::instance();
    const fs::path work = dir / "work";
    fs::create_directories(work);
    const fs::path before = fs::current_path();
    fs::current_path(work);
    const std::vector<std::string> players = {"draft.tmp.v2beta", "build.tmp.123.4",
                                              engine::FileUtils::temp_file_prefix() + "1.1"};
    for (const auto& name : players) std::ofstream(work / name) << "the player's";
    const char* home = std::getenv("HOME");
    const std::string saved_home = home != nullptr ? home : "";
    std::vector<std::string> errors;
    engine::log::set_sink([&errors](engine::LogLevel l, std::string_view line) {
        if (l == engine::LogLevel::Error) errors.emplace_back(line);
    });
    struct Case {
        const char* data_dir;  // nullptr: no HOME nor XDG_DATA_HOME
        const char* said;
    };
    for (const Case& c :
         {Case{nullptr, "no per-user data folder"},
          Case{"/", "the data folder / is the root folder"}, Case{"//", "is the root folder"}}) {
        SCOPED_TRACE(c.data_dir != nullptr ? c.data_dir : "no HOME");
        errors.clear();
        ::unsetenv("XDG_DATA_HOME");
        ::unsetenv("HOME");
        if (c.data_dir != nullptr) ::setenv("LUMETTA_DATA_DIR", c.data_dir, 1);
        EXPECT_FALSE(files.data_folder_usable());
        EXPECT_FALSE(files.data_folder_usable());
        ASSERT_EQ(errors.size(), 1u);  // said once
        EXPECT_NE(errors[0].find(c.said), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find("without saving settings or pictures"), std::string::npos);
        engine::SettingsStore::reset_instance();
        engine::SettingsStore* store = engine::SettingsStore::instance();
        store->set_integer("temp", 1);
        EXPECT_FALSE(store->flush());
        EXPECT_EQ(store->get_integer("temp"), 1);
        ::unsetenv("LUMETTA_DATA_DIR");
        if (!saved_home.empty()) ::setenv("HOME", saved_home.c_str(), 1);
        ::setenv("XDG_DATA_HOME", dir.c_str(), 1);
    }
    engine::log::set_sink(nullptr);
    EXPECT_FALSE(fs::exists("/settings.txt"));
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(work)) left.push_back(e.path().filename());
    std::sort(left.begin(), left.end());
    std::vector<std::string> want = players;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(left, want);
    fs::current_path(before);
    // Back in a folder of its own, the game saves again.
    EXPECT_TRUE(files.data_folder_usable());
}

}  // namespace
