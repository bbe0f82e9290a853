// A full or unwritable disk: the settings flush and the photo save fail
// cleanly (an error in the log, the old file intact, no temporary left
// behind) and the game plays on. Tests run as root, where file modes stop
// nothing, so an unwritable folder is one whose parent is a regular file, and
// a full disk is a file-size limit (with SIGXFSZ ignored, so writes fail with
// EFBIG) set in a forked child.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/GameState.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/PictureSaver.h"
#include "engine/SettingsStore.h"
#include "engine/Texture.h"
#include "scenes/front/level_screen.h"
#include "scenes/photo/photo_view_playarea.h"
#include "start/AppDelegate.h"
#include "tests/reliability/Monkey.h"
#include "tests/support/Child.h"
#include "tests/support/GameHarness.h"

namespace fs = std::filesystem;

namespace {

std::string read(const std::string& path) {
    std::string s;
    engine::FileUtils::read_file(path, s);
    return s;
}

void write(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::vector<std::string> names_in(const std::string& dir) {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec))
        out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

// Runs `body` in a forked child and returns what it reported: empty when
// every check held, else the first broken one.
std::string in_child(const std::function<std::string()>& body) {
    int fds[2];
    if (::pipe(fds) != 0) return "no pipe";
    const pid_t pid = testing_support::fork_alone();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return "cannot fork";
    }
    if (pid == 0) {
        ::close(fds[0]);
        const std::string result = body();
        const std::string line = result.empty() ? "ok" : result;
        if (::write(fds[1], line.data(), line.size()) < 0) ::_exit(3);
        ::_exit(0);  // the parent owns the folders and the harness
    }
    ::close(fds[1]);
    std::string got;
    char buf[512];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;)
        got.append(buf, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "child died: status " + std::to_string(status) + " " + got;
    return got == "ok" ? "" : got;
}

// Every later write of this process fails once a file would pass `bytes`.
void limit_file_size(rlim_t bytes) {
    std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit r {
        bytes, bytes
    };
    ::setrlimit(RLIMIT_FSIZE, &r);
}

class FullDisk : public ::testing::Test {
protected:
    testing_support::GameHarness harness;
    std::vector<std::string> errors;

    void SetUp() override {
        reliability::install_null_view(true);  // launched games draw nothing
        engine::log::set_sink([this](engine::LogLevel l, std::string_view line) {
            if (l == engine::LogLevel::Error) errors.emplace_back(line);
        });
    }
    void TearDown() override {
        engine::PictureSaver::instance().finish_all();
        engine::log::set_sink(nullptr);
        reliability::install_null_view(false);
    }

    bool logged(const std::string& part) const { return !logged_line(part).empty(); }
    // The first error line holding `part`, or empty.
    std::string logged_line(const std::string& part) const {
        for (const auto& e : errors)
            if (e.find(part) != std::string::npos) return e;
        return {};
    }

    // A writable path that cannot be created: its parent is a regular file.
    std::string unwritable_dir() {
        const std::string blocker = harness.data_dir() + "/not-a-folder";
        write(blocker, "a file where a folder would go\n");
        return blocker + "/data";
    }

    // Launch to the activity hub through the loading screen and main menu.
    void launch_and_reach_hub(lumetta::AppDelegate& app) {
        app.did_finish_launching();
        harness.advance(10.6);
        ASSERT_EQ(harness.screen_name(), "HelloWorld");
        tap_sprite("Play-Button.png");
        ASSERT_EQ(harness.screen_name(), "level_screen");
    }

    void tap_sprite(const std::string& image) {
        engine::Sprite* s = harness.sprite_with_image(image);
        ASSERT_NE(s, nullptr) << image;
        const engine::Rect r = s->parent()->node_to_world_transform().apply(s->bounding_box());
        harness.tap(r.mid_x(), r.mid_y());
    }

    // The photo view, a capture, and the popup that follows it.
    void capture_in_photo_view() {
        harness.run(photo_view_playarea::createScene());
        tap_sprite("Camera-Button.png");
        harness.advance(0.2);
        engine::PictureSaver::instance().finish_all();
    }

    // After a failed save: the popup closes, the view takes input again and
    // the back key leads to the hub.
    void photo_view_plays_on() {
        auto* view = harness.layer<photo_view_playarea>();
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(view->popup_showing);
        harness.advance(1.5);  // the popup has grown
        ASSERT_NE(view->close_button, nullptr);
        const engine::Rect r = view->close_button->parent()->node_to_world_transform().apply(
            view->close_button->bounding_box());
        harness.tap(r.mid_x(), r.mid_y());
        harness.advance(1.0);
        EXPECT_FALSE(view->popup_showing);
        harness.back();
        EXPECT_EQ(harness.screen_name(), "level_screen");
    }
};

TEST_F(FullDisk, SettingsInAFolderThatCannotBeWrittenAreReportedAndTheGamePlaysOn) {
    engine::FileUtils::instance().set_writable_path(unwritable_dir());
    engine::SettingsStore::reset_instance();
    lumetta::AppDelegate app;
    launch_and_reach_hub(app);  // the first-run flush at launch failed
    // Said once, with the system's reason, and no old file claimed where
    // there was none.
    const std::string error = logged_line("cannot create the data folder");
    EXPECT_FALSE(error.empty()) << (errors.empty() ? "no error" : errors.front());
    EXPECT_NE(error.find("Not a directory"), std::string::npos) << error;
    EXPECT_NE(error.find("without saving settings"), std::string::npos) << error;
    EXPECT_EQ(error.find("old file"), std::string::npos) << error;
    EXPECT_EQ(std::count_if(
                  errors.begin(), errors.end(),
                  [](const std::string& e) { return e.find("data folder") != std::string::npos; }),
              1);
    // The key is still known for this run; a flush says it saved nothing.
    engine::SettingsStore* store = engine::SettingsStore::instance();
    EXPECT_EQ(store->get_integer(lumetta::kKeyFirstRun), 1);
    EXPECT_FALSE(store->flush());
}

