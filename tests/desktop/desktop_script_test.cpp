// The desktop player's script reader and runner, option parser, scene dump
// and input mapping.

#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Events.h"
#include "engine/HeadlessView.h"
#include "engine/Layer.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "engine/TextureCache.h"
#include "platform/desktop/Options.h"
#include "platform/desktop/SceneDump.h"
#include "platform/desktop/ScriptRunner.h"
#include "platform/desktop/ScriptShots.h"
#include "platform/shell/SdlInput.h"
#include "tests/support/EngineHarness.h"

using desktop::ScriptCommand;

namespace {

// Exercises the desktop player's text scripts from parsing to playback, then its command line, its
// scene dump and its handling of SDL events. Script text is parsed into ScriptCommand values,
// which the tests compare field by field, write back to text, or hand to a ScriptRunner that
// drives a recording host frame by frame. The input tests build SDL events by hand and pass them
// to SdlInput, with a headless view and a scene whose listeners log what arrives. Both logs are
// plain strings, so one comparison checks content and order together.
TEST(DesktopScript, ReadsEveryCommand) {
    const std::string text =
        "# a makeover\n"
        "tap 651 495\n"
        "\n"
        "   down 10 20   # finger down\n"
        "move 11.5 -3\n"
        "up 12 22\n"
        "drag 100 200 300 400 5\n"
        "back\n"
        "wait 1.5\n"
        "shot x.png\n"
        "seed 4294967295\n"
        "quit\n"
        "cancel 3 4\n"
        "down2 5 6\n"
        "cancel2 7 8\n"
        "background\n"
        "foreground\n";
    std::vector<ScriptCommand> cmds;
    std::string error;
    ASSERT_TRUE(desktop::parse_script(text, cmds, error)) << error;
    // Seventeen lines give fifteen commands: the comment line and the empty line yield none.
    ASSERT_EQ(cmds.size(), 15u);
    EXPECT_EQ(cmds[0].kind, ScriptCommand::Tap);
    EXPECT_EQ(cmds[0].from, (engine::Vec2{651, 495}));
    EXPECT_EQ(cmds[0].line, 2);
    EXPECT_EQ(cmds[1].kind, ScriptCommand::Down);
    EXPECT_EQ(cmds[1].line, 4);
    EXPECT_EQ(cmds[2].from, (engine::Vec2{11.5f, -3}));
    EXPECT_EQ(cmds[4].kind, ScriptCommand::Drag);
    EXPECT_EQ(cmds[4].to, (engine::Vec2{300, 400}));
    EXPECT_EQ(cmds[4].steps, 5);
    EXPECT_EQ(cmds[5].kind, ScriptCommand::Back);
    EXPECT_DOUBLE_EQ(cmds[6].seconds, 1.5);
    EXPECT_EQ(cmds[7].file, "x.png");
    EXPECT_EQ(cmds[8].kind, ScriptCommand::Seed);
    // The largest value 32 bits hold; the malformed cases below try the next one up.
    EXPECT_EQ(cmds[8].seed, 4294967295u);
    EXPECT_EQ(cmds[9].kind, ScriptCommand::Quit);
    EXPECT_EQ(cmds[1].finger, 0);
    EXPECT_EQ(cmds[10].kind, ScriptCommand::Cancel);
    EXPECT_EQ(cmds[10].finger, 0);
    EXPECT_EQ(cmds[11].kind, ScriptCommand::Down);
    // The "2" at the end of a command name selects finger 1 and leaves the kind the same, so down2
    // is a Down.
    EXPECT_EQ(cmds[11].finger, 1);
    EXPECT_EQ(cmds[11].from, (engine::Vec2{5, 6}));
    EXPECT_EQ(cmds[12].kind, ScriptCommand::Cancel);
    EXPECT_EQ(cmds[12].finger, 1);
    EXPECT_EQ(cmds[13].kind, ScriptCommand::Background);
    EXPECT_EQ(cmds[14].kind, ScriptCommand::Foreground);
}

// Each case pairs a script with the start of the error it must give. The limits sit next to valid
// values: a drag needs a whole number of steps from 1 up, a wait cannot be negative, and seed
// 4294967296 is one too many for 32 bits. In the shot names, the bytes c2 9b are well-formed UTF-8
// for a control character, while ff can never occur in UTF-8.
TEST(DesktopScript, AMalformedLineIsNamed) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"tap 1 2\nfly 3 4\n", "line 2: unknown command 'fly'"},
        {"tap 1\n", "line 1:"},
        {"tap 1 2 3\n", "line 1:"},
        {"\n\ntap x y\n", "line 3:"},
        {"down nan 2\n", "line 1:"},
        {"drag 1 2 3 4\n", "line 1:"},
        {"drag 1 2 3 4 0\n", "line 1:"},
        {"drag 1 2 3 4 2.5\n", "line 1:"},
        {"wait -1\n", "line 1:"},
        {"wait\n", "line 1:"},
        {"shot\n", "line 1:"},
        // A shot is a bare name in the shots folder: a script from a bug
        // report must not write anywhere else.
        {"shot ../x.png\n", "line 1: 'shot' takes a bare file name"},
        {"shot /some/file\n", "line 1: 'shot' takes a bare file name"},
        {"shot sub/x.png\n", "line 1: 'shot' takes a bare file name"},
        {"shot ..\n", "line 1: 'shot' takes a bare file name"},
        {"shot .\n", "line 1: 'shot' takes a bare file name"},
        // Names print as they are: no control bytes, no broken UTF-8.
        {"shot a\x1b]0;x\x07.png\n", "line 1: 'shot' takes a bare file name"},
        {"shot a\x7f.png\n", "line 1: 'shot' takes a bare file name"},
        {"shot a\xc2\x9b.png\n", "line 1: 'shot' takes a bare file name"},
        {"shot a\xff.png\n", "line 1: 'shot' takes a bare file name"},
        {"tap2 1 2\n", "line 1: unknown command"},
        {"cancel 1\n", "line 1:"},
        {"background now\n", "line 1:"},
        {"back now\n", "line 1:"},
        {"quit 1\n", "line 1:"},
        {"seed\n", "line 1:"},
        {"seed -1\n", "line 1:"},
        {"seed 1.5\n", "line 1:"},
        {"seed 4294967296\n", "line 1:"},
    };
    for (const auto& [text, want] : cases) {
        SCOPED_TRACE(text);
        std::vector<ScriptCommand> cmds;
        std::string error;
        EXPECT_FALSE(desktop::parse_script(text, cmds, error));
        EXPECT_EQ(error.rfind(want, 0), 0u) << error;
    }
}

