// Runs the real lumetta-glowup headless with a script and reads what it
// leaves behind: the trace, the screenshots and the scene dump.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/FileUtils.h"
#include "engine/Texture.h"
#include "tests/support/EngineHarness.h"

namespace fs = std::filesystem;

namespace {

class DesktopEndToEnd : public ::testing::Test {
protected:
    std::string dir;
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "lumetta-e2e-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    void write(const std::string& name, const std::string& text) {
        std::ofstream(dir + "/" + name) << text;
    }
    std::string read(const std::string& name) {
        std::string s;
        engine::FileUtils::read_file(dir + "/" + name, s);
        return s;
    }
    // Runs the player as it is, `env` before it (such as "env -u DISPLAY");
    // returns its exit code, stdout in out.txt, stderr in err.txt.
    int run_plain(const std::string& env, const std::string& args) {
        const std::string cmd = env + " SDL_AUDIODRIVER=dummy '" + std::string(LUMETTA_GLOWUP_EXE) +
                                "' " + args + " > '" + dir + "/out.txt' 2> '" + dir + "/err.txt'";
        const int status = std::system(cmd.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    static int count_of(const std::string& text, const std::string& part) {
        int n = 0;
        for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
        return n;
    }
    // Runs the player with `args`; returns its exit code, stderr in err.txt.
    int run(const std::string& args) { return run_in("--headless", args); }
    // The same in a window on SDL's dummy video driver.
    int run_windowed(const std::string& args) { return run_in("", args, "SDL_VIDEODRIVER=dummy "); }
    int run_in(const std::string& mode, const std::string& args, const std::string& env = "") {
        const std::string cmd = env + "SDL_AUDIODRIVER=dummy '" + std::string(LUMETTA_GLOWUP_EXE) +
                                "' " + mode + " --assets '" + testing_support::art_pack_dir() +
                                "' --data-dir '" + dir + "/data' " + args + " > '" + dir +
                                "/out.txt' 2> '" + dir + "/err.txt'";
        const int status = std::system(cmd.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

TEST_F(DesktopEndToEnd, AScriptedRunLeavesATraceScreenshotsAndADump) {
    write("play.txt",
          "# tap, wait, picture, then leave\n"
          "wait 0.5\n"
          "tap 384 512\n"
          "drag 100 100 200 200 4\n"
          "shot mid.png\n"
          "wait 0.5\n"
          "back\n"
          "quit\n");
    ASSERT_EQ(
        run("--script '" + dir + "/play.txt' --trace '" + dir + "/trace.jsonl' --screenshot '" +
            dir + "/last.png' --dump-scene '" + dir + "/scene.json'"),
        0)
        << read("err.txt");
    const std::string trace = read("trace.jsonl");
    ASSERT_FALSE(trace.empty());
    // One JSON object a line, each with the game time and a type.
    std::istringstream lines(trace);
    int count = 0;
    bool scene_seen = false;
    for (std::string line; std::getline(lines, line); ++count) {
        EXPECT_EQ(line.rfind("{\"t\":", 0), 0u) << line;
        EXPECT_EQ(line.back(), '}');
        EXPECT_NE(line.find("\"type\":"), std::string::npos);
        if (line.find("\"type\":\"scene\",\"class\":\"") != std::string::npos) scene_seen = true;
    }
    EXPECT_GT(count, 0);
    EXPECT_TRUE(scene_seen) << trace;

    // The script's shot lands in the data folder's shots/.
    for (const char* shot : {"data/shots/mid.png", "last.png"}) {
        SCOPED_TRACE(shot);
        const engine::Image img = engine::Image::load_file(dir + "/" + shot);
        EXPECT_EQ(img.width, 768);
        EXPECT_EQ(img.height, 1024);
    }
    const std::string dump = read("scene.json");
    EXPECT_EQ(dump.rfind("{\"kind\":\"Scene\"", 0), 0u);
    EXPECT_NE(dump.find("\"children\":["), std::string::npos);
}

TEST_F(DesktopEndToEnd, HeadlessSecondsWriteAPictureWithoutADisplay) {
    ASSERT_EQ(run("--seconds 2 --screenshot '" + dir + "/out.png'"), 0) << read("err.txt");
    const engine::Image img = engine::Image::load_file(dir + "/out.png");
    ASSERT_EQ(img.width, 768);
    ASSERT_EQ(img.height, 1024);
    // Something was drawn: the picture is not one flat colour.
    bool varied = false;
    for (std::size_t i = 4; i < img.pixels.size() && !varied; i += 4) {
        varied = std::memcmp(&img.pixels[i], &img.pixels[0], 4) != 0;
    }
    EXPECT_TRUE(varied);
}

TEST_F(DesktopEndToEnd, FrameFiguresComeOneLinePerScreen) {
    // Headless draws only what it saves unless told to draw every frame.
    for (const bool every : {true, false}) {
        SCOPED_TRACE(every ? "drawing every frame" : "drawing only shots");
        ASSERT_EQ(run("--seconds 5 --frame-stats '" + dir + "/loading.jsonl'" +
                      (every ? " --draw-every-frame" : "")),
                  0)
            << read("err.txt");
        const std::string loading = read("loading.jsonl");
        EXPECT_EQ(
            loading.rfind("{\"scene\":\"Loading_Screen\",\"overlay\":\"\",\"frames\":300,", 0), 0u)
            << loading;
        EXPECT_NE(loading.find(every ? "\"drawn\":300," : "\"drawn\":0,"), std::string::npos)
            << loading;
        EXPECT_NE(loading.find("\"peak_rss_mib\":"), std::string::npos);
        EXPECT_EQ(std::count(loading.begin(), loading.end(), '\n'), 1);
    }
    // The loading screen hands over to the menu, where the language popup opens.
    write("menu.txt", "wait 12\ntap 100 200\nwait 0.5\nquit\n");
    ASSERT_EQ(run("--draw-every-frame --script '" + dir + "/menu.txt' --frame-stats '" + dir +
                  "/menu.jsonl'"),
              0)
        << read("err.txt");
    const std::string menu = read("menu.jsonl");
    EXPECT_EQ(std::count(menu.begin(), menu.end(), '\n'), 3) << menu;
    for (const char* line : {"{\"scene\":\"Loading_Screen\",\"overlay\":\"\",",
                             "{\"scene\":\"HelloWorld\",\"overlay\":\"\",",
                             "{\"scene\":\"HelloWorld\",\"overlay\":\"language popup\","}) {
        EXPECT_NE(menu.find(line), std::string::npos) << line << "\n" << menu;
    }
    // An unwritable file is an error.
    EXPECT_NE(run("--seconds 0.1 --frame-stats '" + dir + "/no/such/folder/f.jsonl'"), 0);
}

TEST_F(DesktopEndToEnd, AWindowSavesTheShotsItIsAskedFor) {
    write("shots.txt", "wait 0.2\nshot a.png\nwait 0.2\nshot b.png\nquit\n");
    ASSERT_EQ(run_windowed("--script '" + dir + "/shots.txt' --shots '" + dir + "' --screenshot '" +
                           dir + "/last.png'"),
              0)
        << read("err.txt");
    for (const char* shot : {"a.png", "b.png", "last.png"}) {
        SCOPED_TRACE(shot);
        const engine::Image img = engine::Image::load_file(dir + "/" + shot);
        ASSERT_EQ(img.width, 576);
        ASSERT_EQ(img.height, 768);
        bool varied = false;
        for (std::size_t i = 4; i < img.pixels.size() && !varied; i += 4) {
            varied = std::memcmp(&img.pixels[i], &img.pixels[0], 4) != 0;
        }
        EXPECT_TRUE(varied) << "the loading screen, not a blank frame";
    }
}

TEST_F(DesktopEndToEnd, AMalformedScriptStopsWithItsLineNumber) {
    write("bad.txt", "tap 1 2\nwait 1\njump 3\n");
    EXPECT_NE(run("--script '" + dir + "/bad.txt'"), 0);
    EXPECT_NE(read("err.txt").find("line 3"), std::string::npos) << read("err.txt");
    EXPECT_NE(run("--no-such-option"), 0);
    EXPECT_EQ(run("--help"), 0);
    EXPECT_NE(read("out.txt").find("--script"), std::string::npos);
}

// Shots go into one folder; a script that names any other place is refused
// before it plays, and the file it named stays as it was.
TEST_F(DesktopEndToEnd, ScriptShotsStayInTheShotsFolder) {
    write("victim.txt", "a text file\n");
    write("good.txt", "wait 0.1\nshot one.png\n");
    ASSERT_EQ(run("--script '" + dir + "/good.txt' --shots '" + dir + "/pictures'"), 0)
        << read("err.txt");
    EXPECT_EQ(engine::Image::load_file(dir + "/pictures/one.png").width, 768);
    EXPECT_FALSE(fs::exists(dir + "/data/shots"));
    for (const std::string& name :
         {std::string("../victim.txt"), dir + "/victim.txt", std::string("sub/one.png")}) {
        SCOPED_TRACE(name);
        write("bad.txt", "wait 0.1\nshot " + name + "\n");
        EXPECT_EQ(run("--script '" + dir + "/bad.txt' --shots '" + dir + "/pictures'"), 2);
        EXPECT_NE(read("err.txt").find("line 2: 'shot' takes a bare file name"), std::string::npos)
            << read("err.txt");
        EXPECT_EQ(read("victim.txt"), "a text file\n");
    }
}

// What is not a script file is refused at once with a sentence saying why.
TEST_F(DesktopEndToEnd, AScriptThatIsNotAFileIsRefused) {
    fs::create_directories(dir + "/folder.script");
    struct Case {
        std::string path;
        const char* why;
    };
    for (const Case& c :
         {Case{"/dev/zero", "not a regular file"}, Case{dir + "/folder.script", "is a folder"},
          Case{dir + "/none.script", "No such file"}}) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(run("--script '" + c.path + "'"), 2);
        EXPECT_NE(read("err.txt").find(c.why), std::string::npos) << read("err.txt");
    }
}

// A trace or a recording that cannot be written (a full disk, here a
// file-size limit) is said so and fails the run, as a screenshot that cannot
// be written does.
TEST_F(DesktopEndToEnd, ATraceOrARecordingThatCannotBeWrittenFailsTheRun) {
    ASSERT_EQ(run("--seconds 0.5 --trace '" + dir + "/trace.jsonl'"), 0) << read("err.txt");
    // Only the player's own files are limited: what it says goes through a
    // pipe, and the shell reports its exit code.
    auto on_a_full_disk = [&](const std::string& args) {
        const std::string cmd =
            "{ trap '' XFSZ; (ulimit -f 0; exec env SDL_AUDIODRIVER=dummy '" +
            std::string(LUMETTA_GLOWUP_EXE) + "' --headless --assets '" +
            testing_support::art_pack_dir() + "' --data-dir '" + dir + "/data' " + args +
            ") 2>&1 >/dev/null; echo \"exit $?\"; } | cat > '" + dir + "/err.txt'";
        EXPECT_EQ(std::system(cmd.c_str()), 0);
        return read("err.txt");
    };
    std::string err = on_a_full_disk("--seconds 0.5 --trace '" + dir + "/trace.jsonl'");
    EXPECT_NE(err.find("cannot write the trace '" + dir + "/trace.jsonl': File too large"),
              std::string::npos)
        << err;
    EXPECT_NE(err.find("exit 1\n"), std::string::npos) << err;
    err = on_a_full_disk("--seconds 0.2 --record '" + dir + "/rec.script'");
    EXPECT_NE(err.find("cannot write the recording '" + dir + "/rec.script': File too large"),
              std::string::npos)
        << err;
    EXPECT_NE(err.find("exit 2\n"), std::string::npos) << err;
}

// Every output (screenshot, frame figures, scene dump, trace, recording, the
// script's shots) writes only a file: a device, a pipe, a folder or a link to
// one of those at its path is refused at once, before any frame, naming the
// path, and left as it was; a link to a file is followed. The refusal takes
// no time even for a pipe nobody reads.
TEST_F(DesktopEndToEnd, EveryOutputWritesOnlyAFileAndRefusesWhateverElseStandsThere) {
    ASSERT_EQ(::mkfifo((dir + "/pipe").c_str(), 0644), 0);
    fs::create_directories(dir + "/folder");
    fs::create_directories(dir + "/pictures");
    ASSERT_EQ(::mkfifo((dir + "/pictures/hub.png").c_str(), 0644), 0);
    fs::create_symlink("pipe", dir + "/to-pipe");
    fs::create_symlink("/dev/full", dir + "/to-device");
    write("script.txt", "wait 0.1\nshot hub.png\n");
    const std::string options[] = {"--screenshot", "--frame-stats", "--dump-scene", "--trace",
                                   "--record"};
    const std::string refused[][2] = {
        {"/dev/full", "it is a device, not a file"},
        {dir + "/pipe", "it is a pipe (FIFO), not a file"},
        {dir + "/folder", "it is a folder, not a file"},
        {dir + "/to-pipe", "it is a symbolic link to a pipe (FIFO)"},
        {dir + "/to-device", "it is a symbolic link to a device"},
    };
    for (const std::string& option : options) {
        // Before any frame: not even the trace is begun.
        const std::string witness =
            option == "--trace" ? std::string() : " --trace '" + dir + "/first.jsonl'";
        for (const auto& [path, why] : refused) {
            SCOPED_TRACE(option + " " + path);
            EXPECT_EQ(run_plain("timeout 30 env", "--headless --assets '" +
                                                      testing_support::art_pack_dir() +
                                                      "' --data-dir '" + dir + "/data' " + option +
                                                      " '" + path + "'" + witness + " --seconds 1"),
                      2);
            const std::string err = read("err.txt");
            EXPECT_NE(err.find("'" + path + "': " + why), std::string::npos) << err;
            EXPECT_FALSE(fs::exists(dir + "/first.jsonl"));
        }
    }
    EXPECT_TRUE(fs::is_fifo(dir + "/pipe"));
    EXPECT_TRUE(fs::is_directory(dir + "/folder"));
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
    // A shot's path is checked the same way, before the script plays.
    EXPECT_EQ(run("--script '" + dir + "/script.txt' --shots '" + dir + "/pictures' --trace '" +
                  dir + "/first.jsonl'"),
              2);
    EXPECT_NE(read("err.txt").find("'" + dir + "/pictures/hub.png': it is a pipe (FIFO)"),
              std::string::npos)
        << read("err.txt");
    EXPECT_FALSE(fs::exists(dir + "/first.jsonl"));
    EXPECT_TRUE(fs::is_fifo(dir + "/pictures/hub.png"));
    // Links to files are followed: the file is written, the link stays.
    write("old.png", "old");
    fs::create_symlink("old.png", dir + "/last.png");
    ASSERT_EQ(run("--seconds 0.2 --screenshot '" + dir + "/last.png'"), 0) << read("err.txt");
    EXPECT_TRUE(fs::is_symlink(dir + "/last.png"));
    EXPECT_EQ(engine::Image::load_file(dir + "/old.png").width, 768);
}

// What goes wrong is said at once, before any window: the art folder first
// (exit 2), then the display (exit 1). No display is given to any of these
// runs, so one that went on to open a window would fail the display's way.
TEST_F(DesktopEndToEnd, ClearFailuresComeBeforeAnyWindow) {
    const std::string no_display = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER";
    std::filesystem::create_directories(dir + "/empty");
    struct Case {
        std::string args;
        int code;
        std::vector<std::string> says;
    };
    const Case cases[] = {
        {"--assets '" + dir + "/nope'",
         2,
         {"the art folder '" + dir + "/nope' does not exist", "--assets"}},
        {"--assets '" + dir + "/empty'", 2, {"'" + dir + "/empty' holds no art pack"}},
        {"--assets '" + testing_support::art_pack_dir() + "' --seconds 1",
         1,
         {"cannot open a window: no display", "--headless"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        EXPECT_EQ(run_plain(no_display + " LUMETTA_DATA_DIR='" + dir + "/data'", c.args), c.code);
        const std::string err = read("err.txt");
        for (const std::string& part : c.says) EXPECT_NE(err.find(part), std::string::npos) << err;
    }
    // Nothing of a window was remembered.
    EXPECT_FALSE(std::filesystem::exists(dir + "/data/desktop-window.txt"));
    // An art folder named by the environment is checked the same way.
    EXPECT_EQ(
        run_plain(no_display + " LUMETTA_ASSETS='" + dir + "/empty'", "--headless --seconds 1"), 2);
    EXPECT_NE(read("err.txt").find("holds no art pack"), std::string::npos) << read("err.txt");
}

TEST_F(DesktopEndToEnd, VersionAndHelpNameTheEnvironmentAndTheExitCodes) {
    ASSERT_EQ(run_plain("", "--version"), 0);
    EXPECT_EQ(read("out.txt").rfind("lumetta-glowup ", 0), 0u) << read("out.txt");
    EXPECT_EQ(count_of(read("out.txt"), "\n"), 1);
    ASSERT_EQ(run_plain("", "--help"), 0);
    const std::string help = read("out.txt");
    for (const char* part :
         {"LUMETTA_LOG", "LUMETTA_DATA_DIR", "LUMETTA_ASSETS", "--version", "Exit codes", "F11"}) {
        EXPECT_NE(help.find(part), std::string::npos) << part;
    }
}

// A wrong command line says what was wrong in one line and where to read
// more, not the whole usage; --help names the pack this very game plays.
TEST_F(DesktopEndToEnd, ABadOptionSaysWhatWasWrongAndPointsToHelp) {
    for (const char* bad : {"--bogus", "--seconds soon", "--headless=yes", "--lang"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(run_plain("", bad), 2);
        const std::string err = read("err.txt");
        EXPECT_EQ(count_of(err, "\n"), 2) << err;
        EXPECT_NE(err.find(": "), std::string::npos) << err;
        EXPECT_NE(err.find("--help' for more"), std::string::npos) << err;
        EXPECT_EQ(read("out.txt"), "");
    }
    ASSERT_EQ(run_plain("", "--help"), 0);
    const std::string pack = fs::weakly_canonical(testing_support::art_pack_dir()).string();
    EXPECT_NE(read("out.txt").find("default:\n  " + pack + "\n"), std::string::npos)
        << read("out.txt");
}

// The XDG rule: a base folder variable that is empty, or relative, counts as
// unset: the data folder is then ~/.local/share/..., never the working folder
// or the file system's root.
TEST_F(DesktopEndToEnd, AnEmptyOrRelativeXdgDataHomeCountsAsUnset) {
    for (const std::string& value : {std::string(""), std::string("relative/data")}) {
        SCOPED_TRACE("XDG_DATA_HOME='" + value + "'");
        fs::remove_all(dir + "/home");
        fs::remove_all(dir + "/work");
        fs::create_directories(dir + "/home");
        fs::create_directories(dir + "/work");
        const std::string env = "cd '" + dir + "/work' && env -u LUMETTA_DATA_DIR XDG_DATA_HOME='" +
                                value + "' HOME='" + dir + "/home'";
        ASSERT_EQ(run_plain(env, "--headless --seconds 0.5 --assets '" +
                                     testing_support::art_pack_dir() + "'"),
                  0)
            << read("err.txt");
        EXPECT_TRUE(
            fs::is_regular_file(dir + "/home/.local/share/lumetta/lumetta-glowup/settings.txt"));
        EXPECT_TRUE(fs::is_empty(dir + "/work")) << "nothing written into the working folder";
        EXPECT_EQ(read("err.txt"), "");
    }
}

TEST_F(DesktopEndToEnd, ADataFolderThatCannotBeMadeIsReportedOnceAndTheGamePlaysOn) {
    write("blocker", "a file where the data folder's parent should be");
    write("play.txt",
          "wait 11\n"  // the loading screen hands over to the menu; the first-run flush failed
          "tap 384 512\n"
          "wait 1\n"
          "quit\n");
    const std::string args = "--headless --assets '" + testing_support::art_pack_dir() +
                             "' --data-dir '" + dir + "/blocker/data' --script '" + dir +
                             "/play.txt' --screenshot '" + dir + "/last.png'";
    ASSERT_EQ(run_plain("", args), 0) << read("err.txt");
    const std::string err = read("err.txt");
    EXPECT_EQ(count_of(err, "cannot create the data folder"), 1) << err;
    EXPECT_NE(err.find(dir + "/blocker/data/"), std::string::npos) << err;
    EXPECT_NE(err.find("without saving"), std::string::npos) << err;
    EXPECT_EQ(engine::Image::load_file(dir + "/last.png").width, 768);
}

// A script's shot that cannot be written (a full disk here) fails the run,
// as a screenshot that cannot be written does; the script plays to its end.
TEST_F(DesktopEndToEnd, AShotThatCannotBeWrittenFailsTheRun) {
    write("shots.txt", "wait 0.1\nshot one.png\nwait 0.1\nshot two.png\n");
    const std::string cmd = "{ trap '' XFSZ; (ulimit -f 0; exec env SDL_AUDIODRIVER=dummy '" +
                            std::string(LUMETTA_GLOWUP_EXE) + "' --headless --assets '" +
                            testing_support::art_pack_dir() + "' --data-dir '" + dir +
                            "/data' --script '" + dir + "/shots.txt' --shots '" + dir +
                            "/pictures') 2>&1 >/dev/null; echo \"exit $?\"; } | cat > '" + dir +
                            "/err.txt'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    const std::string err = read("err.txt");
    EXPECT_NE(err.find("exit 1\n"), std::string::npos) << err;
    EXPECT_NE(err.find("script line 2: cannot write the shot '" + dir +
                       "/pictures/one.png': cannot write for '" + dir +
                       "/pictures/one.png': File too large"),
              std::string::npos)
        << err;
    EXPECT_NE(err.find("script line 4: cannot write the shot"), std::string::npos) << err;
}

// A script's commands are read as it plays, never all held at once: a long
// script costs the game its text, not the commands' own memory.
TEST_F(DesktopEndToEnd, ALongScriptIsPlayedAsItIsReadNotHeldWhole) {
    // Peak resident memory of one run of the player, in MiB.
    auto peak_mib = [&](const std::string& script) {
        const std::string exe = LUMETTA_GLOWUP_EXE, art = testing_support::art_pack_dir();
        const std::string data = dir + "/data";
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::setenv("SDL_AUDIODRIVER", "dummy", 1);
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 1);
            ::dup2(null, 2);
            ::execl(exe.c_str(), exe.c_str(), "--headless", "--assets", art.c_str(), "--data-dir",
                    data.c_str(), "--script", script.c_str(), nullptr);
            ::_exit(127);
        }
        int status = 0;
        rusage usage{};
        ::wait4(pid, &status, 0, &usage);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        return double(usage.ru_maxrss) / 1024.0;
    };
    write("short.txt", "seed 1\n");
    std::string lines;
    for (int i = 0; i < 1700000; ++i) lines += "seed 1\n";  // 12 MB, 1.7 million commands
    write("long.txt", lines);
    const double short_run = peak_mib(dir + "/short.txt");
    const double long_run = peak_mib(dir + "/long.txt");
    // The text twice over (read, and a string on the way) at most; held as
    // commands it took ten times its size.
    EXPECT_LT(long_run - short_run, 2.0 * 12.0 + 8.0) << short_run << " MiB, " << long_run;
}

// Text from outside reaches the terminal with its control bytes written out:
// a script's line, a file name and an environment value cannot retitle the
// window or move the cursor.
TEST_F(DesktopEndToEnd, TextFromOutsideReachesTheTerminalEscaped) {
    const std::string title = "\x1b]0;owned\x07";
    write("bad.txt", "wait 0.1\njump" + title + "\n");
    EXPECT_EQ(run_plain("LUMETTA_LOG='" + title + "'",
                        "--headless --assets '" + testing_support::art_pack_dir() +
                            "' --data-dir '" + dir + "/data' --script '" + dir + "/bad.txt'"),
              2);
    const std::string err = read("err.txt");
    EXPECT_EQ(err.find('\x1b'), std::string::npos) << err;
    EXPECT_EQ(err.find('\x07'), std::string::npos) << err;
    EXPECT_NE(err.find("line 2: unknown command 'jump\\x1b]0;owned\\x07'"), std::string::npos)
        << err;
    EXPECT_NE(err.find("LUMETTA_LOG=\\x1b]0;owned\\x07: not a log level"), std::string::npos)
        << err;
    EXPECT_EQ(run("--script '" + dir + "/none" + title + ".txt'"), 2);
    EXPECT_EQ(read("err.txt").find('\x1b'), std::string::npos) << read("err.txt");
}

// A data folder that is not the game's own (the root folder here) is
// refused: the game says so, plays on without saving, and neither writes
// there nor clears anything there. A script's shots then need a folder named.
TEST_F(DesktopEndToEnd, ADataFolderThatIsTheRootIsRefusedAndLeftAlone) {
    const bool had_settings = fs::exists("/settings.txt");
    const std::string game = "--headless --assets '" + testing_support::art_pack_dir() + "'";
    ASSERT_EQ(run_plain("LUMETTA_DATA_DIR=/", game + " --seconds 0.5"), 0) << read("err.txt");
    EXPECT_EQ(count_of(read("err.txt"), "the data folder / is the root folder"), 1)
        << read("err.txt");
    EXPECT_NE(read("err.txt").find("without saving settings or pictures"), std::string::npos);
    EXPECT_EQ(fs::exists("/settings.txt"), had_settings);
    write("shot.txt", "wait 0.1\nshot one.png\n");
    EXPECT_EQ(run_plain("", game + " --data-dir / --script '" + dir + "/shot.txt'"), 2);
    EXPECT_NE(read("err.txt").find("no data folder for them (give one with --shots DIR)"),
              std::string::npos)
        << read("err.txt");
    EXPECT_FALSE(fs::exists("/shots"));
}

}  // namespace
