// The settings store: values survive a flush and a reload, a flush cut short
// at any step leaves the old or the new complete file, a damaged file is set
// aside and reported.

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/AppIdentity.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/SettingsStore.h"
#include "engine/Trace.h"
#include "tests/support/EngineHarness.h"

namespace fs = std::filesystem;
using engine::SettingsStore;

namespace {

class MediaSettings : public ::testing::Test {
protected:
    std::string dir;
    std::string path;
    std::vector<std::string> warnings;

    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "lumetta-settings-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        path = dir + "/settings.txt";
        engine::log::set_sink([this](engine::LogLevel level, std::string_view line) {
            if (level >= engine::LogLevel::Warning) warnings.emplace_back(line);
        });
    }
    void TearDown() override {
        engine::log::set_sink(nullptr);
        engine::FileUtils::set_write_fault_hook(nullptr);
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    void write(const std::string& file, const std::string& text) {
        std::ofstream(file, std::ios::binary) << text;
    }
    std::vector<std::string> files() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // New values are flushed over an old file by a process that dies before
    // each step of the write in turn (written behind: the writer thread's
    // write); whatever the step, the next load sees the old values or the
    // new ones, complete, and nothing is reported as damaged.
    void expect_old_or_new_file_after_a_cut(bool written_behind) {
        for (int step = 0; step <= int(engine::WriteStep::Count); ++step) {
            SCOPED_TRACE("crash before step " + std::to_string(step));
            fs::remove_all(dir);
            fs::create_directories(dir);
            {
                if (written_behind) SettingsStore::set_write_behind(false);
                SettingsStore old(path);
                old.set_integer("temp", 1);
                old.set_integer("set_language", 2);
                ASSERT_TRUE(old.flush());
                if (written_behind) SettingsStore::set_write_behind(true);
            }
            ASSERT_TRUE(testing_support::write_cut_short_at(step, [&] {
                SettingsStore store(path);
                store.set_integer("set_language", 9);
                store.set_integer("extra", 5);
                store.flush();
                if (written_behind) store.wait_written();
            }));
            warnings.clear();
            SettingsStore reloaded(path);
            const bool is_new = reloaded.get_integer("set_language") == 9;
            if (is_new) {
                EXPECT_EQ(reloaded.get_integer("extra"), 5);
            } else {
                EXPECT_EQ(reloaded.get_integer("set_language"), 2);
                EXPECT_FALSE(reloaded.has_key("extra"));
            }
            EXPECT_EQ(reloaded.get_integer("temp"), 1);
            // Up to the rename the old file stands; from then on the new one.
            EXPECT_EQ(is_new, step > int(engine::WriteStep::Rename));
            EXPECT_TRUE(warnings.empty());
            // Leftover temporary files are cleared on load.
            EXPECT_EQ(files(), std::vector<std::string>{"settings.txt"});
        }
    }
};

TEST_F(MediaSettings, ValuesSurviveFlushAndReload) {
    {
        SettingsStore store(path);
        EXPECT_FALSE(store.has_key("temp"));
        EXPECT_EQ(store.get_integer("temp"), 0);
        EXPECT_EQ(store.get_integer("set_language", 7), 7);
        store.set_integer("temp", 1);
        store.set_integer("set_language", 11);
        store.set_integer("negative", -2147483647 - 1);
        ASSERT_TRUE(store.flush());
    }
    SettingsStore again(path);
    EXPECT_EQ(again.get_integer("temp"), 1);
    EXPECT_EQ(again.get_integer("set_language"), 11);
    EXPECT_EQ(again.get_integer("negative"), -2147483647 - 1);
    EXPECT_EQ(files(), std::vector<std::string>{"settings.txt"});
    EXPECT_TRUE(warnings.empty());
}

TEST_F(MediaSettings, WritesAndFlushesAreTraced) {
    auto& trace = engine::Trace::instance();
    trace.set_capture(true);
    trace.clear_captured();
    SettingsStore store(path);
    store.set_integer("set_language", 3);
    store.flush();
    const auto lines = trace.captured();
    trace.set_capture(false);
    trace.clear_captured();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("\"type\":\"setting\""), std::string::npos);
    EXPECT_NE(lines[0].find("\"key\":\"set_language\""), std::string::npos);
    EXPECT_NE(lines[0].find("\"value\":3"), std::string::npos);
    EXPECT_NE(lines[1].find("\"type\":\"flush\""), std::string::npos);
}