// Every writer of scripts (the recorder, the random player, the makeover
// generator) goes through format_command: what it writes reads back as the
// very same command, to the last bit of every number.
TEST(DesktopScript, WhatTheWriterWritesReadsBackAsTheSameScript) {
    // Builds a command from the fields that most kinds share; the drag, wait, shot and seed
    // commands below fill in their own fields afterwards.
    auto cmd = [](ScriptCommand::Kind kind, float x = 0, float y = 0, int finger = 0) {
        ScriptCommand c;
        c.kind = kind;
        c.from = {x, y};
        c.finger = finger;
        return c;
    };
    // Chosen to be hard to print: fractions with no exact binary form, a negative zero whose sign
    // must survive, very small values, and values near a million where neighbouring floats are
    // 0.0625 apart.
    std::vector<ScriptCommand> script = {
        cmd(ScriptCommand::Tap, 651, 495),
        cmd(ScriptCommand::Down, 0.1f, 1.0f / 3.0f),
        cmd(ScriptCommand::Move, -0.0f, 1e-7f),
        cmd(ScriptCommand::Move, 999999.94f, -1e6f, 1),
        cmd(ScriptCommand::Up, 123456.79f, 16777217.0f / 32.0f),
        cmd(ScriptCommand::Cancel, 3.4028235e-30f, 7.0f, 1),
        cmd(ScriptCommand::Back),
        cmd(ScriptCommand::Background),
        cmd(ScriptCommand::Foreground),
        cmd(ScriptCommand::Quit),
    };
    ScriptCommand drag = cmd(ScriptCommand::Drag, 10.25f, 20.125f);
    drag.to = {300.0f / 7.0f, 1e5f / 3.0f};
    drag.steps = 100000;
    script.push_back(drag);
    for (double seconds : {0.0, 1.0 / 60.0, 401.0 / 60.0, 0.1, 1e6, 123.456789012345678}) {
        ScriptCommand wait = cmd(ScriptCommand::Wait);
        wait.seconds = seconds;
        script.push_back(wait);
    }
    ScriptCommand shot = cmd(ScriptCommand::Shot);
    // Letters and dashes outside ASCII are allowed in a shot's name, unlike the control and broken
    // bytes refused above.
    shot.file = "hub–1é.png";
    script.push_back(shot);
    ScriptCommand seed = cmd(ScriptCommand::Seed);
    seed.seed = 4294967295u;
    script.push_back(seed);
    // And a spread of every kind of float a coordinate can be.
    std::uint32_t bits = 12345;
    for (int i = 0; i < 20000; ++i) {
        // Unsigned arithmetic wraps at 32 bits, so the sequence is well defined and the same on
        // each run, and a failure can be repeated.
        bits = bits * 1664525u + 1013904223u;
        float v = 0;
        // Copying the bytes reads the integer's bit pattern as a float without breaking the
        // aliasing rules.
        std::memcpy(&v, &bits, sizeof v);
        // Infinities, NaNs and magnitudes above a million are swapped for an ordinary number. The
        // remainder runs from 0 to 2000000, which divided by 1.7 and shifted gives about -588235
        // to 588235.
        if (!std::isfinite(v) || std::fabs(v) > 1e6f) v = float(bits % 2000001u) / 1.7f - 588235.0f;
        // Even rounds write a move and odd ones a down, and each third round uses the second
        // finger, so both spellings of both commands occur.
        script.push_back(cmd(i % 2 == 0 ? ScriptCommand::Move : ScriptCommand::Down, v, -v / 3.0f,
                             i % 3 == 0 ? 1 : 0));
        ScriptCommand wait = cmd(ScriptCommand::Wait);
        // The largest bits value, 4294967295, gives 1000000 seconds. One wait in five is divided
        // by 60, which gives fractions like those of frame times.
        wait.seconds = double(bits) / 4294.967295 * (i % 5 == 0 ? 1.0 / 60.0 : 1.0);
        script.push_back(wait);
    }
    const std::string text = desktop::format_script(script, "a header\nof two lines");
    // Each line of the header gets its own comment mark; without it the second line would be read
    // as an unknown command.
    EXPECT_EQ(text.rfind("# a header\n# of two lines\ntap 651 495\n", 0), 0u);
    std::vector<ScriptCommand> read_back;
    std::string error;
    ASSERT_TRUE(desktop::parse_script(text, read_back, error)) << error;
    // Must hold before the loop, which uses one index for both lists.
    ASSERT_EQ(read_back.size(), script.size());
    for (std::size_t i = 0; i < script.size(); ++i) {
        // An ASSERT, so the first mismatch ends the test; the script has about forty thousand
        // commands.
        ASSERT_TRUE(desktop::same_command(script[i], read_back[i]))
            << "command " << i << ": " << desktop::format_command(script[i]) << " read back as "
            << desktop::format_command(read_back[i]);
    }
    // The shortest spellings: whole points stay whole, a frame's wait is the
    // double's own shortest text.
    EXPECT_EQ(desktop::format_command(script[0]), "tap 651 495");
    // Eight digits are enough to get the float nearest to a third back; fewer would read as a
    // different float.
    EXPECT_EQ(desktop::format_command(script[1]), "down 0.1 0.33333334");
    // Finger 1 turns the name into move2. The exponent form is shorter than -1000000, so the
    // parser has to accept it too.
    EXPECT_EQ(desktop::format_command(script[3]), "move2 999999.94 -1e+06");
    // Command 12 is the second wait, 1/60 of a second: ten simple commands, the drag and the wait
    // of zero come before it. Waits are doubles, hence more digits than a coordinate has.
    EXPECT_EQ(desktop::format_command(script[12]), "wait 0.016666666666666666");
}

