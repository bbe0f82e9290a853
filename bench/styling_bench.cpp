// Styling speed: building the makeup table and the wardrobe (each some 200
// sprites) with a warm texture cache, and one touch through the whole list of
// hit tests of each scene.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/AdmobHelper.h"
#include "app/GameState.h"
#include "bench/BenchSupport.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Layer.h"
#include "engine/SettingsStore.h"
#include "scenes/styling/Dressup_playarea.h"
#include "scenes/styling/Makeup_screen_playarea.h"

namespace {

using bench_support::temp_data_dir;

void prepare() {
    engine::Director::instance().reset();
    engine::Audio::instance().reset();
    engine::FileUtils::instance().set_asset_dirs({LUMETTA_ART_DIR});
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
        engine::Audio::instance().reset();
        state.ResumeTiming();
    }
}

/// A touch on an empty spot of the screen: every hit test runs, none fires.
template <class Screen>
void touch_miss(benchmark::State& state) {
    prepare();
    auto& director = engine::Director::instance();
    director.run_with_scene(Screen::createScene());
    director.advance(lumetta::GameLayer::kSettleSeconds);  // the screen takes touches from here
    for (auto _ : state) {
        director.dispatch_touch(engine::TouchPhase::Began, 1, {400, 40});
        director.dispatch_touch(engine::TouchPhase::Ended, 1, {400, 40});
    }
    director.reset();
}

void BM_BuildMakeupTable(benchmark::State& state) { build_screen<Makeup_screen_playarea>(state); }
void BM_BuildWardrobe(benchmark::State& state) { build_screen<Dressup_playarea>(state); }
void BM_TouchMakeupTable(benchmark::State& state) { touch_miss<Makeup_screen_playarea>(state); }
void BM_TouchWardrobe(benchmark::State& state) { touch_miss<Dressup_playarea>(state); }

}  // namespace

BENCHMARK(BM_BuildMakeupTable)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildWardrobe)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TouchMakeupTable)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TouchWardrobe)->Unit(benchmark::kMicrosecond);
