// Per-screen frame figures: what FrameStats makes of the frames it is given,
// and what the director gives it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/FrameStats.h"
#include "engine/HeadlessView.h"
#include "engine/Layer.h"
#include "tests/support/EngineHarness.h"

namespace frame_stats_test {
// Named screens (class_name() drops the namespace).
struct Menu : engine::Layer {};
struct Spa : engine::Layer {};
}  // namespace frame_stats_test

namespace {

using engine::FrameStats;

std::unique_ptr<engine::Scene> scene_with(std::unique_ptr<engine::Layer> screen) {
    auto scene = engine::Scene::create();
    scene->add(std::move(screen));
    return scene;
}

const FrameStats::Screen* find(const std::vector<FrameStats::Screen>& screens,
                               const std::string& scene, const std::string& overlay) {
    for (const auto& s : screens)
        if (s.scene == scene && s.overlay == overlay) return &s;
    return nullptr;
}

TEST(FrameStatsTest, SpreadsBuildsAndOverlaysPerScreen) {
    testing_support::EngineHarness h(
        {.render = false, .strict_assets = false, .use_art_pack = false});
    auto menu = scene_with(std::make_unique<frame_stats_test::Menu>());
    auto again = scene_with(std::make_unique<frame_stats_test::Menu>());
    std::string overlay;
    FrameStats stats;
    stats.set_overlay_namer([&](const engine::Scene&) { return overlay; });

    // 100 frames of 1..100 ms update and 0.5 ms render; the first is the build.
    for (int i = 1; i <= 100; ++i) stats.add_frame(menu.get(), double(i), 0.5, true);
    // A popup opens over it for three frames, two of them not drawn.
    overlay = "language popup";
    stats.add_frame(menu.get(), 7.0, 2.0, true);
    stats.add_frame(menu.get(), 1.0, 0.0, false);
    stats.add_frame(menu.get(), 3.0, 0.0, false);
    // Closed again: the same screen as before, not a new build.
    overlay.clear();
    stats.add_frame(menu.get(), 1.0, 0.5, true);
    // A new menu object is a new build of the same screen.
    stats.add_frame(again.get(), 200.0, 0.5, true);
    stats.add_frame(nullptr, 1000.0, 1000.0, true);  // nothing runs: not counted

    const auto screens = stats.screens();
    ASSERT_EQ(screens.size(), 2u);
    const FrameStats::Screen* m = find(screens, "Menu", "");
    const FrameStats::Screen* p = find(screens, "Menu", "language popup");
    ASSERT_NE(m, nullptr);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(m->frames, 102u);
    EXPECT_EQ(m->drawn, 102u);
    EXPECT_DOUBLE_EQ(m->update_ms.p50, 50.0);  // nearest rank over 1..100, 1 and 200
    EXPECT_DOUBLE_EQ(m->update_ms.p99, 100.0);
    EXPECT_DOUBLE_EQ(m->update_ms.max, 200.0);
    EXPECT_DOUBLE_EQ(m->frame_ms.max, 200.5);
    EXPECT_EQ(m->builds, 2u);
    EXPECT_DOUBLE_EQ(m->build_ms, 200.5);  // the worse of 1.5 and 200.5
    EXPECT_GT(m->rss_peak_mib, 0.0);

    EXPECT_EQ(p->frames, 3u);
    EXPECT_EQ(p->drawn, 1u);  // render figures only from drawn frames
    EXPECT_DOUBLE_EQ(p->render_ms.p50, 2.0);
    EXPECT_DOUBLE_EQ(p->frame_ms.p50, 3.0);  // 9, 1, 3: an undrawn frame costs its update
    EXPECT_EQ(p->builds, 1u);
    EXPECT_DOUBLE_EQ(p->build_ms, 9.0);
}

TEST(FrameStatsTest, WritesOneJsonLinePerScreenWithEscapedNames) {
    testing_support::EngineHarness h(
        {.render = false, .strict_assets = false, .use_art_pack = false});
    auto menu = scene_with(std::make_unique<frame_stats_test::Menu>());
    FrameStats stats;
    stats.set_overlay_namer([](const engine::Scene&) { return std::string("a \"quoted\"\tname"); });
    stats.add_frame(menu.get(), 1.25, 0.5, true);
    const std::string json = stats.json_lines();
    ASSERT_FALSE(json.empty());
    EXPECT_EQ(json.back(), '\n');
    EXPECT_EQ(json.find('\n'), json.size() - 1);  // one screen, one line
    for (const char* part :
         {"{\"scene\":\"Menu\",\"overlay\":\"a \\\"quoted\\\"\\tname\",\"frames\":1,\"drawn\":1,",
          "\"update_ms\":{\"p50\":1.25,\"p99\":1.25,\"max\":1.25}", "\"render_ms\":{\"p50\":0.5,",
          "\"frame_ms\":{\"p50\":1.75,", "\"builds\":1,\"build_ms\":1.75,",
          "\"peak_rss_mib\":", "\"first_present_clock_ms\":"}) {
        EXPECT_NE(json.find(part), std::string::npos) << part << "\n" << json;
    }
}

// However long the game plays, a screen keeps a bounded summary of its
// frames: to the microsecond while the times are few enough, within a bin's
// width after; the worst frame always exactly.
TEST(FrameStatsTest, ASummaryOfAnyLengthOfPlayStaysBoundedAndTrue) {
    auto nearest_rank = [](std::vector<double> v, double p) {
        std::sort(v.begin(), v.end());
        const auto k = static_cast<std::size_t>(std::ceil(p * double(v.size())));
        return v[std::max<std::size_t>(k, 1) - 1];
    };
    std::uint32_t x = 1;
    auto next = [&x] {
        x = x * 1664525u + 1013904223u;
        return x >> 8;
    };
    struct Case {
        std::size_t frames;
        std::uint32_t spread_us;  // times from 0 to this many microseconds
        double tolerance_ms;      // 0: exact
    };
    for (const Case& c : {Case{50000, 1500, 0.0}, Case{2000000, 60000, 0.064}}) {
        SCOPED_TRACE(c.frames);
        FrameStats::Histogram h;
        std::vector<double> times;
        times.reserve(c.frames);
        double worst = 0;
        for (std::size_t i = 0; i < c.frames; ++i) {
            // Mostly short frames, now and then a long one.
            const double ms = i % 97 == 0 ? 40.0 + double(next() % 20000) / 1000.0
                                          : double(next() % c.spread_us) / 1000.0;
            h.add(ms);
            times.push_back(std::round(double(float(ms)) * 1000.0) / 1000.0);
            worst = std::max(worst, double(float(ms)));
        }
        EXPECT_LE(h.bins(), FrameStats::Histogram::kMaxBins);
        EXPECT_EQ(h.count(), c.frames);
        const FrameStats::Spread s = h.spread();
        EXPECT_NEAR(s.p50, nearest_rank(times, 0.50), c.tolerance_ms);
        EXPECT_NEAR(s.p99, nearest_rank(times, 0.99), c.tolerance_ms);
        EXPECT_LE(s.p50, nearest_rank(times, 0.50));  // a bin's lower edge
        EXPECT_EQ(s.max, worst);
    }
}

TEST(FrameStatsTest, TheDirectorTimesFramesItStepsAndDrawsOnlyThose) {
    testing_support::EngineHarness h(
        {.render = false, .strict_assets = false, .use_art_pack = false});
    engine::Director& d = engine::Director::instance();
    d.set_view(engine::HeadlessView::create("stats", 96, 128));
    FrameStats stats;
    d.set_frame_stats(&stats);
    h.run(scene_with(std::make_unique<frame_stats_test::Menu>()));
    h.advance(3.0 / 60.0);
    d.set_draw_every_frame(false);
    h.advance(2.0 / 60.0);
    d.draw_frame();  // a frame drawn outside a step is not one of them
    // A switch from inside a frame: its frame is the new screen's build.
    auto next = scene_with(std::make_unique<frame_stats_test::Spa>());
    d.running_scene()->schedule_once("switch", 0.0f,
                                     [&](float) { d.replace_scene(std::move(next)); });
    h.advance(4.0 / 60.0);
    d.set_frame_stats(nullptr);
    h.advance(1.0);

    const auto screens = stats.screens();
    ASSERT_EQ(screens.size(), 2u);
    EXPECT_EQ(screens[0].scene, "Menu");
    EXPECT_EQ(screens[0].frames, 5u);
    EXPECT_EQ(screens[0].drawn, 3u);
    EXPECT_EQ(screens[1].scene, "Spa");
    EXPECT_EQ(screens[1].frames, 4u);
    EXPECT_EQ(screens[1].drawn, 0u);
    EXPECT_EQ(screens[1].builds, 1u);
    for (const auto& s : screens) EXPECT_GE(s.update_ms.max, 0.0);
}

}  // namespace