// A script is checked whole before it plays and then read as it plays; a
// script asking for more shots than the cap is refused at the first one past it.
TEST(DesktopScript, AReaderGivesTheCommandsOneByOneAndCapsTheShots) {
    const std::string text = "tap 1 2\n# note\n\nwait 0.5\nshot a.png\nback\n";
    desktop::ScriptReader reader(text);
    std::vector<ScriptCommand::Kind> kinds;
    std::vector<int> lines;
    for (ScriptCommand c; reader.next(c);) {
        kinds.push_back(c.kind);
        lines.push_back(c.line);
    }
    // The loop stops when next returns false, so the error is looked at to show that it stopped at
    // the end of the script and not at a bad line.
    EXPECT_TRUE(reader.error().empty());
    EXPECT_EQ(kinds, (std::vector<ScriptCommand::Kind>{ScriptCommand::Tap, ScriptCommand::Wait,
                                                       ScriptCommand::Shot, ScriptCommand::Back}));
    EXPECT_EQ(lines, (std::vector<int>{1, 4, 5, 6}));
    EXPECT_EQ(reader.shots(), 1u);

    std::string many;
    // The loop runs up to and including the cap, which writes one shot too many. With one shot a
    // line, the refused one is on line cap + 1.
    for (std::size_t i = 0; i <= desktop::kMaxScriptShots; ++i)
        many += "shot s" + std::to_string(i) + ".png\n";
    std::string error;
    std::vector<std::string> shots;
    EXPECT_FALSE(desktop::check_script(many, error, &shots));
    EXPECT_EQ(error, "line " + std::to_string(desktop::kMaxScriptShots + 1) + ": more than " +
                         std::to_string(desktop::kMaxScriptShots) + " shots in one script");
    // Cuts from the last "shot" to the end, which removes exactly the final line and leaves the
    // script at the cap.
    many.erase(many.rfind("shot"));
    EXPECT_TRUE(desktop::check_script(many, error, &shots)) << error;
    // The same list went into the refused check above, so the exact count also shows that nothing
    // from that call is left in it.
    ASSERT_EQ(shots.size(), desktop::kMaxScriptShots);
    EXPECT_EQ(shots.back(), "s" + std::to_string(desktop::kMaxScriptShots - 1) + ".png");
}

