// The random player: CI seeds from launch through every screen, and the
// player's own checks (it must notice a frozen input, a crash, a growing
// scene, and shrink what it found to a short script).

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <cmath>
#include <functional>
#include <ostream>
#include <string>

#include "app/GameLayer.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Sprite.h"
#include "tests/reliability_extra/Monkey.h"

namespace {

using reliability::Commands;
using reliability::MonkeyOptions;

// The event count for each seed. An unset or empty LUMETTA_MONKEY_EVENTS gives 20000; otherwise
// strtol reads the leading decimal number, so "500" gives 500, while text that starts with no
// number gives 0, not the default.
long ci_events() {
    if (const char* env = std::getenv("LUMETTA_MONKEY_EVENTS"); env != nullptr && *env != '\0') {
        return std::strtol(env, nullptr, 10);
    }
    return 20000;
}

// Creates the directory on demand and shares it between the seeds; create_directories accepts one
// that already exists and throws if it can't make it.
std::string failure_dir() {
    const std::string dir = std::string(LUMETTA_BINARY_DIR) + "/monkey-failures";
    std::filesystem::create_directories(dir);
    return dir;
}

// The parameter is the seed itself, passed straight to MonkeyOptions.
class MonkeySeed : public ::testing::TestWithParam<unsigned> {};

TEST_P(MonkeySeed, PlaysEveryScreenWithoutAFault) {
    MonkeyOptions options;
    options.seed = GetParam();
    options.events = ci_events();
    reliability::MonkeyStats stats;
    std::string script;
    const auto failure = reliability::run_seed(options, failure_dir(), stats, script);
    // Fatal, so the counts and screens below are judged only for a run that had no fault.
    ASSERT_FALSE(failure.failed()) << "seed " << options.seed << ": " << failure.kind << ": " << failure.message
                                   << "\nshortest reproducing script: " << script;
    // A run that stopped early without reporting a failure would show up here.
    EXPECT_EQ(stats.events, options.events);
    for (const std::string& screen : reliability::all_screens()) {
        EXPECT_EQ(stats.screens.count(screen), 1u) << "seed " << options.seed << " never reached " << screen;
    }
    // The 1e-9 floor keeps the events-per-second division away from zero.
    std::printf("seed %u: %ld events, %lld frames, %.0f s of game time in %.1f s (%.0f events/s), max %zu nodes\n",
                options.seed, stats.events, stats.frames, stats.game_seconds, stats.wall_seconds,
                double(stats.events) / std::max(stats.wall_seconds, 1e-9), stats.max_nodes);
}

INSTANTIATE_TEST_SUITE_P(Ci, MonkeySeed, ::testing::Values(1u, 2u, 3u, 4u, 5u),
                         [](const ::testing::TestParamInfo<unsigned>& p) { return "seed" + std::to_string(p.param); });

// Faults planted in the game through the monkey's hook: each must be
// caught as its kind, and shrunk to a short script that still fails.
struct PlantedFault {
    // Also becomes the test's name suffix, so it must be unique and hold only characters
    // GoogleTest accepts there.
    const char* name;
    const char* kind;  // expected failure kind; "" = must pass
    // Installed as MonkeyOptions::before_command; receives a command and a screen name, and does
    // nothing unless both match its trigger.
    std::function<void(const desktop::ScriptCommand&, const std::string&)> hook;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in place of the struct's
// raw bytes.
void PrintTo(const PlantedFault& f, std::ostream* os) { *os << f.name; }

engine::Node* running_scene() { return engine::Director::instance().running_scene(); }

const PlantedFault kFaults[] = {
    {"InputOffForGood", "input",
     [](const desktop::ScriptCommand& c, const std::string& screen) {
         // Nothing is scheduled to turn input on again, which is what sets this fault apart from
         // the next one.
         if (c.kind == desktop::ScriptCommand::Back && (screen == "level_screen" || screen == "HelloWorld"))
             lumetta::set_input_enabled(false);
     }},
    {"LongLockWithItsReenablePending", "",
     [](const desktop::ScriptCommand& c, const std::string& screen) {
         if (c.kind != desktop::ScriptCommand::Back || screen != "level_screen") return;
         // Input goes off just as in the fault above, but a 5 s timer on the running scene
         // restores it. The empty kind demands that the checker let such a lock pass.
         lumetta::set_input_enabled(false);
         running_scene()->schedule_once("set_touch_enable", 5.0f, [](float) { lumetta::set_input_enabled(true); });
     }},
    {"CrashOnBackInTheHub", "crash",
     [](const desktop::ScriptCommand& c, const std::string& screen) {
         // abort ends the process it runs in, so this hook needs run_isolated; the test must
         // survive to read the "crash" result.
         if (c.kind == desktop::ScriptCommand::Back && screen == "level_screen") std::abort();
     }},
    {"NodesAddedOnEveryMenuTap", "nodes",
     [](const desktop::ScriptCommand& c, const std::string& screen) {
         if (c.kind != desktop::ScriptCommand::Tap || screen != "HelloWorld") return;
         // Each menu tap leaves another 100 childless nodes on the scene, so three taps on the
         // same scene add 300.
         for (int i = 0; i < 100; ++i) running_scene()->add_child(engine::Node::create());
     }},
};

class MonkeyChecks : public ::testing::TestWithParam<PlantedFault> {};

// Runs a planted fault with a fixed seed, checks the reported kind, shrinks the recorded commands,
// then replays the shrunk script from its text form. A fault with an empty kind stops after the
// first run.
TEST_P(MonkeyChecks, CatchAndShrinkAPlantedFault) {
    const PlantedFault& fault = GetParam();
    MonkeyOptions options;
    options.seed = 7;
    options.events = 300;
    options.before_command = fault.hook;
    // The null script makes the player generate commands from the seed; the replay further down
    // passes a script instead.
    const reliability::IsolatedRun run = reliability::run_isolated(options, nullptr, true);
    ASSERT_EQ(run.failure.kind, fault.kind) << run.failure.message;
    if (std::string(fault.kind).empty()) {
        // A harmless hook must not cut the run short, and there is nothing to shrink.
        EXPECT_EQ(run.stats.events, options.events);
        return;
    }
    // The failing command must be a valid index into the recorded commands before shrink is given
    // both.
    ASSERT_GE(run.failure.command, 0);
    ASSERT_LT(static_cast<std::size_t>(run.failure.command), run.commands.size());

    // A small budget keeps this cheap under the sanitizers; the tools
    // shrink with a larger one.
    int attempts = 0;
    const Commands shortest =
        reliability::shrink(options, run.commands, run.failure, reliability::ShrinkLimits{40, 20.0}, &attempts);
    // Integer division: 61 recorded commands allow at most 30 in the shrunk script.
    EXPECT_LE(shortest.size(), run.commands.size() / 2)
        << "from " << run.commands.size() << " commands in " << attempts << " replays:\n"
        << reliability::format_script(shortest, "");
    std::printf("%s: %zu commands shrunk to %zu in %d replays\n", fault.name, run.commands.size(), shortest.size(),
                attempts);
    // The written script reads back as the same commands and still fails.
    Commands read_back;
    std::string error;
    // The header deliberately contains a line break: a title of two lines must not stop the script
    // from parsing.
    ASSERT_TRUE(desktop::parse_script(reliability::format_script(shortest, "shrunk\nscript"), read_back, error)) << error;
    // The options still carry the hook, so the fault is planted again in the replay. Only the kind
    // has to match, not the message or the command index.
    const reliability::IsolatedRun again = reliability::run_isolated(options, &read_back, true);
    EXPECT_EQ(again.failure.kind, fault.kind);
}

INSTANTIATE_TEST_SUITE_P(Planted, MonkeyChecks, ::testing::ValuesIn(kFaults),
                         [](const ::testing::TestParamInfo<PlantedFault>& p) { return std::string(p.param.name); });

TEST(MonkeyScript, AGeneratedRunReadsBackExactlyAndReplaysTheSameWay) {
    MonkeyOptions options;
    options.seed = 11;
    options.events = 300;
    Commands generated;
    reliability::MonkeyStats first;
    // The callback records each command as it is generated, giving the list that is later written
    // out and replayed.
    ASSERT_FALSE(reliability::run_in_process(options, nullptr, first,
                                             [&generated](const desktop::ScriptCommand& c) { generated.push_back(c); })
                     .failed());
    Commands read_back;
    std::string error;
    ASSERT_TRUE(desktop::parse_script(reliability::format_script(generated, "seed 11"), read_back, error)) << error;
    // Must be fatal, since the loop indexes both lists by the same i.
    ASSERT_EQ(read_back.size(), generated.size());
    for (std::size_t i = 0; i < generated.size(); ++i) {
        const auto &a = generated[i], &b = read_back[i];
        // Points and steps must survive the text form exactly, but times only to the nearest 60th
        // of a second: 0.5 and 0.504 both round to 30.
        ASSERT_TRUE(a.kind == b.kind && a.from == b.from && a.to == b.to && a.steps == b.steps &&
                    std::llround(a.seconds * 60) == std::llround(b.seconds * 60))
            << "command " << i << ": " << reliability::format_command(a) << " vs " << reliability::format_command(b);
    }
    reliability::MonkeyStats replayed;
    // Same options, but the commands now come from the parsed script; equal frame counts and
    // screens show that the replay took the same course.
    ASSERT_FALSE(reliability::run_in_process(options, &read_back, replayed).failed());
    EXPECT_EQ(replayed.frames, first.frames);
    EXPECT_EQ(replayed.screens, first.screens);
    // Keeps the comparisons above from passing on a run that hardly left the first screen.
    EXPECT_GE(first.screens.size(), 3u);  // launch, menu and hub at least
}

}  // namespace
