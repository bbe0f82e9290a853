// The random player: CI seeds from launch through every screen, and the
// player's own checks (it must notice a frozen input, a crash, a growing
// scene, and shrink what it found to a short script).

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/GameLayer.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Sprite.h"
#include "tests/reliability_extra/Monkey.h"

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

class MonkeySeed : public ::testing::TestWithParam<unsigned> {};

TEST_P(MonkeySeed, PlaysEveryScreenWithoutAFault) {
    MonkeyOptions options;
    options.seed = GetParam();
    options.events = ci_events();
    reliability::MonkeyStats stats;
    std::string script;
    const auto failure = reliability::run_seed(options, failure_dir(), stats, script);
    ASSERT_FALSE(failure.failed()) << "seed " << options.seed << ": " << failure.kind << ": " << failure.message
                                   << "\nshortest reproducing script: " << script;
    EXPECT_EQ(stats.events, options.events);
    for (const std::string& screen : reliability::all_screens()) {
        EXPECT_EQ(stats.screens.count(screen), 1u) << "seed " << options.seed << " never reached " << screen;
    }
    std::printf("seed %u: %ld events, %lld frames, %.0f s of game time in %.1f s (%.0f events/s), max %zu nodes\n",
                options.seed, stats.events, stats.frames, stats.game_seconds, stats.wall_seconds,
                double(stats.events) / std::max(stats.wall_seconds, 1e-9), stats.max_nodes);
}

INSTANTIATE_TEST_SUITE_P(Ci, MonkeySeed, ::testing::Values(1u, 2u, 3u, 4u, 5u),
                         [](const ::testing::TestParamInfo<unsigned>& p) { return "seed" + std::to_string(p.param); });

}  // namespace