// A script's shots go into one folder under one budget of bytes: a shot that
// would pass it is not written (and the run stops); one that cannot be
// written is said so; what stands in the way is refused before the run.
TEST(DesktopScriptShots, ShotsStayInTheirFolderAndUnderTheirBudget) {
    namespace fs = std::filesystem;
    // mkdtemp needs the six X's at the end and replaces them in place, so the string holds the
    // real folder name afterwards.
    std::string dir = (fs::temp_directory_path() / "lumetta-shots-XXXXXX").string();
    ASSERT_NE(::mkdtemp(dir.data()), nullptr);
    engine::Image noise;
    noise.width = noise.height = 64;
    std::uint32_t x = 7;
    for (int i = 0; i < 64 * 64 * 4; ++i) {
        x = x * 1664525u + 1013904223u;
        // The top byte is used because the low bits of such a generator repeat after a short
        // cycle, and a picture with a pattern would compress well.
        noise.pixels.push_back(static_cast<std::uint8_t>(x >> 24));
    }
    std::string png;
    ASSERT_TRUE(noise.encode_png(png));
    // Room for two and a half pictures: two fit, and a third would bring the total to three. This
    // needs save to write as many bytes as encode_png gave, which the byte count below confirms.
    desktop::ScriptShots shots(dir + "/shots", true, 2 * png.size() + png.size() / 2);
    std::string why;
    EXPECT_TRUE(shots.check("a.png", why)) << why;  // the folder is made at the first shot
    EXPECT_EQ(shots.save("a.png", noise, why), desktop::ScriptShots::Result::Written) << why;
    EXPECT_EQ(shots.save("b.png", noise, why), desktop::ScriptShots::Result::Written) << why;
    EXPECT_EQ(shots.save("c.png", noise, why), desktop::ScriptShots::Result::OverBudget);
    EXPECT_NE(why.find("the shots would take more than"), std::string::npos) << why;
    // The refused shot adds nothing to the total.
    EXPECT_EQ(shots.bytes_written(), 2 * png.size());
    EXPECT_TRUE(fs::exists(dir + "/shots/b.png"));
    EXPECT_FALSE(fs::exists(dir + "/shots/c.png"));

    // Opening a pipe for writing normally waits until something reads from it, so a shot sent
    // there could hang the run.
    ASSERT_EQ(::mkfifo((dir + "/shots/pipe.png").c_str(), 0644), 0);
    EXPECT_FALSE(shots.check("pipe.png", why));
    EXPECT_NE(why.find("pipe.png': it is a pipe (FIFO), not a file"), std::string::npos) << why;
    // The temporary stream closes at the end of this statement, so the file is complete before its
    // path is used as a folder.
    std::ofstream(dir + "/file") << "x";
    desktop::ScriptShots under_a_file(dir + "/file", false);
    EXPECT_FALSE(under_a_file.check("a.png", why));
    EXPECT_NE(why.find("'" + dir + "/file': it is a file, not a folder"), std::string::npos) << why;
    desktop::ScriptShots nowhere(dir + "/file/sub", false);
    // No check comes first here, so save itself has to report that the folder cannot exist below a
    // plain file.
    EXPECT_EQ(nowhere.save("a.png", noise, why), desktop::ScriptShots::Result::Failed);
    EXPECT_NE(why.find("Not a directory"), std::string::npos) << why;
    fs::remove_all(dir);
}