// A child process starts a flush of new values over an old file and dies at
// one step; whatever the step, the next load sees the old values or the new
// ones, complete, and nothing is reported as damaged.
TEST_F(MediaSettings, AFlushCutShortAtAnyStepLeavesTheOldOrTheNewFile) {
    expect_old_or_new_file_after_a_cut(false);
}

TEST_F(MediaSettings, AFailedFlushKeepsTheOldFileAndSaysSo) {
    // Only a flush that reached the disk is announced (the browser build
    // copies the folder into the page's storage then).
    std::vector<std::string> announced;
    engine::FileUtils::instance().set_saved_hook(
        [&](const std::string& p) { announced.push_back(p); });
    {
        SettingsStore store(path);
        store.set_integer("temp", 1);
        ASSERT_TRUE(store.flush());
    }
    SettingsStore store(dir + "/gone/settings.txt");  // folder missing: cannot write
    store.set_integer("temp", 2);
    EXPECT_FALSE(store.flush());
    engine::FileUtils::instance().set_saved_hook(nullptr);
    EXPECT_EQ(announced, std::vector<std::string>{path});
    ASSERT_FALSE(warnings.empty());
    EXPECT_NE(warnings.back().find("gone/settings.txt"), std::string::npos);
    EXPECT_EQ(SettingsStore(path).get_integer("temp"), 1);
}

// A well-formed settings file a little over the size settings may have.
std::string oversized() {
    std::string text = engine::app_identity().short_name + "-settings 1\n";
    for (int i = 0; text.size() <= engine::FileUtils::max_bytes(engine::FileKind::Settings); ++i)
        text += "key" + std::to_string(i) + "=1\n";
    return text + "end\n";
}

// A settings file is read line by line: every good line is kept, whatever
// else the file holds; a file with anything else in it is set aside as it
// was, and the next flush writes a good one. A byte-order mark, blanks around
// '=' and CRLF line ends are layout, not damage.
TEST_F(MediaSettings, EveryGoodLineIsKeptAndADamagedFileSetAside) {
    using Values = std::map<std::string, int>;
    struct Case {
        std::string text;
        Values kept;
        bool damaged;
    };
    const std::string h = engine::app_identity().short_name + "-settings 1\n";
    const Case cases[] = {
        {"", {}, true},                             // empty
        {"garbage\x01\x02", {}, true},              // not ours at all
        {h + "temp=1\n", {{"temp", 1}}, true},      // cut before its end marker
        {h + "temp=1\nend", {{"temp", 1}}, false},  // last line unterminated
        {h + "temp=one\nset_language=4\nend\n", {{"set_language", 4}}, true},
        {h + "temp=99999999999\nset_language=4\nend\n", {{"set_language", 4}}, true},
        {h + "no equals sign\ntemp=1\nend\n", {{"temp", 1}}, true},
        {"temp=1\nend\n", {{"temp", 1}}, true},                           // no header
        {h + "temp=1\nend\nmore=2\n", {{"temp", 1}, {"more", 2}}, true},  // after the end
        {h + "=+4\ntemp=1\nend\n", {{"temp", 1}}, true},                  // no key
        {h + std::string(300, 'k') + "=4\ntemp=1\nend\n", {{"temp", 1}}, true},
        {oversized(), {}, true},  // well formed, but larger than settings may be
        {"\xEF\xBB\xBF" + h + "temp=1\nend\n", {{"temp", 1}}, false},
        {h + "temp = 4\n  set_language\t=\t2  \n\nend\n",
         {{"temp", 4}, {"set_language", 2}},
         false},
        {h + "temp=+4\nneg=-3\nend\n", {{"temp", 4}, {"neg", -3}}, false},
        {h.substr(0, h.size() - 1) + "\r\ntemp=1\r\nend\r\n", {{"temp", 1}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 60));
        fs::remove_all(dir);
        fs::create_directories(dir);
        write(path, c.text);
        warnings.clear();
        Values parsed{{"stale", 9}};
        std::string damage;
        EXPECT_EQ(
            SettingsStore::parse(c.text, parsed, &damage),
            !c.damaged || c.text.size() > engine::FileUtils::max_bytes(engine::FileKind::Settings))
            << damage;
        SettingsStore store(path);
        for (const auto& [key, value] : c.kept) EXPECT_EQ(store.get_integer(key, 42), value) << key;
        EXPECT_EQ(store.get_integer("absent", 42), 42);
        if (!c.damaged) {
            EXPECT_TRUE(warnings.empty()) << warnings.front();
            EXPECT_EQ(files(), std::vector<std::string>{"settings.txt"});
            continue;
        }
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find("damaged"), std::string::npos);
        EXPECT_NE(warnings[0].find(std::to_string(c.kept.size()) + " good value"),
                  std::string::npos)
            << warnings[0];
        EXPECT_EQ(files(), std::vector<std::string>{"settings.txt.damaged"});
        std::string content;
        ASSERT_TRUE(engine::FileUtils::read_file(path + ".damaged", content));
        EXPECT_EQ(content, c.text);
        // The store works on: the next flush writes a good file with what was kept.
        store.set_integer("temp", 1);
        ASSERT_TRUE(store.flush());
        warnings.clear();
        SettingsStore again(path);
        EXPECT_TRUE(warnings.empty());
        EXPECT_EQ(again.get_integer("temp"), 1);
        for (const auto& [key, value] : c.kept)
            if (key != "temp") {
                EXPECT_EQ(again.get_integer(key, 42), value) << key;
            }
    }
}

