// The committed makeover script (scripts/makeover.script): played through
// the real lumetta-glowup headless, read back from its trace and the saved
// picture; and played in-process, where each scene can be looked at before
// every input.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "app/GameInfo.h"
#include "app/GameLayer.h"
#include "app/GameState.h"
#include "engine/FileUtils.h"
#include "engine/HeadlessView.h"
#include "engine/SettingsStore.h"
#include "engine/Texture.h"
#include "engine/View.h"
#include "scenes/care/CareScene.h"
#include "scenes/front/Loading_Screen.h"
#include "scenes/front/SettingsPanel.h"
#include "scenes/photo/photo_view_playarea.h"
#include "tests/end_to_end/e2e_support.h"
#include "tests/support/GameHarness.h"

namespace {

/// The makeover's flow: every scene switch and host call, in order.
const std::vector<std::string> kMakeoverFlow = {
    "scene Loading_Screen",
    "host extiDialog",  // the back key on the loading screen
    "host showChartboost_FULLAD",
    "scene HelloWorld",
    "host showChartboost_FULLAD",
    "scene HelloWorld",  // rebuilt by the language choice
    "host showFullAd",
    "scene level_screen",
    "scene spa_screen_playarea",
    "host showFullAd",
    "scene level_screen",
    "scene Hair_Spa_Screen_Playarea",
    "host AppLovin_FullAd",  // after the towel stage
    "host showFullAd",
    "scene level_screen",
    "scene Nail_Spa_Playarea",
    "host AppLovin_FullAd",  // after the towel stage
    "host showFullAd",
    "scene level_screen",
    "scene Makeup_screen_playarea",
    "host showFullAd",
    "scene level_screen",
    "scene Dressup_playarea",
    "host showFullAd",
    "scene level_screen",
    "scene photo_view_playarea",
    "host AppLovin_FullAd",  // the camera
    "host shareFb",
    "host shareTwitter",
    "host showFullAd",
    "scene level_screen",
};

struct Picture {
    engine::Image image;
    const std::uint8_t* at(int x, int row) const {
        return &image.pixels[(std::size_t(row) * std::size_t(image.width) + std::size_t(x)) * 4];
    }
};

int colour_distance(const std::uint8_t* a, const std::uint8_t* b) {
    return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}

/// How well `item` (an art file drawn at `scale`, centred on the design
/// point `centre`) shows in the picture: the share of its fully opaque
/// pixels whose colour the picture has within a pixel of where it lands.
double match(const Picture& pic, const std::string& item, float centre_x, float centre_y,
             int scale_down) {
    const engine::Image art =
        engine::Image::load_file(testing_support::art_pack_dir() + "/" + item);
    if (art.empty()) return -1;
    // The item as drawn: each output pixel the mean of a block (scale 1/k).
    const int k = scale_down;
    const int w = art.width / k, h = art.height / k;
    const int left = int(std::lround(centre_x - float(w) / 2.0f));
    const int top = int(std::lround(1024.0f - centre_y - float(h) / 2.0f));
    int opaque = 0, matched = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            int sum[4] = {0, 0, 0, 0};
            for (int dy = 0; dy < k; ++dy)
                for (int dx = 0; dx < k; ++dx)
                    for (int c = 0; c < 4; ++c)
                        sum[c] += art.pixels[(std::size_t(y * k + dy) * std::size_t(art.width) +
                                              std::size_t(x * k + dx)) *
                                                 4 +
                                             std::size_t(c)];
            if (sum[3] < 255 * k * k) continue;  // edges mix with what lies below
            const std::uint8_t colour[3] = {std::uint8_t(sum[0] / (k * k)),
                                            std::uint8_t(sum[1] / (k * k)),
                                            std::uint8_t(sum[2] / (k * k))};
            ++opaque;
            bool found = false;
            for (int oy = -1; oy <= 1 && !found; ++oy) {
                for (int ox = -1; ox <= 1 && !found; ++ox) {
                    const int px = left + x + ox, py = top + y + oy;
                    if (px < 0 || py < 0 || px >= pic.image.width || py >= pic.image.height)
                        continue;
                    found = colour_distance(pic.at(px, py), colour) <= 24;
                }
            }
            if (found) ++matched;
        }
    }
    return opaque > 0 ? double(matched) / double(opaque) : -1;
}