// Logs each call as text with the frame it came in, such as "down 1 2@0". The host does not count
// frames itself: whoever drives the runner must raise the counter between calls.
class RecordingHost : public desktop::ScriptHost {
public:
    std::vector<std::string> log;
    int frames = 0;
    void touch_down(engine::Vec2 p) override { add("down", p); }
    void touch_move(engine::Vec2 p) override { add("move", p); }
    void touch_up(engine::Vec2 p) override { add("up", p); }
    void touch_cancel(engine::Vec2 p) override { add("cancel", p); }
    void second_touch(engine::TouchPhase phase, engine::Vec2 p) override {
        // A phase that is not began, moved or ended is logged as cancel2.
        add(phase == engine::TouchPhase::Began   ? "down2"
            : phase == engine::TouchPhase::Moved ? "move2"
            : phase == engine::TouchPhase::Ended ? "up2"
                                                 : "cancel2",
            p);
    }
    void enter_background() override { log.push_back("background@" + std::to_string(frames)); }
    void enter_foreground() override { log.push_back("foreground@" + std::to_string(frames)); }
    void back_key() override { log.push_back("back@" + std::to_string(frames)); }
    void screenshot(const std::string& f, int line) override {
        log.push_back("shot " + f + " line " + std::to_string(line) + "@" + std::to_string(frames));
    }
    void quit() override { log.push_back("quit@" + std::to_string(frames)); }

private:
    void add(const char* what, engine::Vec2 p) {
        char buf[64];
        // %g drops trailing zeros, so whole coordinates appear as "10" and the expected strings
        // stay short.
        std::snprintf(buf, sizeof buf, "%s %g %g@%d", what, double(p.x), double(p.y), frames);
        log.emplace_back(buf);
    }
};

// Parses a script and runs it to its end at a quarter of a second a frame. run_until_frame returns
// true when a frame is due, and the loop counts it; false means the script is over. A parse error
// is only an EXPECT, as ASSERT cannot be used in a function that returns a value.
std::vector<std::string> play(const std::string& text, int* frames_out = nullptr) {
    std::vector<ScriptCommand> cmds;
    std::string error;
    EXPECT_TRUE(desktop::parse_script(text, cmds, error)) << error;
    desktop::ScriptRunner runner(cmds, 0.25);
    RecordingHost host;
    while (runner.run_until_frame(host)) ++host.frames;
    if (frames_out != nullptr) *frames_out = host.frames;
    return host.log;
}

TEST(DesktopScript, RunsCommandsFrameByFrame) {
    int frames = 0;
    // A tap presses and lifts within one frame and then lets that frame pass, so the back key
    // comes in frame 1.
    EXPECT_EQ(play("tap 1 2\nback\n", &frames),
              (std::vector<std::string>{"down 1 2@0", "up 1 2@0", "back@1"}));
    // One frame for the tap and one for the back key.
    EXPECT_EQ(frames, 2);
    // Press, N evenly spaced moves one frame apart, release.
    EXPECT_EQ(play("drag 0 0 30 60 3\n"),
              (std::vector<std::string>{"down 0 0@0", "move 10 20@0", "move 20 40@1",
                                        "move 30 60@2", "up 30 60@3"}));
    // wait runs the frames of its seconds (0.25 s a frame here); shot takes none.
    EXPECT_EQ(play("wait 1\nshot a.png\nup 5 5\n"),
              (std::vector<std::string>{"shot a.png line 2@4", "up 5 5@4"}));
    // A second finger's phases and a cancel each take a frame; going to the
    // background and back takes none.
    EXPECT_EQ(play("down 1 1\ndown2 2 2\nmove2 3 3\nup2 3 3\ncancel2 4 4\nbackground\nwait "
                   "0.5\nforeground\ncancel 1 1\n"),
              (std::vector<std::string>{"down 1 1@0", "down2 2 2@1", "move2 3 3@2", "up2 3 3@3",
                                        "cancel2 4 4@4", "background@5", "foreground@7",
                                        "cancel 1 1@7"}));
    // Nothing after quit runs.
    EXPECT_EQ(play("down 1 1\nquit\ntap 2 2\n"),
              (std::vector<std::string>{"down 1 1@0", "quit@1"}));
}

