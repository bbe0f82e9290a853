// Front-end speed: building the main menu and the hub with a warm texture
// cache, the launch sequence up to the first rendered frame, and the whole
// desktop player process from exec to its first headless frame.

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/AdmobHelper.h"
#include "app/GameState.h"
#include "bench/BenchSupport.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/SettingsStore.h"
#include "engine/TextureCache.h"
#include "scenes/front/HelloWorld.h"
#include "scenes/front/level_screen.h"
#include "start/AppDelegate.h"

extern char** environ;

namespace {

using bench_support::art_dir;
using bench_support::temp_data_dir;

void prepare() {
    engine::Director::instance().reset();
    engine::Audio::instance().reset();
    engine::FileUtils::instance().set_asset_dirs({art_dir()});
    engine::FileUtils::instance().set_writable_path(temp_data_dir());
    engine::SettingsStore::reset_instance();
    lumetta::reset_game_state();
    lumetta::set_host_backend(nullptr);
}

template <class Screen>
void build_screen(benchmark::State& state) {
    prepare();
    { auto warm = Screen::createScene(); }  // decode every image once
    for (auto _ : state) {
        auto scene = Screen::createScene();
        benchmark::DoNotOptimize(scene.get());
        state.PauseTiming();
        scene.reset();
        lumetta::host_recorder()->clear();
        engine::Audio::instance().reset();
        state.ResumeTiming();
    }
}

void BM_BuildMainMenuWarm(benchmark::State& state) { build_screen<HelloWorld>(state); }
void BM_BuildHubWarm(benchmark::State& state) { build_screen<level_screen>(state); }

// In process: launch sequence (view, audio, settings, loading screen) and the
// first frame drawn by the headless renderer, with a cold texture cache.
void BM_LaunchToFirstFrameInProcess(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        prepare();
        engine::TextureCache::instance().clear();
        state.ResumeTiming();
        lumetta::AppDelegate app;
        app.did_finish_launching();
        engine::Director::instance().step_frame();
    }
    prepare();
}

std::string player_path() {
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return (self.parent_path().parent_path() / "platform/desktop/lumetta-glowup").string();
}

// The whole player process: exec, start-up, the first headless frame, exit.
void BM_ProcessStartToFirstFrame(benchmark::State& state) {
    const std::string player = player_path();
    if (!std::filesystem::exists(player)) {
        state.SkipWithError("lumetta-glowup not built");
        return;
    }
    const std::string data = temp_data_dir() + "/player";
    std::filesystem::create_directories(data);
    const std::string assets = art_dir();
    std::string a0 = player, a1 = "--headless", a2 = "--seconds", a3 = "0.0167", a4 = "--data-dir",
                a5 = data, a6 = "--assets", a7 = assets;
    char* argv[] = {a0.data(), a1.data(), a2.data(), a3.data(), a4.data(),
                    a5.data(), a6.data(), a7.data(), nullptr};
    for (auto _ : state) {
        pid_t pid = 0;
        if (posix_spawn(&pid, player.c_str(), nullptr, nullptr, argv, environ) != 0) {
            state.SkipWithError("cannot start lumetta-glowup");
            return;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("lumetta-glowup failed");
            return;
        }
    }
}

}  // namespace

BENCHMARK(BM_BuildMainMenuWarm)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildHubWarm)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LaunchToFirstFrameInProcess)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProcessStartToFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