/// The item of `pattern` (1 to 10) that the picture shows best.
int best_item(const Picture& pic, const char* pattern, float x, float y, int scale_down,
              double* best_score) {
    int best = 0;
    double score = -1;
    for (int n = 1; n <= 10; ++n) {
        const double s = match(pic, lumetta::numbered(pattern, n), x, y, scale_down);
        if (s > score) {
            score = s;
            best = n;
        }
    }
    *best_score = score;
    return best;
}

/// The PNG's colour type (6: RGBA) from its header.
int png_colour_type(const std::string& path) {
    const std::string bytes = e2e::read_text(path);
    if (bytes.size() < 26 || bytes.compare(1, 3, "PNG") != 0) return -1;
    return static_cast<unsigned char>(bytes[25]);
}

TEST(MakeoverScript, PlaysTheWholeGameThroughThePlayer) {
    e2e::TempDir dir;
    ASSERT_FALSE(dir.path().empty());
    // The committed script, with a screenshot where the photo view is ready
    // for its picture.
    std::string script = e2e::read_text(LUMETTA_MAKEOVER_SCRIPT);
    const std::string marker = "# @shot photo\n";
    const auto at = script.find(marker);
    ASSERT_NE(at, std::string::npos) << "the script marks the photo view";
    script.replace(at, marker.size(), "shot photo.png\n");
    std::ofstream(dir / "makeover.script") << script;

    ASSERT_EQ(
        e2e::run_player(dir, "--headless --script '" + (dir / "makeover.script") + "' --shots '" +
                                 dir.path() + "' --trace '" + (dir / "trace.jsonl") + "'"),
        0)
        << e2e::read_text(dir / "err.txt");
    const auto trace = e2e::parse_trace(e2e::read_text(dir / "trace.jsonl"));
    EXPECT_EQ(e2e::flow(trace), kMakeoverFlow);
    // The real pack's screens fit in the budget on decoded images.
    EXPECT_EQ(e2e::read_text(dir / "err.txt").find("image budget"), std::string::npos)
        << e2e::read_text(dir / "err.txt");

    // The language choice is stored, once, and kept in the settings file.
    int language_writes = 0;
    bool picture_saved = false;
    for (const auto& e : trace) {
        if (e.type() == "setting" && e.field("key") == "set_language") {
            ++language_writes;
            EXPECT_EQ(e.field("value"), "4");
        }
        if (e.type() == "picture") {
            EXPECT_EQ(e.field("file"), "Image_Save.png");
            picture_saved = e.field("ok") == "true";
        }
    }
    EXPECT_EQ(language_writes, 1);
    EXPECT_TRUE(picture_saved);
    {
        lumetta::introduce_to_engine();  // read the game's settings file as the game does
        engine::FileUtils::instance().set_writable_path(dir / "data");
        engine::SettingsStore::reset_instance();
        engine::SettingsStore* store = engine::SettingsStore::instance();
        ASSERT_NE(store, nullptr);
        EXPECT_EQ(store->get_integer("set_language", 0), 4);
        engine::SettingsStore::reset_instance();
        engine::FileUtils::instance().set_writable_path("");
    }

    // The saved picture: 768 x 1024 with alpha, showing dress 3 and lips 4.
    const std::string saved = dir / "data/Image_Save.png";
    EXPECT_EQ(png_colour_type(saved), 6);
    Picture pic{engine::Image::load_file(saved)};
    ASSERT_EQ(pic.image.width, 768);
    ASSERT_EQ(pic.image.height, 1024);
    double score = 0;
    EXPECT_EQ(best_item(pic, "Dress %d_Use.png", 397.976654f, 451.100067f, 1, &score), 3);
    EXPECT_GT(score, 0.6) << "dress 3 shows only in part";
    EXPECT_EQ(best_item(pic, "Lips %d_Use.png", 395.979919f, 878.398193f, 4, &score), 4);
    EXPECT_GT(score, 0.6) << "lips 4 show only in part";

    // Away from the controls the picture is what the photo view showed.
    Picture shown{engine::Image::load_file(dir / "photo.png")};
    ASSERT_EQ(shown.image.width, 768);
    ASSERT_EQ(shown.image.height, 1024);
    int differing = 0, compared = 0;
    for (int row = 100; row < 1024 - 60; ++row) {      // under the video button, over the shoes
        for (int x = 200; x < 640; ++x, ++compared) {  // right of the camera and background buttons
            if (colour_distance(pic.at(x, row), shown.at(x, row)) > 6) ++differing;
        }
    }
    EXPECT_LT(differing, compared / 100) << differing << " of " << compared << " pixels differ";
}

