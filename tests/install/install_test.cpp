// The game as a packager installs it: cmake --install into a temporary
// prefix, the installed game run headless from another folder, and the menu
// entry and metainfo checked by Debian's own validators.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "engine/FileUtils.h"
#include "engine/Texture.h"
#include "tests/support/EngineHarness.h"

namespace fs = std::filesystem;

namespace {

using testing_support::run_shell;
using testing_support::shell_quoted;

// Gives each test its own temporary folder holding a fresh install of the build, made by cmake
// --install into dir/prefix before the test body runs. The tests then look at the installed files
// or start the binary through play(). Commands send their output to text files in dir, and read()
// brings these back for checks and failure messages, so everything they need is gone once TearDown
// removes the folder.
class Installed : public ::testing::Test {
protected:
    std::string dir, prefix;

    void SetUp() override {
        // mkdtemp overwrites the six X characters in place, so the pattern has to be a writable
        // string and becomes the folder's name only after the call.
        std::string pattern = (fs::temp_directory_path() / "lumetta-install-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        prefix = dir + "/prefix";
        // The text streamed after an assertion is evaluated only when it fails, so install.txt is
        // read back once the command has written it.
        ASSERT_EQ(run_shell(shell_quoted(LUMETTA_CMAKE) + " --install " +
                            shell_quoted(LUMETTA_BINARY_DIR) + " --prefix " + shell_quoted(prefix) +
                            " > " + shell_quoted(dir + "/install.txt") + " 2>&1"),
                  0)
            << read("install.txt");
        // The game is started from here, so a path it took relative to the current folder would
        // find neither the prefix nor the build tree.
        fs::create_directories(dir + "/elsewhere");
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::string read(const std::string& name) const {
        std::string s;
        engine::FileUtils::read_file(dir + "/" + name, s);
        return s;
    }
    // Runs `exe` headless from dir/elsewhere with no art folder named.
    int play(const std::string& exe, const std::string& shot) {
        // Each shot has its own data folder, so one run cannot see what another saved. err.txt is
        // shared and truncated by every run, so read it before the next play().
        return run_shell("cd " + shell_quoted(dir + "/elsewhere") +
                         " && env -u LUMETTA_ASSETS SDL_VIDEODRIVER=dummy " + shell_quoted(exe) +
                         " --headless --seconds 1 --data-dir " +
                         shell_quoted(dir + "/data-" + shot) + " --screenshot " +
                         shell_quoted(dir + "/" + shot) + " > /dev/null 2> " +
                         shell_quoted(dir + "/err.txt"));
    }
};

TEST_F(Installed, TheGamePlaysFromItsPrefixWithItsOwnPack) {
    const std::string exe = prefix + "/bin/lumetta-glowup";
    const std::string pack = prefix + "/share/lumetta-glowup/pack";
    ASSERT_TRUE(fs::is_regular_file(exe));
    EXPECT_TRUE(fs::is_regular_file(pack + "/egypt.mp3"));
    EXPECT_TRUE(fs::is_regular_file(pack + "/Loading_Background.png"));
    EXPECT_FALSE(fs::exists(pack + "/.lumetta-art-state"))
        << "the generator's bookkeeping stays in the build";
    EXPECT_FALSE(fs::exists(pack + "/.lumetta-art-stamp"));
    for (int size : {16, 32, 48, 64, 128, 256}) {
        SCOPED_TRACE(size);
        const std::string s = std::to_string(size);
        // The application id macro must be a string literal, because it is joined to its
        // neighbours at compile time. Size 16 gives share/icons/hicolor/16x16/apps/ and then the
        // id with .png.
        const engine::Image icon = engine::Image::load_file(
            prefix + "/share/icons/hicolor/" + s + "x" + s + "/apps/" LUMETTA_APP_ID ".png");
        EXPECT_EQ(icon.width, size);
        EXPECT_EQ(icon.height, size);
    }

    // The installed game draws the same first second as the build's own.
    ASSERT_EQ(play(exe, "installed.png"), 0) << read("err.txt");
    ASSERT_EQ(play(LUMETTA_GLOWUP_EXE, "built.png"), 0) << read("err.txt");
    const engine::Image installed = engine::Image::load_file(dir + "/installed.png");
    const engine::Image built = engine::Image::load_file(dir + "/built.png");
    ASSERT_EQ(installed.width, 768);
    ASSERT_EQ(installed.height, 1024);
    // Every channel of every pixel has to match: 768 x 1024 x 4 = 3145728 values for a full frame.
    // A built frame with a different number of pixels fails here too.
    EXPECT_TRUE(installed.pixels == built.pixels)
        << "the installed game's frame differs from the build's";

    // --help names that pack; the manual page is installed beside the game.
    ASSERT_EQ(run_shell(shell_quoted(exe) + " --help > " + shell_quoted(dir + "/help.txt")), 0);
    // The line breaks around the path make this match a whole line, so a longer path that merely
    // starts with the pack's would not do.
    EXPECT_NE(read("help.txt").find("\n  " + pack + "\n"), std::string::npos) << read("help.txt");
    EXPECT_TRUE(fs::is_regular_file(prefix + "/share/man/man6/lumetta-glowup.6.gz"));

    // And the pack it plays with is the installed one, not the build tree's.
    fs::rename(pack, pack + "-moved");
    EXPECT_EQ(play(exe, "moved.png"), 2);
    EXPECT_NE(read("err.txt").find(pack), std::string::npos) << read("err.txt");
}

TEST_F(Installed, TheMenuEntryAndTheMetainfoPassDebiansValidators) {
    const std::string desktop = prefix + "/share/applications/" LUMETTA_APP_ID ".desktop";
    const std::string metainfo = prefix + "/share/metainfo/" LUMETTA_APP_ID ".metainfo.xml";
    ASSERT_TRUE(fs::is_regular_file(desktop));
    ASSERT_TRUE(fs::is_regular_file(metainfo));
    std::string entry;
    engine::FileUtils::read_file(desktop, entry);
    // With a line break on both sides the whole line must match, so an Exec line with added
    // arguments fails.
    EXPECT_NE(entry.find("\nExec=lumetta-glowup\n"), std::string::npos)
        << "the installed binary's name";
    EXPECT_NE(entry.find("\nIcon=" LUMETTA_APP_ID "\n"), std::string::npos)
        << "the installed icons' name";
    // The window's class, which docks match to the entry.
    EXPECT_NE(entry.find("\nStartupWMClass=" LUMETTA_APP_ID "\n"), std::string::npos);
    // A name and a line about the game in each of its eleven languages
    // (English is the entry's own).
    for (const char* lang : {"ar", "de", "es", "fr", "it", "ja", "ko", "pt", "ru", "zh_CN"}) {
        SCOPED_TRACE(lang);
        EXPECT_NE(entry.find("\nName[" + std::string(lang) + "]="), std::string::npos);
        EXPECT_NE(entry.find("\nComment[" + std::string(lang) + "]="), std::string::npos);
    }
    std::string meta;
    engine::FileUtils::read_file(metainfo, meta);
    EXPECT_NE(meta.find("<launchable type=\"desktop-id\">" LUMETTA_APP_ID ".desktop</launchable>"),
              std::string::npos);
    EXPECT_NE(meta.find("<project_license>MIT</project_license>"), std::string::npos);
    // The closing quote ends the version, so 1.2 would not be satisfied by a release 1.20.
    EXPECT_NE(meta.find("<release version=\"" LUMETTA_PROJECT_VERSION "\""), std::string::npos)
        << "the release of this version";

    // A missing tool fails the test instead of skipping it, but ADD_FAILURE does not return, so
    // the metainfo is still checked below.
    if (std::string(LUMETTA_DESKTOP_FILE_VALIDATE).empty()) {
        ADD_FAILURE()
            << "desktop-file-validate is missing (scripts/deps.sh installs desktop-file-utils)";
    } else {
        EXPECT_EQ(
            run_shell(shell_quoted(LUMETTA_DESKTOP_FILE_VALIDATE) + " " + shell_quoted(desktop) +
                      " > " + shell_quoted(dir + "/dfv.txt") + " 2>&1"),
            0)
            << read("dfv.txt");
        // The validator can print hints and still exit with 0, so its output must be empty as
        // well.
        EXPECT_EQ(read("dfv.txt"), "") << "warnings or hints from desktop-file-validate";
    }
    if (std::string(LUMETTA_APPSTREAMCLI).empty()) {
        ADD_FAILURE() << "appstreamcli is missing (scripts/deps.sh installs appstream)";
    } else {
        EXPECT_EQ(
            run_shell(shell_quoted(LUMETTA_APPSTREAMCLI) + " validate --pedantic --no-net " +
                      shell_quoted(metainfo) + " > " + shell_quoted(dir + "/asv.txt") + " 2>&1"),
            0)
            << read("asv.txt");
        // Not even a pedantic remark.
        EXPECT_EQ(read("asv.txt"), "\u2714 Validation was successful.\n") << read("asv.txt");
    }
}

}  // namespace
