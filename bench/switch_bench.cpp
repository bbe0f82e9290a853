// Scene switches: the frame that builds a screen and draws it first, headless
// at 768 x 1024, with its images decoded on the spot (a cold cache) and with
// them decoded and uploaded ahead, as the wait before the switch does. The
// counters say how many images the switch still decoded itself and how many
// decoded bytes the cache holds on the CPU side afterwards.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/AdmobHelper.h"
#include "app/GameInfo.h"
#include "app/GameLayer.h"
#include "app/GameState.h"
#include "bench/BenchSupport.h"
#include "engine/Audio.h"
#include "engine/Device.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/HeadlessView.h"
#include "engine/Layer.h"
#include "engine/SettingsStore.h"
#include "engine/TextureCache.h"
#include "scenes/care/spa_screen_playarea.h"
#include "scenes/front/HelloWorld.h"
#include "scenes/photo/photo_view_playarea.h"
#include "scenes/styling/Dressup_playarea.h"
#include "scenes/styling/Makeup_screen_playarea.h"

namespace {

using bench_support::art_dir;
using bench_support::temp_data_dir;

// A fresh player in front of an empty screen, nothing cached.
void start_over() {
    auto& d = engine::Director::instance();
    d.reset();
    lumetta::introduce_to_engine();
    engine::Audio::instance().reset();
    auto& files = engine::FileUtils::instance();
    files.set_asset_dirs({art_dir()});
    files.set_writable_path(temp_data_dir());
    engine::device::set_language_code("en");
    engine::SettingsStore::reset_instance();
    lumetta::reset_game_state();
    lumetta::set_host_backend(nullptr);
    engine::TextureCache::instance().clear();
    d.set_view(engine::HeadlessView::create("bench", 768, 1024));
    d.run_with_scene(engine::Scene::create());
    d.step_frame();
}

template <class Screen>
void switch_to_screen(benchmark::State& state, bool ahead) {
    auto& d = engine::Director::instance();
    auto& cache = engine::TextureCache::instance();
    std::size_t on_the_spot = 0;
    std::size_t resident = 0;
    for (auto _ : state) {
        state.PauseTiming();
        start_over();
        if (ahead) {
            lumetta::preload_screen<Screen>();
            cache.finish_preloads();
            cache.upload_ahead(d.renderer(), SIZE_MAX);
        }
        const std::size_t before = cache.unasked_decodes();
        state.ResumeTiming();
        d.replace_scene(Screen::createScene());
        d.step_frame();
        state.PauseTiming();
        on_the_spot = cache.unasked_decodes() - before;
        resident = cache.resident_bytes();
        state.ResumeTiming();
    }
    state.counters["decoded_on_the_spot"] = double(on_the_spot);
    state.counters["resident_MiB"] = double(resident) / (1024.0 * 1024.0);
    start_over();
    d.reset();
    cache.clear();
}

void BM_SwitchToMenu(benchmark::State& s, bool ahead) { switch_to_screen<HelloWorld>(s, ahead); }
void BM_SwitchToFaceSpa(benchmark::State& s, bool ahead) {
    switch_to_screen<spa_screen_playarea>(s, ahead);
}
void BM_SwitchToMakeup(benchmark::State& s, bool ahead) {
    switch_to_screen<Makeup_screen_playarea>(s, ahead);
}
void BM_SwitchToWardrobe(benchmark::State& s, bool ahead) {
    switch_to_screen<Dressup_playarea>(s, ahead);
}
void BM_SwitchToPhotoView(benchmark::State& s, bool ahead) {
    switch_to_screen<photo_view_playarea>(s, ahead);
}

double min_of(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }
double max_of(const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); }

}  // namespace

// Run with --benchmark_repetitions=N for the min / median / max of N rounds.
#define LG_SWITCH(fn, name, ahead)         \
    BENCHMARK_CAPTURE(fn, name, ahead)     \
        ->Unit(benchmark::kMillisecond)    \
        ->Iterations(10)                   \
        ->ComputeStatistics("min", min_of) \
        ->ComputeStatistics("max", max_of)

LG_SWITCH(BM_SwitchToMenu, on_the_spot, false);
LG_SWITCH(BM_SwitchToMenu, decoded_ahead, true);
LG_SWITCH(BM_SwitchToFaceSpa, on_the_spot, false);
LG_SWITCH(BM_SwitchToFaceSpa, decoded_ahead, true);
LG_SWITCH(BM_SwitchToMakeup, on_the_spot, false);
LG_SWITCH(BM_SwitchToMakeup, decoded_ahead, true);
LG_SWITCH(BM_SwitchToWardrobe, on_the_spot, false);
LG_SWITCH(BM_SwitchToWardrobe, decoded_ahead, true);
LG_SWITCH(BM_SwitchToPhotoView, on_the_spot, false);
LG_SWITCH(BM_SwitchToPhotoView, decoded_ahead, true);