// A replay is the same run every time: ten runs of the makeover at once
// (each with its own data folder, so that they compete for the machine as
// runs on a busy machine do) write one and the same trace, byte for byte,
// whatever the sound card's clock or the picture's save thread did meanwhile.
TEST(MakeoverScript, TenRunsAtOnceWriteOneTrace) {
    e2e::TempDir dir;
    ASSERT_FALSE(dir.path().empty());
    constexpr int kRuns = 10;
    std::string cmd;
    for (int i = 0; i < kRuns; ++i) {
        const std::string n = std::to_string(i);
        cmd += "SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy '" + std::string(LUMETTA_GLOWUP_EXE) +
               "' --assets '" + testing_support::art_pack_dir() + "' --data-dir '" +
               (dir / ("data" + n)) + "' --headless --script '" + LUMETTA_MAKEOVER_SCRIPT +
               "' --trace '" + (dir / ("trace" + n + ".jsonl")) + "' 2> '" +
               (dir / ("err" + n + ".txt")) + "' || echo " + n + " >> '" + (dir / "failed.txt") +
               "' &\n";
    }
    cmd += "wait\n";
    std::ofstream(dir / "runs.sh") << cmd;
    ASSERT_EQ(std::system(("sh '" + (dir / "runs.sh") + "'").c_str()), 0);
    ASSERT_EQ(e2e::read_text(dir / "failed.txt"), "") << e2e::read_text(dir / "err0.txt");
    const std::string first = e2e::read_text(dir / "trace0.jsonl");
    ASSERT_EQ(e2e::flow(e2e::parse_trace(first)), kMakeoverFlow);
    for (int i = 1; i < kRuns; ++i) {
        const std::string other = e2e::read_text(dir / ("trace" + std::to_string(i) + ".jsonl"));
        if (other == first) continue;
        // Name the first line that differs.
        const auto a = e2e::parse_trace(first), b = e2e::parse_trace(other);
        std::size_t k = 0;
        while (k < a.size() && k < b.size() && a[k].line == b[k].line) ++k;
        ADD_FAILURE() << "run " << i << " differs from run 0 at line " << k + 1 << ":\n  "
                      << (k < a.size() ? a[k].line : "(end)") << "\n  "
                      << (k < b.size() ? b[k].line : "(end)");
    }
}

/// The last state of each care scene before the input that left it.
struct CareEnd {
    int stage = 0;
    int stages = 0;
    bool menu_open = false;
};

TEST(MakeoverScript, PlaysEveryCareSpaToItsEndAndCarriesTheLook) {
    testing_support::GameHarness h;
    const auto commands = e2e::load_script(LUMETTA_MAKEOVER_SCRIPT);
    ASSERT_FALSE(commands.empty());
    // A player's taps land on the screen.
    for (const auto& c : commands) {
        if (c.kind == desktop::ScriptCommand::Tap || c.kind == desktop::ScriptCommand::Down) {
            EXPECT_TRUE(c.from.x >= 0 && c.from.x <= 768 && c.from.y >= 0 && c.from.y <= 1024)
                << "line " << c.line << " touches (" << c.from.x << ", " << c.from.y << ")";
        }
    }

    std::map<std::string, CareEnd> care;
    std::string photo_dress, photo_lips;
    e2e::DirectorHost host;
    host.on_input = [&] {
        engine::Scene* s = engine::Director::instance().running_scene();
        if (s == nullptr || s->children().empty()) return;
        engine::Node* screen = s->children().front().get();
        if (auto* c = dynamic_cast<lumetta::CareScene*>(screen)) {
            care[c->class_name()] = {
                c->tool_needto_use, c->stage_count(),
                c->settings_overlay != nullptr && c->settings_overlay->panel_open};
        }
        if (auto* p = dynamic_cast<photo_view_playarea*>(screen)) {
            photo_dress = p->dress->texture_file();
            photo_lips = p->lips->texture_file();
        }
    };
    h.run_at_once(Loading_Screen::createScene());  // the script times the game from its start
    e2e::play(commands, host);

    ASSERT_EQ(care.size(), 3u);
    for (const auto& [name, end] : care) {
        SCOPED_TRACE(name);
        EXPECT_EQ(end.stage, end.stages + 1)
            << "left at stage " << end.stage << " of " << end.stages;
    }
    // The hair and nail spas open the overlay's menu at their end; the script
    // leaves them by its menu button.
    EXPECT_TRUE(care["Hair_Spa_Screen_Playarea"].menu_open);
    EXPECT_TRUE(care["Nail_Spa_Playarea"].menu_open);

    EXPECT_EQ(lumetta::lips_count, 4);
    EXPECT_EQ(lumetta::pass_lips_count, 4);
    EXPECT_EQ(lumetta::dress_count, 3);
    EXPECT_EQ(lumetta::pass_dress_count, 3);
    EXPECT_EQ(photo_dress, "Dress 3_Use.png");
    EXPECT_EQ(photo_lips, "Lips 4_Use.png");
    EXPECT_EQ(h.screen_name(), "level_screen");
}

}  // namespace