// A value may follow its option as the next argument or after an equals sign, and the list mixes
// both forms.
TEST(DesktopOptions, ParsesTheCommandLine) {
    desktop::Options o;
    std::string error;
    ASSERT_TRUE(desktop::parse_options({"--headless",
                                        "--seconds",
                                        "2.5",
                                        "--screenshot",
                                        "out.png",
                                        "--script=s.txt",
                                        "--trace",
                                        "t.jsonl",
                                        "--dump-scene",
                                        "d.json",
                                        "--data-dir",
                                        "/tmp/d",
                                        "--assets",
                                        "/tmp/a",
                                        "--lang",
                                        "DE",
                                        "--frame-stats",
                                        "f.jsonl",
                                        "--draw-every-frame",
                                        "--renderer=software"},
                                       o, error))
        << error;
    EXPECT_TRUE(o.headless);
    // Must hold before the next line reads the optional.
    ASSERT_TRUE(o.seconds.has_value());
    EXPECT_DOUBLE_EQ(*o.seconds, 2.5);
    EXPECT_EQ(o.screenshot, "out.png");
    EXPECT_EQ(o.script, "s.txt");
    EXPECT_EQ(o.trace, "t.jsonl");
    EXPECT_EQ(o.dump_scene, "d.json");
    EXPECT_EQ(o.data_dir, "/tmp/d");
    EXPECT_EQ(o.assets, "/tmp/a");
    // Given as "DE": the language code is stored in lower case.
    EXPECT_EQ(o.lang, "de");
    EXPECT_EQ(o.frame_stats, "f.jsonl");
    EXPECT_TRUE(o.draw_every_frame);
    EXPECT_EQ(o.renderer, "software");
    EXPECT_FALSE(o.help);
    ASSERT_TRUE(desktop::parse_options({"--help"}, o, error));
    EXPECT_TRUE(o.help);
    ASSERT_TRUE(desktop::parse_options({"-h"}, o, error));
    EXPECT_TRUE(o.help);

    // Covers a missing value, a value that is no number or is negative, a language that is not a
    // short code, an unknown option, nothing after the equals sign, a stray word, and a value
    // given to a plain switch.
    for (const std::vector<std::string>& bad :
         std::vector<std::vector<std::string>>{{"--seconds"},
                                               {"--seconds", "abc"},
                                               {"--seconds", "-1"},
                                               {"--lang", "english"},
                                               {"--bogus"},
                                               {"--trace="},
                                               {"stray"},
                                               {"--frame-stats"},
                                               {"--renderer="},
                                               {"--headless=yes"}}) {
        SCOPED_TRACE(bad[0]);
        EXPECT_FALSE(desktop::parse_options(bad, o, error));
        EXPECT_FALSE(error.empty());
    }
    EXPECT_NE(desktop::usage("lumetta-glowup").find("--dump-scene"), std::string::npos);
}

// Adds nothing to Layer but a type of its own, so the dump has to show the kind and the class as
// two different names.
class NamedLayer : public engine::Layer {};

TEST(DesktopSceneDump, WritesTheTreeInDrawingOrder) {
    testing_support::EngineHarness harness(
        {.render = false, .strict_assets = false, .use_art_pack = false});
    auto scene = engine::Scene::create();
    auto layer = std::make_unique<NamedLayer>();
    // Two by two pixels of four bytes make the 16 bytes. The quotes in the name test that the dump
    // escapes them in its JSON.
    auto tex = engine::TextureCache::instance().add_texture(
        "tex \"q\"", engine::Image{2, 2, std::vector<std::uint8_t>(16, 255)});
    auto top = engine::Sprite::create_with_texture(tex);
    top->set_tag(7);
    top->set_position(1.5f, 2);
    top->set_visible(false);
    auto bottom = engine::Sprite::create_with_texture(tex);
    bottom->set_tag(8);
    // The sprite with the higher z is added first, so the order added is the reverse of the order
    // drawn and a dump in order of adding would fail.
    layer->add(std::move(top), 5);
    layer->add(std::move(bottom), -2);
    scene->add(std::move(layer));
    const std::string json = desktop::dump_scene_json(*scene);
    EXPECT_EQ(json.rfind("{\"kind\":\"Scene\"", 0), 0u);
    EXPECT_NE(json.find("\"kind\":\"Layer\",\"class\":\"NamedLayer\""), std::string::npos);
    EXPECT_NE(json.find("\"image\":\"tex \\\"q\\\"\""), std::string::npos);
    const auto tag8 = json.find("\"tag\":8"), tag7 = json.find("\"tag\":7");
    // A missing tag gives npos, the largest value, which could make the order check below pass by
    // accident.
    ASSERT_NE(tag8, std::string::npos);
    ASSERT_NE(tag7, std::string::npos);
    EXPECT_LT(tag8, tag7);  // z -2 draws before z 5
    EXPECT_NE(json.find("\"position\":[1.5,2]"), std::string::npos);
    EXPECT_NE(json.find("\"visible\":false"), std::string::npos);
    EXPECT_NE(json.find("\"z\":-2"), std::string::npos);
}