// A damaged file set aside never takes the place of one set aside before.
TEST_F(MediaSettings, ADamagedFileNeverReplacesAnEarlierOne) {
    write(path + ".damaged", "the first\n");
    write(path + ".damaged.1", "the second\n");
    write(path, "the third\n");
    { SettingsStore store(path); }
    write(path, "the fourth\n");
    { SettingsStore store(path); }
    EXPECT_EQ(files(),
              (std::vector<std::string>{"settings.txt.damaged", "settings.txt.damaged.1",
                                        "settings.txt.damaged.2", "settings.txt.damaged.3"}));
    std::string text;
    for (const auto& [name, want] : {std::pair{".damaged", "the first\n"},
                                     {".damaged.1", "the second\n"},
                                     {".damaged.2", "the third\n"},
                                     {".damaged.3", "the fourth\n"}}) {
        ASSERT_TRUE(engine::FileUtils::read_file(path + name, text));
        EXPECT_EQ(text, want);
    }
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_NE(warnings[1].find("kept as '" + path + ".damaged.3'"), std::string::npos)
        << warnings[1];
}

// Something that is not a file in the settings' place (a folder here) is
// reported as such and left alone: defaults, nothing set aside as damaged,
// and a flush that fails, says so and leaves no temporary file.
TEST_F(MediaSettings, AFolderInTheSettingsPlaceIsReportedAndLeftAlone) {
    fs::create_directories(path + "/inner");
    SettingsStore store(path);
    EXPECT_EQ(store.get_integer("temp", 42), 42);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("is a folder"), std::string::npos) << warnings[0];
    EXPECT_EQ(warnings[0].find("damaged"), std::string::npos) << warnings[0];
    EXPECT_TRUE(fs::is_directory(path + "/inner"));
    store.set_integer("temp", 1);
    EXPECT_FALSE(store.flush());
    EXPECT_NE(warnings.back().find("it is a folder, not a file"), std::string::npos)
        << warnings.back();
    EXPECT_EQ(files(), std::vector<std::string>{"settings.txt"});
}

TEST_F(MediaSettings, RefusesKeysThatWouldBreakTheFile) {
    SettingsStore store(path);
    for (const char* key : {"", "a=b", "line\nbreak", "end", " padded", "padded\t"})
        store.set_integer(key, 1);
    EXPECT_EQ(warnings.size(), 6u);
    store.set_integer("with inner space", 2);
    ASSERT_TRUE(store.flush());
    SettingsStore again(path);
    EXPECT_TRUE(warnings.size() == 6u);  // no damage reported on reload
    EXPECT_EQ(again.get_integer("with inner space"), 2);
}