namespace {

// Drawn only when it changes, as a window draws: whenever a frame of the
// whole makeover is not drawn, or drawn only where it changed, the picture
// on screen is the one a fresh draw of the whole frame gives (a change the
// skip missed, or an area left out, would stay on screen otherwise).
// At the design size (headless) and at the window's first size, where every
// picture is scaled.
struct ViewSize {
    const char* name;
    engine::Size size;
};

void PrintTo(const ViewSize& v, std::ostream* os) {
    *os << v.name << int(v.size.width) << "x" << int(v.size.height);
}

class FramesDrawnWhenTheyChange : public ::testing::TestWithParam<ViewSize> {};

TEST_P(FramesDrawnWhenTheyChange, AFrameNotDrawnOrDrawnInPartLooksLikeTheWholeFrame) {
    testing_support::GameHarness h({.render = true});
    auto& d = engine::Director::instance();
    const engine::Size size = GetParam().size;
    d.set_view(engine::HeadlessView::create("test", int(size.width), int(size.height)));
    d.view()->set_design_resolution(768, 1024, engine::ResolutionPolicy::ExactFit);
    d.set_draw_only_changes(true);
    const auto commands = e2e::load_script(LUMETTA_MAKEOVER_SCRIPT);
    ASSERT_FALSE(commands.empty());
    h.run_at_once(Loading_Screen::createScene());
    desktop::ScriptRunner runner(commands, d.animation_interval());
    e2e::DirectorHost host;
    int skipped = 0, in_part = 0, checked = 0, wrong = 0;
    // The care spas' sparkles change every frame: drawing them would only
    // make the test slow. The other screens are drawn as a window draws them.
    auto drawn_here = [&] {
        engine::Scene* s = d.running_scene();
        return s == nullptr || s->children().empty() ||
               dynamic_cast<lumetta::CareScene*>(s->children().front().get()) == nullptr;
    };
    while (runner.run_until_frame(host)) {
        d.set_draw_every_frame(drawn_here());
        const std::uint64_t before = d.frames_presented(), parts = d.frames_presented_in_part();
        d.step_frame();
        if (!d.draws_every_frame()) continue;
        const bool skip = d.frames_presented() == before;
        const bool part = d.frames_presented_in_part() != parts;
        if (!skip && !part) continue;
        // Every third of each kind (the others are much the same).
        if ((skip ? skipped++ : in_part++) % 3 != 0) continue;
        const engine::Image on_screen = d.view()->read_frame();
        d.draw_frame();
        const engine::Image fresh = d.view()->read_frame();
        ++checked;
        if (on_screen.pixels != fresh.pixels && wrong++ < 5) {
            ADD_FAILURE() << "frame " << d.frame_count() << " (t = " << d.elapsed() << " s) was "
                          << (skip ? "not drawn" : "drawn in part")
                          << " but differs from a fresh draw";
        }
    }
    EXPECT_EQ(wrong, 0);
    // The makeover waits on still screens often enough for this to mean something.
    EXPECT_GT(skipped, 300) << "frames drawn " << d.frames_presented() << " of " << d.frame_count();
    EXPECT_GT(in_part, 300);
    EXPECT_GT(checked, 200);
}

INSTANTIATE_TEST_SUITE_P(MakeoverScript, FramesDrawnWhenTheyChange,
                         ::testing::Values(ViewSize{"Design", {768, 1024}},
                                           ViewSize{"FirstWindow", {576, 768}}));

}  // namespace