// The window's events through the same mapping the player uses, on a
// headless view of the default window size.
class SdlInputTest : public ::testing::Test {
protected:
    testing_support::EngineHarness harness{
        {.render = false, .strict_assets = false, .use_art_pack = false}};
    // Members are built in the order they are declared, so the harness is up before the view is
    // created.
    std::unique_ptr<engine::View> view = engine::HeadlessView::create("window", 576, 768);
    std::vector<std::string> got;
    int background = 0, foreground = 0, quits = 0, fullscreen_toggles = 0, redraws = 0;
    // The callbacks are told apart by position alone: background, foreground, quit, fullscreen,
    // redraw. Swapping two of them would still compile.
    shell::SdlInput input{{[this] { ++background; }, [this] { ++foreground; }, [this] { ++quits; },
                           [this] { ++fullscreen_toggles; }, [this] { ++redraws; }}};

    void SetUp() override {
        ASSERT_NE(view, nullptr);
        // The window is 576 by 768 and the design 768 by 1024, so both axes scale by 4/3 with no
        // bars.
        view->set_design_resolution(768, 1024, engine::ResolutionPolicy::ExactFit);
        auto scene = engine::Scene::create();
        auto layer = engine::Layer::create();
        auto listener = std::make_unique<engine::TouchListener>();
        listener->on_began = [this](engine::Touch& t) {
            record("began", t);
            // Answering true takes the touch, and the tests count on its moved and ended reports
            // coming after it.
            return true;
        };
        listener->on_moved = [this](engine::Touch& t) { record("moved", t); };
        listener->on_ended = [this](engine::Touch& t) { record("ended", t); };
        layer->add_touch_listener(std::move(listener));
        auto keys = std::make_unique<engine::KeyListener>();
        // Only releases are logged, so a key pressed and let go leaves one entry, and a press with
        // no release leaves none.
        keys->on_released = [this](engine::KeyEvent& e) {
            got.push_back("key " + std::to_string(int(e.code)));
        };
        layer->add_key_listener(std::move(keys));
        scene->add(std::move(layer));
        harness.run(std::move(scene));
    }
    void record(const char* what, const engine::Touch& t) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%s %g %g", what, double(t.location.x),
                      double(t.location.y));
        got.emplace_back(buf);
    }
    void mouse(Uint32 type, int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
        SDL_Event e{};
        e.type = type;
        // SDL_Event is a union: a motion and a button event keep their position in different
        // members, so just the one that fits the type is filled.
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
            e.motion.which = which;
        } else {
            e.button.x = x;
            e.button.y = y;
            e.button.which = which;
            e.button.button = button;
        }
        input.handle(e, *view);
    }
    void key(Uint32 type, SDL_Keycode k, Uint16 mod = KMOD_NONE, Uint8 repeat = 0) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = k;
        e.key.keysym.mod = mod;
        e.key.repeat = repeat;
        input.handle(e, *view);
    }
    void window(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        input.handle(e, *view);
    }
};

TEST_F(SdlInputTest, TheLeftButtonIsTheSingleTouchInDesignPoints) {
    mouse(SDL_MOUSEBUTTONDOWN, 0, 0);    // window top-left
    mouse(SDL_MOUSEMOTION, 288, 384);    // window centre
    mouse(SDL_MOUSEBUTTONUP, 576, 768);  // bottom-right
    mouse(SDL_MOUSEMOTION, 10, 10);      // no button: nothing
    mouse(SDL_MOUSEBUTTONDOWN, 5, 5, 0, SDL_BUTTON_RIGHT);
    mouse(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_TOUCH_MOUSEID);  // a touch's mouse copy
    // The design's y axis points up, so the window's top left becomes 0, 1024. The centre 288, 384
    // scales to 384, 512, and 1024 less 512 is 512 again. The last three events leave no entry.
    EXPECT_EQ(got, (std::vector<std::string>{"began 0 1024", "moved 384 512", "ended 768 0"}));
}

TEST_F(SdlInputTest, EscapeBackspaceAndTheAndroidKeyAreBack) {
    for (SDL_Keycode k : {SDLK_ESCAPE, SDLK_BACKSPACE, SDLK_AC_BACK, SDLK_a}) {
        key(SDL_KEYDOWN, k);
        key(SDL_KEYUP, k);
    }
    // The three back keys arrive as the same code; the letter is there for contrast and gets
    // another one.
    EXPECT_EQ(got, (std::vector<std::string>{"key 6", "key 6", "key 6", "key 1000"}));
}

