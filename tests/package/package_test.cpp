// The game as Debian users get it: the .deb that cpack builds from this
// build tree, checked by lintian, unpacked by dpkg-deb into a temporary root
// and played from there headless.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "engine/FileUtils.h"
#include "engine/Texture.h"
#include "tests/support/EngineHarness.h"

namespace fs = std::filesystem;

namespace {

using testing_support::run_shell;
using testing_support::shell_quoted;

// The suite's temporary folder and the package path are static because gtest makes a new fixture
// object for each test, while SetUpTestSuite runs once. An early return there cannot fail a test
// by itself, so it leaves deb empty and SetUp turns that into a failure, with cpack's own output
// as the message.
class DebianPackage : public ::testing::Test {
protected:
    static inline std::string dir, deb;

    // The package that DebianPackage.Build made for this run of the suite
    // (built here when the test runs on its own).
    static void SetUpTestSuite() {
        if (std::string(LUMETTA_DPKG_DEB).empty()) return;
        std::string pattern = (fs::temp_directory_path() / "lumetta-deb-XXXXXX").string();
        // mkdtemp overwrites the X characters in place, so it needs a writable buffer of its own.
        // dir is set only after it succeeds, so a non-empty dir means a folder that
        // TearDownTestSuite has to remove.
        if (::mkdtemp(pattern.data()) == nullptr) return;
        dir = pattern;
        std::error_code ec;
        // cpack runs only when the package folder is missing; an existing folder is taken as it
        // stands. When cpack exits non-zero, deb stays empty and cpack.txt keeps the reason for
        // SetUp to print.
        if (!fs::is_directory(LUMETTA_PACKAGE_DIR, ec) &&
            run_shell(shell_quoted(LUMETTA_CPACK) + " -G DEB --config " +
                      shell_quoted(LUMETTA_CPACK_CONFIG) + " -B " +
                      shell_quoted(LUMETTA_PACKAGE_DIR) + " > " + shell_quoted(dir + "/cpack.txt") +
                      " 2>&1") != 0) {
            return;
        }
        // With the error_code overload a folder that cannot be opened gives an empty range instead
        // of an exception, and deb then stays empty.
        for (const auto& e : fs::directory_iterator(LUMETTA_PACKAGE_DIR, ec)) {
            if (e.path().extension() == ".deb") deb = e.path().string();
        }
    }
    static void TearDownTestSuite() {
        std::error_code ec;
        if (!dir.empty()) fs::remove_all(dir, ec);
        // Statics outlive the suite, so both are cleared: a repeated run in the same process must
        // not find the path of a package from the round before.
        dir.clear();
        deb.clear();
    }
    void SetUp() override {
        if (std::string(LUMETTA_DPKG_DEB).empty()) {
            GTEST_SKIP() << "no dpkg-deb (scripts/deps.sh installs dpkg-dev)";
        }
        ASSERT_FALSE(deb.empty()) << "cpack made no package:\n" << read("cpack.txt");
    }
    static std::string read(const std::string& name) {
        std::string s;
        engine::FileUtils::read_file(dir + "/" + name, s);
        return s;
    }
    // Runs `cmd` with its output in dir/name; returns the output.
    static std::string output(const std::string& cmd, const std::string& name) {
        // The exit status is dropped and stderr is merged into the file, so a failing command
        // shows up as unexpected text in the caller's comparison.
        run_shell(cmd + " > " + shell_quoted(dir + "/" + name) + " 2>&1");
        return read(name);
    }
    // Asked for a single field, dpkg-deb prints the bare value and a newline. The newline is
    // stripped so that tests can compare the value exactly.
    static std::string field(const std::string& name) {
        std::string v = output(
            shell_quoted(LUMETTA_DPKG_DEB) + " -f " + shell_quoted(deb) + " " + name, "field.txt");
        while (!v.empty() && v.back() == '\n') v.pop_back();
        return v;
    }
};

TEST_F(DebianPackage, HoldsTheGameWhereDebianAndDesktopsLookWithTheLibrariesItLinks) {
    EXPECT_EQ(field("Package"), "lumetta-glowup");
    EXPECT_EQ(field("Version"), LUMETTA_PROJECT_VERSION);
    EXPECT_EQ(field("Section"), "games");
    EXPECT_NE(field("Maintainer").find("The Lumetta Glow-Up developers <"), std::string::npos);
    // The libraries the game links, as dpkg-shlibdeps found their packages.
    const std::string depends = field("Depends");
    for (const char* package :
         {"libc6", "libstdc++6", "libsdl2-2.0-0", "libsdl2-image-2.0-0", "libsdl2-mixer-2.0-0",
          "libpugixml1v5", "zlib1g", "libstartup-notification0"}) {
        // The " (" ties the match to the end of the package name and demands a version bound:
        // "libc6 (>= 2.34)" passes, while a bare "libc6" or "libc6-dev (" does not.
        EXPECT_NE(depends.find(std::string(package) + " ("), std::string::npos)
            << package << " in " << depends;
    }

    const std::string files =
        output(shell_quoted(LUMETTA_DPKG_DEB) + " -c " + shell_quoted(deb), "files.txt");
    for (const char* path : {
             "./usr/games/lumetta-glowup",
             "./usr/share/games/lumetta-glowup/pack/egypt.mp3",
             "./usr/share/games/lumetta-glowup/pack/image-use.txt",
             "./usr/share/applications/com.lumetta.glowup.desktop",
             "./usr/share/metainfo/com.lumetta.glowup.metainfo.xml",
             "./usr/share/icons/hicolor/16x16/apps/com.lumetta.glowup.png",
             "./usr/share/icons/hicolor/256x256/apps/com.lumetta.glowup.png",
             "./usr/share/man/man6/lumetta-glowup.6.gz",
             "./usr/share/doc/lumetta-glowup/copyright",
             "./usr/share/doc/lumetta-glowup/changelog.gz",
         }) {
        // The space before and the newline after pin the whole path in the listing. A longer path
        // that merely starts the same does not count, nor does a symbolic link, whose line goes on
        // with " -> target".
        EXPECT_NE(files.find(std::string(" ") + path + "\n"), std::string::npos) << path;
    }
    EXPECT_EQ(files.find("/.lumetta-art-"), std::string::npos) << "no generator bookkeeping";
    EXPECT_EQ(files.find("./usr/share/games/applications"), std::string::npos);
    EXPECT_EQ(files.find("./usr/bin/"), std::string::npos);
}

// No error; a warning only where the README says why it stands.
TEST_F(DebianPackage, LintianFindsNoErrorAndOnlyTheWarningsTheReadmeExplains) {
    if (std::string(LUMETTA_LINTIAN).empty()) {
        GTEST_SKIP() << "no lintian (scripts/deps.sh installs it)";
    }
    // Its exit code says whether it could read the package and found no error.
    const int status =
        run_shell(shell_quoted(LUMETTA_LINTIAN) + " --tag-display-limit 0 " + shell_quoted(deb) +
                  " > " + shell_quoted(dir + "/lintian.txt") + " 2>&1");
    const std::string report = read("lintian.txt");
    EXPECT_EQ(status, 0) << report;
    std::string readme;
    ASSERT_TRUE(engine::FileUtils::read_file(LUMETTA_SOURCE_DIR "/README.md", readme));
    std::istringstream lines(report);
    // For "W: lumetta-glowup: some-tag more text" group 1 is "W" and group 2 is "some-tag". Lines
    // with other letters, such as lintian's notes, do not match and are skipped.
    const std::regex tag_line("^([EW]): lumetta-glowup[^:]*: ([a-z0-9-]+)");
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (!std::regex_search(line, m, tag_line)) continue;
        EXPECT_NE(m[1], "E") << line;
        if (m[1] == "W") {
            // The backquotes make the README name the whole tag; a longer tag that contains this
            // one is not enough.
            EXPECT_NE(readme.find("`" + m[2].str() + "`"), std::string::npos)
                << "a warning the README does not explain: " << line;
        }
    }
    // Catches error lines that the pattern passes over, such as one that names something other
    // than this package.
    EXPECT_EQ(report.find("E: "), std::string::npos) << report;
}