// A flush that runs out of room part-way: the old file stays as it was.
TEST_F(FullDisk, ASettingsFlushThatFailsPartWayKeepsTheOldFile) {
    const std::string file = harness.data_dir() + "/settings.txt";
    const std::string old_text = "lumetta-settings 1\nset_language=4\nend\n";
    const std::string full = engine::SettingsStore::serialize({{"set_language", 4}, {"temp", 1}});
    for (rlim_t limit : {rlim_t{0}, rlim_t{7}, rlim_t{full.size() / 2}, rlim_t{full.size() - 1}}) {
        SCOPED_TRACE("file size limit " + std::to_string(limit));
        write(file, old_text);
        engine::SettingsStore::reset_instance();
        const std::string broken = in_child([&]() -> std::string {
            limit_file_size(limit);
            lumetta::AppDelegate app;
            launch_and_reach_hub(app);  // the first-run key is flushed at launch
            if (::testing::Test::HasFailure()) return "the game did not reach the hub";
            const std::string error = logged_line("settings: cannot write");
            if (error.empty()) return "no error logged";
            if (error.find("File too large (old file kept)") == std::string::npos)
                return "unclear error: " + error;
            if (read(file) != old_text) return "the old file changed: " + read(file);
            if (names_in(harness.data_dir()) != std::vector<std::string>{"settings.txt"})
                return "files left behind: " + std::to_string(names_in(harness.data_dir()).size());
            return "";
        });
        EXPECT_EQ(broken, "");
    }
}

TEST_F(FullDisk, ASettingsFlushWithNoFileLeftToOpenKeepsTheOldFile) {
    const std::string file = harness.data_dir() + "/settings.txt";
    const std::string old_text = "lumetta-settings 1\ntemp=1\nend\n";
    write(file, old_text);
    engine::SettingsStore::reset_instance();
    const std::string broken = in_child([&]() -> std::string {
        engine::SettingsStore* store = engine::SettingsStore::instance();
        store->set_integer(lumetta::kKeyLanguage, 7);
        struct rlimit r {};
        ::getrlimit(RLIMIT_NOFILE, &r);
        const struct rlimit none { 3, r.rlim_max };  // stdin, stdout, stderr
        ::setrlimit(RLIMIT_NOFILE, &none);
        const bool ok = store->flush();
        ::setrlimit(RLIMIT_NOFILE, &r);
        if (ok) return "the flush claimed success";
        if (!logged("settings: cannot create a temporary file")) return "no error logged";
        if (read(file) != old_text) return "the old file changed";
        if (store->get_integer(lumetta::kKeyLanguage) != 7)
            return "the value was lost for this run";
        return "";
    });
    EXPECT_EQ(broken, "");
}

TEST_F(FullDisk, APhotoSaveIntoAFolderThatCannotBeWrittenIsReportedAndThePhotoViewPlaysOn) {
    engine::FileUtils::instance().set_writable_path(unwritable_dir());
    capture_in_photo_view();
    const std::string error = logged_line("cannot save the picture");
    EXPECT_FALSE(error.empty()) << (errors.empty() ? "no error" : errors.front());
    EXPECT_NE(error.find("no data folder"), std::string::npos) << error;
    EXPECT_EQ(error.find("old file"), std::string::npos) << error;
    photo_view_plays_on();
}

// A save that runs out of room part-way, at every stage of the PNG: the
// picture saved before stays whole.
TEST_F(FullDisk, APhotoSaveThatFailsPartWayKeepsThePreviousPicture) {
    const std::string picture = harness.data_dir() + "/Image_Save.png";
    capture_in_photo_view();  // a first, successful save
    ASSERT_TRUE(errors.empty()) << errors.front();
    const std::string previous = read(picture);
    ASSERT_GT(previous.size(), 1000u);
    const engine::Image decoded = engine::Image::load_file(picture);
    ASSERT_EQ(decoded.width, 768);

    for (rlim_t limit :
         {rlim_t{0}, rlim_t{100}, rlim_t{previous.size() / 2}, rlim_t{previous.size() - 1}}) {
        SCOPED_TRACE("file size limit " + std::to_string(limit) + " of " +
                     std::to_string(previous.size()));
        errors.clear();
        const std::string broken = in_child([&]() -> std::string {
            limit_file_size(limit);
            capture_in_photo_view();
            const std::string now = read(picture);
            if (now != previous)
                return "the previous picture changed: now " + std::to_string(now.size()) +
                       " bytes" +
                       (engine::Image::load_file(picture).empty() ? ", undecodable" : "");
            const std::string error = logged_line("cannot save the picture");
            if (error.empty()) return "no error logged";
            if (error.find("File too large (old file kept)") == std::string::npos)
                return "unclear error: " + error;
            if (names_in(harness.data_dir()) != std::vector<std::string>{"Image_Save.png"})
                return "files left behind: " + std::to_string(names_in(harness.data_dir()).size());
            photo_view_plays_on();
            return ::testing::Test::HasFailure() ? "the photo view stopped playing" : "";
        });
        EXPECT_EQ(broken, "");
    }
}

}  // namespace