TEST_F(SdlInputTest, F11AndAltEnterAskForFullscreenAndReachNothingInTheGame) {
    key(SDL_KEYDOWN, SDLK_F11);
    key(SDL_KEYUP, SDLK_F11);
    key(SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT);
    key(SDL_KEYUP, SDLK_RETURN, KMOD_LALT);
    // The keypad's Enter and the right Alt count as well, and Num Lock being on does not spoil the
    // chord.
    key(SDL_KEYDOWN, SDLK_KP_ENTER, KMOD_RALT | KMOD_NUM);
    EXPECT_EQ(fullscreen_toggles, 3);
    // Releases are what the log would show, so the key-up of a chord has to be held back along
    // with its key-down.
    EXPECT_TRUE(got.empty());
    // Held keys repeat without toggling again; other chords are other keys.
    key(SDL_KEYDOWN, SDLK_F11, KMOD_NONE, 1);
    // Enter without Alt goes to the game, and its release makes the first of the two entries
    // below.
    key(SDL_KEYDOWN, SDLK_RETURN);
    key(SDL_KEYUP, SDLK_RETURN);
    // With Ctrl held too the chord no longer counts as Alt+Enter, so it reaches the game and makes
    // the second entry.
    key(SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT | KMOD_LCTRL);
    key(SDL_KEYUP, SDLK_RETURN, KMOD_LALT | KMOD_LCTRL);
    key(SDL_KEYDOWN, SDLK_F11, KMOD_LSHIFT);
    EXPECT_EQ(fullscreen_toggles, 3);
    EXPECT_EQ(got, (std::vector<std::string>{"key 1000", "key 1000"}));
}

TEST_F(SdlInputTest, FocusAndMinimiseSendTheGameAwayAndBack) {
    engine::RecordingAudioBackend* audio = engine::Audio::instance().recorder();
    ASSERT_NE(audio, nullptr);
    window(SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_FALSE(audio->suspended()) << "an unfocused window still plays";
    window(SDL_WINDOWEVENT_MINIMIZED);  // already away: once
    // Losing focus and then being minimised sends the game away once, but only the second step
    // silences the sound. The two states are kept apart.
    EXPECT_EQ(background, 1);
    EXPECT_TRUE(input.in_background());
    EXPECT_TRUE(audio->suspended());
    EXPECT_TRUE(audio->calls().empty()) << "the sound pauses in the platform, not through the game";
    window(SDL_WINDOWEVENT_RESTORED);
    EXPECT_FALSE(audio->suspended());
    window(SDL_WINDOWEVENT_FOCUS_GAINED);
    // Restoring brings the sound back, and by the time focus returns the game has been told
    // exactly once.
    EXPECT_EQ(foreground, 1);
    EXPECT_FALSE(input.in_background());
    // Hiding the window does both at once, without a loss of focus first: the sound stops and the
    // game goes away a second time. Showing it undoes both.
    window(SDL_WINDOWEVENT_HIDDEN);
    EXPECT_TRUE(audio->suspended());
    window(SDL_WINDOWEVENT_SHOWN);
    EXPECT_FALSE(audio->suspended());
    EXPECT_EQ(background, 2);
    EXPECT_EQ(foreground, 2);
    SDL_Event q{};
    q.type = SDL_QUIT;
    input.handle(q, *view);
    EXPECT_EQ(quits, 1);
}

// A window whose picture was lost or changed size asks for it again, in the
// background as in the foreground; focus and the rest ask for nothing.
TEST_F(SdlInputTest, ExposeResizeAndAnotherDisplayAskForThePictureAgain) {
    // Sends the game to the background first, so the redraw requests below are made while it is
    // away.
    window(SDL_WINDOWEVENT_FOCUS_LOST);
    window(SDL_WINDOWEVENT_MOVED);
    window(SDL_WINDOWEVENT_ENTER);
    EXPECT_EQ(redraws, 0);
    for (auto event :
         {SDL_WINDOWEVENT_EXPOSED, SDL_WINDOWEVENT_SIZE_CHANGED, SDL_WINDOWEVENT_DISPLAY_CHANGED}) {
        const int before = redraws;
        window(event);
        // Compared with the count just before, so each event must ask exactly once and a failure
        // names the event.
        EXPECT_EQ(redraws, before + 1) << int(event);
    }
    // Asking for the picture must not count as coming back to the foreground.
    EXPECT_TRUE(input.in_background()) << "the game stays paused";
}

}  // namespace