TEST_F(DebianPackage, TheUnpackedGamePlaysFromItsOwnRoot) {
    const std::string root = dir + "/root";
    ASSERT_EQ(run_shell(shell_quoted(LUMETTA_DPKG_DEB) + " -x " + shell_quoted(deb) + " " +
                        shell_quoted(root)),
              0);
    const std::string exe = root + "/usr/games/lumetta-glowup";
    ASSERT_TRUE(fs::is_regular_file(exe));
    // The game starts in an empty folder, so it cannot find its pack through a path relative to
    // the build tree or the package root.
    fs::create_directories(dir + "/elsewhere");
    // A run gets its own data folder, named after its screenshot, so nothing saved by one run can
    // change the picture of the next. err.txt is overwritten by each call and has to be read
    // before the next one.
    auto play = [&](const std::string& game, const std::string& shot) {
        return run_shell("cd " + shell_quoted(dir + "/elsewhere") +
                         " && env -u LUMETTA_ASSETS SDL_VIDEODRIVER=dummy " + shell_quoted(game) +
                         " --headless --seconds 1 --data-dir " +
                         shell_quoted(dir + "/data-" + shot) + " --screenshot " +
                         shell_quoted(dir + "/" + shot) + " > /dev/null 2> " +
                         shell_quoted(dir + "/err.txt"));
    };
    ASSERT_EQ(play(exe, "unpacked.png"), 0) << read("err.txt");
    ASSERT_EQ(play(LUMETTA_GLOWUP_EXE, "built.png"), 0) << read("err.txt");
    const engine::Image unpacked = engine::Image::load_file(dir + "/unpacked.png");
    const engine::Image built = engine::Image::load_file(dir + "/built.png");
    // Two images that both failed to load could have equal, empty pixels. The width check rules
    // that out before the comparison.
    ASSERT_EQ(unpacked.width, 768);
    EXPECT_TRUE(unpacked.pixels == built.pixels) << "the packaged game draws what the build does";

    // The pack it plays is the package's own, and --help says so.
    const std::string pack = root + "/usr/share/games/lumetta-glowup/pack";
    EXPECT_NE(output(shell_quoted(exe) + " --help", "help.txt").find("\n  " + pack + "\n"),
              std::string::npos)
        << read("help.txt");
    // Moving the pack away shows that the game does not quietly fall back to another copy: it has
    // to exit with 2 and name the missing path. This comes after the screenshot runs, since they
    // need the pack in place.
    fs::rename(pack, pack + "-moved");
    EXPECT_EQ(play(exe, "moved.png"), 2);
    EXPECT_NE(read("err.txt").find(pack), std::string::npos) << read("err.txt");

    // The changelog tells of this version.
    const std::string changelog =
        output("gzip -dc " + shell_quoted(root + "/usr/share/doc/lumetta-glowup/changelog.gz"),
               "changes.txt");
    // rfind with position 0 can match only at the very start, so it works as a "starts with" test:
    // the newest entry comes first in a Debian changelog and must carry this version.
    EXPECT_EQ(changelog.rfind("lumetta-glowup (" LUMETTA_PROJECT_VERSION ") ", 0), 0u) << changelog;
}

}  // namespace