TEST_F(MediaSettings, TheProcessStoreLivesInTheWritableFolder) {
    auto& files_utils = engine::FileUtils::instance();
    files_utils.set_writable_path(dir);
    SettingsStore::reset_instance();
    SettingsStore* store = SettingsStore::instance();
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store, SettingsStore::instance());
    EXPECT_EQ(fs::path(store->file_path()).parent_path(), fs::path(dir));
    store->set_integer("temp", 1);
    EXPECT_TRUE(store->flush());
    SettingsStore::reset_instance();
    EXPECT_EQ(SettingsStore::instance()->get_integer("temp"), 1);
    SettingsStore::reset_instance();
    files_utils.set_writable_path("");
}

}  // namespace

namespace {

// Written behind: flush() hands the values to the store's writer thread and
// returns; the file follows.
class WrittenBehind : public MediaSettings {
protected:
    void SetUp() override {
        MediaSettings::SetUp();
        SettingsStore::set_write_behind(true);
    }
    void TearDown() override {
        SettingsStore::set_write_behind(false);
        MediaSettings::TearDown();
    }
};

TEST_F(WrittenBehind, FlushesReachTheDiskAndTheLastValueWins) {
    // The writer is held in its first write until every other flush is asked for.
    std::mutex gate;
    std::unique_lock<std::mutex> held(gate);
    std::atomic<bool> writing{false};
    std::atomic<int> renames{0};
    engine::FileUtils::set_write_fault_hook([&](engine::WriteStep step, const std::string&) {
        if (step == engine::WriteStep::CreateTemp && !writing.exchange(true))
            std::lock_guard<std::mutex> wait(gate);
        if (step == engine::WriteStep::Rename) ++renames;
        return false;
    });
    SettingsStore store(path);
    for (int value = 1; value <= 10; ++value) {
        store.set_integer("set_language", value);
        EXPECT_TRUE(store.flush());
        while (!writing) std::this_thread::yield();
    }
    held.unlock();
    EXPECT_TRUE(store.wait_written());
    EXPECT_EQ(SettingsStore(path).get_integer("set_language"), 10);
    // The first write, then the last values once: the eight between never
    // reached the disk on their own.
    EXPECT_EQ(renames.load(), 2);
    EXPECT_EQ(files(), std::vector<std::string>{"settings.txt"});
}

TEST_F(WrittenBehind, AStoreThatGoesWritesWhatItWasGivenFirst) {
    {
        SettingsStore store(path);
        store.set_integer("temp", 1);
        store.flush();
        store.set_integer("temp", 2);
        store.flush();
    }
    EXPECT_EQ(SettingsStore(path).get_integer("temp"), 2);
    // The process store too, on reset_instance() (the game quitting).
    engine::FileUtils::instance().set_writable_path(dir);
    SettingsStore::reset_instance();
    SettingsStore::instance()->set_integer("temp", 3);
    SettingsStore::instance()->flush();
    SettingsStore::reset_instance();
    EXPECT_EQ(SettingsStore(path).get_integer("temp"), 3);
    SettingsStore::reset_instance();
    engine::FileUtils::instance().set_writable_path("");
}

TEST_F(WrittenBehind, AFailedWriteIsLoggedAndReportedWhenWaitedFor) {
    SettingsStore store(dir + "/gone/settings.txt");
    store.set_integer("temp", 2);
    EXPECT_TRUE(store.flush()) << "taken by the writer";
    EXPECT_FALSE(store.wait_written());
    ASSERT_FALSE(warnings.empty());
    EXPECT_NE(warnings.back().find("gone/settings.txt"), std::string::npos);
}

// The writer's thread dies at one step of a write (the process is killed
// there): the old file or the new one, complete, whatever the step.
TEST_F(WrittenBehind, AWriteCutShortAtAnyStepLeavesTheOldOrTheNewFile) {
    expect_old_or_new_file_after_a_cut(true);
}

}  // namespace
