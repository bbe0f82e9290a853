// The random player: CI seeds from launch through every screen (one of them
// drawing every frame), and the player's own checks (it must notice a
// frozen input, a crash, a growing scene, a hang, growing memory or
// textures, a screen never reached, and shrink what it found to a short
// script).

#include "tests/reliability/Monkey.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/GameLayer.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Layer.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "engine/TextureCache.h"
#include "engine/Trace.h"

namespace {

using reliability::Commands;
using reliability::MonkeyOptions;

long ci_events() {
    if (const char* env = std::getenv("LUMETTA_MONKEY_EVENTS"); env != nullptr && *env != '\0') {
        return std::strtol(env, nullptr, 10);
    }
    return 20000;
}

std::string failure_dir() {
    const std::string dir = std::string(LUMETTA_BINARY_DIR) + "/monkey-failures";
    std::filesystem::create_directories(dir);
    return dir;
}

struct SeedRun {
    unsigned seed;
    long events;  // 0: ci_events()
    bool drawn;   // every frame drawn by the software renderer
};

void PrintTo(const SeedRun& r, std::ostream* os) {
    *os << "seed " << r.seed << (r.drawn ? " drawn" : "");
}

class MonkeySeed : public ::testing::TestWithParam<SeedRun> {};

TEST_P(MonkeySeed, PlaysEveryScreenWithoutAFault) {
    MonkeyOptions options;
    options.seed = GetParam().seed;
    options.events = GetParam().events > 0 ? GetParam().events : ci_events();
    options.render = GetParam().drawn;
    // A seed that draws plays too few events to visit every screen.
    if (!options.render) options.required_screens = reliability::all_screens();
    reliability::MonkeyStats stats;
    std::string script;
    const auto failure = reliability::run_seed(options, failure_dir(), stats, script);
    ASSERT_FALSE(failure.failed())
        << "seed " << options.seed << ": " << failure.kind << ": " << failure.message
        << "\nshortest reproducing script: " << script;
    EXPECT_EQ(stats.events, options.events);
    // The harness itself stays flat while it follows the child: a seed
    // costs it nothing it keeps.
    EXPECT_LT(stats.harness_growth_mib, 2.0);
    for (const std::string& screen : options.required_screens) {
        EXPECT_EQ(stats.screens.count(screen), 1u)
            << "seed " << options.seed << " never reached " << screen;
    }
    std::printf(
        "seed %u: %ld events, %lld frames, %.0f s of game time in %.1f s (%.0f events/s), max %zu "
        "nodes, "
        "%zu textures, %zu MB (the harness %+.2f MB)\n",
        options.seed, stats.events, stats.frames, stats.game_seconds, stats.wall_seconds,
        double(stats.events) / std::max(stats.wall_seconds, 1e-9), stats.max_nodes,
        stats.max_textures, stats.max_rss_mb, stats.harness_growth_mib);
}

INSTANTIATE_TEST_SUITE_P(Ci, MonkeySeed,
                         ::testing::Values(SeedRun{1, 0, false}, SeedRun{2, 0, false},
                                           SeedRun{3, 0, false}, SeedRun{4, 0, false},
                                           SeedRun{5, 0, false}, SeedRun{20, 200, true}),
                         [](const ::testing::TestParamInfo<SeedRun>& p) {
                             return "seed" + std::to_string(p.param.seed) +
                                    (p.param.drawn ? "drawn" : "");
                         });

// Faults planted in the game through the monkey's hook: each must be
// caught as its kind, and shrunk to a short script that still fails.
struct PlantedFault {
    const char* name;
    const char* kind;  // expected failure kind; "" = must pass
    std::function<void(const desktop::ScriptCommand&, const std::string&)> hook;
};

void PrintTo(const PlantedFault& f, std::ostream* os) { *os << f.name; }

engine::Node* running_scene() { return engine::Director::instance().running_scene(); }

const PlantedFault kFaults[] = {
    {"InputOffForGood", "input",
     [](const desktop::ScriptCommand& c, const std::string& screen) {
         if (c.kind == desktop::ScriptCommand::Back &&
             (screen == "level_screen" || screen == "HelloWorld"))
             lumetta::set_input_enabled(false);
     }},
    {"LongLockWithItsReenablePending", "",
     [](const desktop::ScriptCommand& c, const std::string& screen) {
         if (c.kind != desktop::ScriptCommand::Back || screen != "level_screen") return;
         lumetta::set_input_enabled(false);
         running_scene()->schedule_once("set_touch_enable", 5.0f,
                                        [](float) { lumetta::set_input_enabled(true); });
     }},
    {"CrashOnBackInTheHub", "crash",
     [](const desktop::ScriptCommand& c, const std::string& screen) {
         if (c.kind == desktop::ScriptCommand::Back && screen == "level_screen") std::abort();
     }},
    {"NodesAddedOnEveryMenuTap", "nodes",
     [](const desktop::ScriptCommand& c, const std::string& screen) {
         if (c.kind != desktop::ScriptCommand::Tap || screen != "HelloWorld") return;
         for (int i = 0; i < 100; ++i) running_scene()->add_child(engine::Node::create());
     }},
};

std::string read_script(const std::string& path) {
    std::string text;
    engine::FileUtils::read_file(path, text, engine::FileKind::Script);
    return text;
}

class MonkeyChecks : public ::testing::TestWithParam<PlantedFault> {};

TEST_P(MonkeyChecks, CatchAndShrinkAPlantedFault) {
    const PlantedFault& fault = GetParam();
    MonkeyOptions options;
    options.seed = 7;
    options.events = 300;
    options.before_command = fault.hook;
    const reliability::IsolatedRun run = reliability::run_isolated(options, nullptr, true);
    ASSERT_EQ(run.failure.kind, fault.kind) << run.failure.message;
    if (std::string(fault.kind).empty()) {
        EXPECT_EQ(run.stats.events, options.events);
        return;
    }
    ASSERT_GE(run.failure.command, 0);
    ASSERT_LT(static_cast<std::size_t>(run.failure.command), run.commands.size());

    // A small budget keeps this cheap under the sanitizers; the tools
    // shrink with a larger one.
    int attempts = 0;
    const Commands shortest = reliability::shrink(options, run.commands, run.failure,
                                                  reliability::ShrinkLimits{40, 20.0}, &attempts);
    EXPECT_LE(shortest.size(), run.commands.size() / 2)
        << "from " << run.commands.size() << " commands in " << attempts << " replays:\n"
        << reliability::format_script(shortest, "");
    std::printf("%s: %zu commands shrunk to %zu in %d replays\n", fault.name, run.commands.size(),
                shortest.size(), attempts);
    // The written script reads back as the same commands and still fails.
    Commands read_back;
    std::string error;
    ASSERT_TRUE(desktop::parse_script(reliability::format_script(shortest, "shrunk\nscript"),
                                      read_back, error))
        << error;
    const reliability::IsolatedRun again = reliability::run_isolated(options, &read_back, true);
    EXPECT_EQ(again.failure.kind, fault.kind);
}

INSTANTIATE_TEST_SUITE_P(Planted, MonkeyChecks, ::testing::ValuesIn(kFaults),
                         [](const ::testing::TestParamInfo<PlantedFault>& p) {
                             return std::string(p.param.name);
                         });

// What the player watches besides the scene: a run that never ends is killed
// at its deadline, growing memory and growing textures stop a run at their
// bounds. Each names the command during which it happened.
struct Watchdog {
    const char* name;
    const char* kind;
    const char* message;  // part of the failure's message
    std::function<void(MonkeyOptions&)> setup;
    std::function<void(const desktop::ScriptCommand&, const std::string&)> hook;
};

void PrintTo(const Watchdog& w, std::ostream* os) { *os << w.name; }

const Watchdog kWatchdogs[] = {
    {"HangOnBackInTheHub", "hang", "no end after 5 s",
     [](MonkeyOptions& o) { o.deadline_seconds = 5.0; },
     [](const desktop::ScriptCommand& c, const std::string& screen) {
         if (c.kind != desktop::ScriptCommand::Back || screen != "level_screen") return;
         for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
     }},
    {"MemoryKeptOnEveryCommandInTheMenu", "memory", "resident memory reached",
     [](MonkeyOptions& o) { o.max_rss_mb = (reliability::resident_bytes() >> 20) + 200; },
     [](const desktop::ScriptCommand&, const std::string& screen) {
         static std::vector<std::unique_ptr<char[]>> kept;
         if (screen != "HelloWorld") return;
         constexpr std::size_t kChunk = 8u << 20;
         kept.emplace_back(new char[kChunk]);
         std::memset(kept.back().get(), 1, kChunk);  // resident, not just reserved
     }},
    {"TexturesAddedOnEveryCommandInTheMenu", "textures", "textures alive", [](MonkeyOptions&) {},
     [](const desktop::ScriptCommand&, const std::string& screen) {
         static int n = 0;
         if (screen != "HelloWorld") return;
         engine::Image img;
         img.width = img.height = 2;
         img.pixels.assign(16, 255);
         for (int i = 0; i < 20; ++i)
             engine::TextureCache::instance().add_texture("planted:" + std::to_string(n++), img);
     }},
};

class MonkeyWatchdogs : public ::testing::TestWithParam<Watchdog> {};

TEST_P(MonkeyWatchdogs, StopARunThatGoesWrongOutsideTheScene) {
    const Watchdog& w = GetParam();
    MonkeyOptions options;
    options.seed = 7;
    options.events = 300;
    w.setup(options);
    options.before_command = w.hook;
    const reliability::IsolatedRun run = reliability::run_isolated(options, nullptr, true);
    ASSERT_EQ(run.failure.kind, w.kind) << run.failure.message;
    EXPECT_NE(run.failure.message.find(w.message), std::string::npos) << run.failure.message;
    ASSERT_GE(run.failure.command, 0);
    ASSERT_LT(static_cast<std::size_t>(run.failure.command), run.commands.size());
    if (std::string(w.kind) == "hang") {
        EXPECT_EQ(run.commands[static_cast<std::size_t>(run.failure.command)].kind,
                  desktop::ScriptCommand::Back);
        EXPECT_LT(run.stats.wall_seconds, 1e-9);  // killed: no report from the child
    }
}

INSTANTIATE_TEST_SUITE_P(Planted, MonkeyWatchdogs, ::testing::ValuesIn(kWatchdogs),
                         [](const ::testing::TestParamInfo<Watchdog>& p) {
                             return std::string(p.param.name);
                         });

// A screen that can never be left fails a run as "coverage", in the tools
// as in CI: here the hub takes no touch at all, so no activity is reached,
// and the whole run is written out (a coverage failure cannot be shrunk).
TEST(MonkeyCoverage, AScreenThatCannotBeLeftFailsTheRun) {
    MonkeyOptions options;
    options.seed = 7;
    options.events = 1000;
    // The screens the clean run reaches are required; the hub and some
    // activity among them.
    const reliability::IsolatedRun clean = reliability::run_isolated(options, nullptr, true);
    ASSERT_FALSE(clean.failure.failed()) << clean.failure.message;
    for (const std::string& screen : reliability::all_screens())
        if (clean.stats.screens.count(screen) != 0) options.required_screens.push_back(screen);
    ASSERT_EQ(clean.stats.screens.count("level_screen"), 1u);
    ASSERT_GE(options.required_screens.size(), 4u) << "loading screen, menu, hub and an activity";
    reliability::MonkeyStats stats;
    std::string script;
    // The planted failure's script goes to a folder of its own, not among
    // real findings.
    std::string dir = (std::filesystem::temp_directory_path() / "lumetta-coverage-XXXXXX").string();
    ASSERT_NE(::mkdtemp(dir.data()), nullptr);
    options.before_command = [](const desktop::ScriptCommand&, const std::string& screen) {
        if (screen != "level_screen") return;
        std::function<void(engine::Node*)> off = [&off](engine::Node* n) {
            for (const auto& l : n->touch_listeners()) l->enabled = false;
            for (const auto& c : n->children()) off(c.get());
        };
        off(running_scene());
    };
    const auto failure = reliability::run_seed(options, dir, stats, script);
    std::string text = read_script(script);
    std::filesystem::remove_all(dir);
    ASSERT_EQ(failure.kind, "coverage") << failure.message;
    EXPECT_NE(failure.message.find("never reached " + options.required_screens[3]),
              std::string::npos)
        << failure.message;
    EXPECT_EQ(failure.message.find("level_screen"), std::string::npos) << failure.message;
    Commands written;
    std::string error;
    ASSERT_TRUE(desktop::parse_script(text, written, error)) << error;
    EXPECT_GT(written.size(), 1000u);
}

// The harness keeps only the newest of what it records, however long the
// run: its own recording never passes for the game's memory growing.
TEST(MonkeyRecording, TheHarnessKeepsOnlyTheNewestOfWhatItRecords) {
    MonkeyOptions options;
    options.seed = 3;
    options.events = 2000;
    options.recording_cap = 50;
    std::size_t most_lines = 0, most_sounds = 0;
    options.before_command = [&](const desktop::ScriptCommand&, const std::string&) {
        most_lines = std::max(most_lines, engine::Trace::instance().captured().size());
        if (auto* audio = engine::Audio::instance().recorder())
            most_sounds = std::max(most_sounds, audio->calls().size());
    };
    reliability::MonkeyStats stats;
    ASSERT_FALSE(reliability::run_in_process(options, nullptr, stats).failed());
    EXPECT_GE(most_lines, options.recording_cap);  // the cap was reached
    EXPECT_LT(most_lines, 2 * options.recording_cap);
    EXPECT_GE(most_sounds, options.recording_cap);
    EXPECT_LT(most_sounds, 2 * options.recording_cap);
}

TEST(MonkeyScript, AGeneratedRunReadsBackExactlyAndReplaysTheSameWay) {
    MonkeyOptions options;
    options.seed = 11;
    options.events = 300;
    Commands generated;
    reliability::MonkeyStats first;
    ASSERT_FALSE(reliability::run_in_process(
                     options, nullptr, first,
                     [&generated](const desktop::ScriptCommand& c) { generated.push_back(c); })
                     .failed());
    Commands read_back;
    std::string error;
    ASSERT_TRUE(
        desktop::parse_script(reliability::format_script(generated, "seed 11"), read_back, error))
        << error;
    ASSERT_EQ(read_back.size(), generated.size());
    for (std::size_t i = 0; i < generated.size(); ++i) {
        const auto &a = generated[i], &b = read_back[i];
        ASSERT_TRUE(a.kind == b.kind && a.finger == b.finger && a.from == b.from && a.to == b.to &&
                    a.steps == b.steps &&
                    std::llround(a.seconds * 60) == std::llround(b.seconds * 60))
            << "command " << i << ": " << reliability::format_command(a) << " vs "
            << reliability::format_command(b);
    }
    // Among the events: touches the system cancels, a second finger, trips
    // to the background.
    auto has = [&generated](auto pred) {
        return std::any_of(generated.begin(), generated.end(), pred);
    };
    EXPECT_TRUE(has(
        [](const desktop::ScriptCommand& c) { return c.kind == desktop::ScriptCommand::Cancel; }));
    EXPECT_TRUE(has([](const desktop::ScriptCommand& c) { return c.finger == 1; }));
    EXPECT_TRUE(has([](const desktop::ScriptCommand& c) {
        return c.kind == desktop::ScriptCommand::Background;
    }));
    reliability::MonkeyStats replayed;
    ASSERT_FALSE(reliability::run_in_process(options, &read_back, replayed).failed());
    EXPECT_EQ(replayed.frames, first.frames);
    EXPECT_EQ(replayed.screens, first.screens);
    EXPECT_GE(first.screens.size(), 3u);  // launch, menu and hub at least
}

// The soak judges growth once memory has settled: what fills up early
// (caches, the allocator's heaps) and then stays is no leak, a steady climb
// over the second half is, and the noise of a healthy run is neither.
TEST(SoakJudgement, GrowthIsTheTrendOverTheSecondHalfOfTheRun) {
    struct Case {
        const char* what;
        std::function<double(double)> mib;  // resident memory after x switches
        bool passes;
    };
    std::uint32_t noise = 5;
    auto jitter = [&noise] {
        noise = noise * 1664525u + 1013904223u;
        return double(noise >> 8) / double(1u << 24) - 0.5;  // -0.5 .. 0.5 MiB
    };
    const Case cases[] = {
        {"settles by a thousand switches",
         [](double x) { return 80 + 14.3 * (1 - std::exp(-x / 250)); }, true},
        {"flat with noise", [&](double) { return 95 + jitter(); }, true},
        {"a leak of 4 MiB in 10,000 switches", [](double x) { return 95 + 0.0004 * x; }, false},
        {"settles, then leaks",
         [](double x) { return 80 + 14.3 * (1 - std::exp(-x / 250)) + 0.0003 * x; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::pair<double, double>> samples;
        for (double x = 100; x <= 10000; x += 100) samples.emplace_back(x, c.mib(x));
        const double growth = reliability::settled_growth_mib(samples);
        EXPECT_EQ(growth <= 1.0, c.passes) << growth;
    }
    EXPECT_EQ(reliability::settled_growth_mib({{100, 1}, {200, 50}}), 0.0);  // too few to tell
}

}  // namespace
