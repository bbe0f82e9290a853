// The engine runs under the names the game hands it: the per-user data
// folder, the settings file's header, the log's prefix and the environment
// variables all follow the identity, and the game's own stay those its
// players' files already carry.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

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

}  // namespace
