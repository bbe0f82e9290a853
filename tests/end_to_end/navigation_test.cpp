// Navigation checked from every scene: the back key and each way out lead
// where the game's navigation table says, and a tap anywhere else on the
// screen leads nowhere.
//
//   start-up          -> loading screen     first scene
//   loading screen    -> main menu          one-shot timer, 10 s
//   main menu         -> activity hub       play button
//   main menu         -> language popup     language button (an overlay)
//   language popup    -> new main menu      a language button
//   activity hub      -> an activity        its tile, 1 s later
//   activity hub      -> main menu          home button, back key
//   any activity      -> activity hub       back key; overlay menu button, 0.5 s later
//   photo view popup  -> activity hub       its menu button
//   loading screen, main menu: the back key asks the host for its exit dialog.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Menu.h"
#include "engine/View.h"
#include "scenes/care/Hair_Spa_Screen_Playarea.h"
#include "scenes/care/Nail_Spa_Playarea.h"
#include "scenes/care/spa_screen_playarea.h"
#include "scenes/front/HelloWorld.h"
#include "scenes/front/LanguageSelection.h"
#include "scenes/front/Loading_Screen.h"
#include "scenes/front/level_screen.h"
#include "scenes/photo/photo_view_playarea.h"
#include "scenes/styling/Dressup_playarea.h"
#include "scenes/styling/Makeup_screen_playarea.h"
#include "start/AppDelegate.h"
#include "tests/support/GameHarness.h"

namespace {

using engine::Node;
using engine::Rect;
using engine::Vec2;
using testing_support::GameHarness;

engine::Scene* running() { return engine::Director::instance().running_scene(); }

/// A node's box in design (world) space.
Rect world_box(const Node* n) {
    const Rect b = n->bounding_box();
    const Node* p = n->parent();
    if (p == nullptr) return b;
    const Vec2 a = p->convert_to_world_space(b.origin);
    const Vec2 c =
        p->convert_to_world_space({b.origin.x + b.size.width, b.origin.y + b.size.height});
    return {std::min(a.x, c.x), std::min(a.y, c.y), std::abs(c.x - a.x), std::abs(c.y - a.y)};
}

Vec2 centre(const Node* n) {
    const Rect r = world_box(n);
    return {r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2};
}

bool near(const Rect& r, Vec2 p, float margin) {
    return p.x >= r.origin.x - margin && p.x <= r.origin.x + r.size.width + margin &&
           p.y >= r.origin.y - margin && p.y <= r.origin.y + r.size.height + margin;
}

/// The one sprite of the running scene showing `file`.
Node* the(GameHarness& h, const std::string& file) {
    Node* n = h.sprite_with_image(file);
    EXPECT_NE(n, nullptr) << "no sprite shows " << file;
    return n;
}

// ---- the ways out -------------------------------------------------------------

TEST(Navigation, StartUpRunsTheLoadingScreenWhichGivesWayToTheMenuAfterTenSeconds) {
    GameHarness h;
    lumetta::AppDelegate app;
    engine::Director::instance().set_view(nullptr);
    ASSERT_TRUE(app.did_finish_launching());
    engine::Director::instance().set_view(nullptr);  // logic only: no frames drawn
    EXPECT_EQ(h.screen_name(), "Loading_Screen");
    h.settle();
    h.back();  // asks for the exit dialog, changes nothing
    EXPECT_EQ(h.host().count("extiDialog"), 1);
    h.advance(10.0 - lumetta::GameLayer::kSettleSeconds - 2.0 / 60.0);
    EXPECT_EQ(h.screen_name(), "Loading_Screen");
    h.advance(2.0 / 60.0);
    EXPECT_EQ(h.screen_name(), "HelloWorld");
}

TEST(Navigation, MainMenuLeadsToTheHubAndThePopupAndItsBackKeyToTheExitDialog) {
    GameHarness h;
    h.run(HelloWorld::createScene());
    h.back();  // the first second: nothing
    EXPECT_EQ(h.host().count("extiDialog"), 0);
    h.advance(1.0);
    engine::Scene* menu = running();
    h.back();
    EXPECT_EQ(h.host().count("extiDialog"), 1);
    EXPECT_EQ(running(), menu);

    const Vec2 lang = centre(the(h, "Multi_Button.png"));
    h.tap(lang.x, lang.y);
    EXPECT_EQ(running(), menu) << "the language popup is an overlay";
    ASSERT_NE(h.layer<HelloWorld>(), nullptr);
    LanguageSelection* popup = nullptr;
    for (Node* n : h.all_nodes())
        if (auto* p = dynamic_cast<LanguageSelection*>(n)) popup = p;
    ASSERT_NE(popup, nullptr);
    h.back();  // the back key still goes to the menu below
    EXPECT_EQ(h.host().count("extiDialog"), 2);
    h.advance(1.0);
    const Vec2 six = centre(popup->language_buttons[5]);
    h.tap(six.x, six.y);
    EXPECT_NE(running(), menu) << "a language button builds a new main menu";
    EXPECT_EQ(h.screen_name(), "HelloWorld");

    h.advance(0.5);
    const Vec2 play = centre(the(h, "Play-Button.png"));
    h.tap(play.x, play.y);
    EXPECT_EQ(h.screen_name(), "level_screen");
}

struct Activity {
    const char* tile;
    const char* scene;
};

TEST(Navigation, EachHubTileOpensItsActivityOneSecondLaterAndHomeAndBackLeadToTheMenu) {
    const Activity activities[] = {
        {"Level-2.png", "spa_screen_playarea"}, {"Level-1.png", "Hair_Spa_Screen_Playarea"},
        {"Level-6.png", "Nail_Spa_Playarea"},   {"Level-3.png", "Makeup_screen_playarea"},
        {"Level-4.png", "Dressup_playarea"},    {"Level-5.png", "photo_view_playarea"},
    };
    GameHarness h;
    for (const Activity& a : activities) {
        SCOPED_TRACE(a.scene);
        h.run(level_screen::createScene());
        const Vec2 p = centre(the(h, a.tile));
        h.tap(p.x, p.y);
        h.advance(1.0 - 2.0 / 60.0);
        EXPECT_EQ(h.screen_name(), "level_screen");
        h.advance(1.0 / 60.0);
        EXPECT_EQ(h.screen_name(), a.scene);
    }
    h.run(level_screen::createScene());
    const Vec2 home = centre(the(h, "Home-Button.png"));
    h.tap(home.x, home.y);
    EXPECT_EQ(h.screen_name(), "HelloWorld");
    h.run(level_screen::createScene());
    h.back();
    EXPECT_EQ(h.screen_name(), "HelloWorld");
}

struct ActivityCase {
    const char* name;
    std::function<std::unique_ptr<engine::Scene>()> make;
};

const std::vector<ActivityCase>& activity_cases() {
    static const std::vector<ActivityCase> cases = {
        {"spa_screen_playarea", [] { return spa_screen_playarea::createScene(); }},
        {"Hair_Spa_Screen_Playarea", [] { return Hair_Spa_Screen_Playarea::createScene(); }},
        {"Nail_Spa_Playarea", [] { return Nail_Spa_Playarea::createScene(); }},
        {"Makeup_screen_playarea", [] { return Makeup_screen_playarea::createScene(); }},
        {"Dressup_playarea", [] { return Dressup_playarea::createScene(); }},
        {"photo_view_playarea", [] { return photo_view_playarea::createScene(); }},
    };
    return cases;
}

TEST(Navigation, EveryActivityReturnsToTheHubByBackAndByItsOverlaysMenuButtonHalfASecondLater) {
    GameHarness h;
    for (const ActivityCase& a : activity_cases()) {
        SCOPED_TRACE(a.name);
        h.run(a.make());
        h.advance(0.6);
        h.back();
        EXPECT_EQ(h.screen_name(), "level_screen");

        h.run(a.make());
        h.advance(0.6);
        const Vec2 settings = centre(the(h, "Setting-Button.png"));
        h.tap(settings.x, settings.y);  // opens the row
        h.advance(1.4);
        const Vec2 menu = centre(the(h, "Menu-Button.png"));
        h.tap(menu.x, menu.y);
        h.advance(0.5 - 2.0 / 60.0);
        EXPECT_EQ(h.screen_name(), a.name);
        h.advance(1.0 / 60.0);
        EXPECT_EQ(h.screen_name(), "level_screen");
    }
}

// Every screen lets its first quarter second of keys go by, as it does its
// touches: a quick double back from an activity stops at the hub.
TEST(Navigation, ADoubleBackFromAnActivityStopsAtTheHub) {
    GameHarness h;
    for (const ActivityCase& a : activity_cases()) {
        SCOPED_TRACE(a.name);
        h.run(a.make());
        h.advance(0.6);
        h.back();
        ASSERT_EQ(h.screen_name(), "level_screen");
        h.back();  // a frame later
        h.advance(lumetta::GameLayer::kSettleSeconds - 3.0 / 60.0);
        h.back();
        EXPECT_EQ(h.screen_name(), "level_screen");
        h.advance(1.0 / 60.0);
        h.back();
        EXPECT_EQ(h.screen_name(), "HelloWorld");
    }
}

TEST(Navigation, ThePhotoPopupsMenuButtonLeadsToTheHub) {
    GameHarness h;
    h.run(photo_view_playarea::createScene());
    const Vec2 camera = centre(the(h, "Camera-Button.png"));
    h.tap(camera.x, camera.y);
    h.advance(1.5);
    auto* photo = h.layer<photo_view_playarea>();
    ASSERT_NE(photo, nullptr);
    ASSERT_NE(photo->menu_button, nullptr);
    engine::Scene* before = running();
    h.back();  // the back key still leaves the photo view
    EXPECT_EQ(h.screen_name(), "level_screen");
    EXPECT_NE(running(), before);

    h.run(photo_view_playarea::createScene());
    h.tap(camera.x, camera.y);
    h.advance(1.5);
    photo = h.layer<photo_view_playarea>();
    ASSERT_NE(photo, nullptr);
    ASSERT_NE(photo->menu_button, nullptr);
    const Vec2 menu = centre(photo->menu_button);
    h.tap(menu.x, menu.y);
    EXPECT_EQ(h.screen_name(), "level_screen");
}

// ---- nothing else leads anywhere ---------------------------------------------

/// A screen, how to bring it up, the images of its ways out (their boxes are
/// left out of the taps) and how long to wait after each tap for a switch.
struct Screen {
    const char* name;
    std::function<void(GameHarness&)> open;
    std::vector<const char*> exits;
    double wait_after_tap = 1.1;  // longer than the hub tiles' 1 s and the overlay's 0.5 s
    int grid = 32;                // design points between taps
};

std::ostream& operator<<(std::ostream& os, const Screen& s) { return os << s.name; }

std::vector<Screen> screens() {
    std::vector<Screen> out;
    out.push_back({"Loading_Screen",
                   [](GameHarness& h) { h.run(Loading_Screen::createScene()); },
                   {},
                   0.0,
                   48});  // a frame a tap: all of them within its 10 s
    out.push_back({"HelloWorld",
                   [](GameHarness& h) {
                       h.run(HelloWorld::createScene());
                       h.advance(1.0);
                   },
                   {"Play-Button.png", "Multi_Button.png"}});
    out.push_back(
        {"LanguageSelection",
         [](GameHarness& h) {
             h.run(HelloWorld::createScene());
             h.advance(1.0);
             const Vec2 p = centre(the(h, "Multi_Button.png"));
             h.tap(p.x, p.y);
             h.advance(2.5);
         },
         {"Play-Button.png", "Multi_Button.png", "Language_1.png", "Language_2.png",
          "Language_3.png", "Language_4.png", "Language_5.png", "Language_6.png", "Language_7.png",
          "Language_8.png", "Language_9.png", "Language_10.png", "Language_11.png"}});
    out.push_back({"level_screen",
                   [](GameHarness& h) { h.run(level_screen::createScene()); },
                   {"Level-1.png", "Level-2.png", "Level-3.png", "Level-4.png", "Level-5.png",
                    "Level-6.png", "Home-Button.png"}});
    for (const ActivityCase& a : activity_cases()) {
        const auto make = a.make;
        out.push_back({a.name,
                       [make](GameHarness& h) { h.run(make()); },
                       {"Menu-Button.png", "Camera-Button.png"}});
    }
    out.push_back({"photo_view_playarea popup",
                   [](GameHarness& h) {
                       h.run(photo_view_playarea::createScene());
                       const Vec2 p = centre(the(h, "Camera-Button.png"));
                       h.tap(p.x, p.y);
                       h.advance(1.5);
                   },
                   {"Menu-Button.png", "Camera-Button.png"}});
    return out;
}

class NothingElseLeads : public ::testing::TestWithParam<Screen> {};

TEST_P(NothingElseLeads, ATapAnywhereButAWayOutKeepsTheScene) {
    const Screen& s = GetParam();
    GameHarness h;
    s.open(h);
    engine::Scene* scene = running();
    ASSERT_NE(scene, nullptr);
    int taps = 0, points = 0;
    for (int y = s.grid / 2; y < 1024; y += s.grid) {
        for (int x = s.grid / 2; x < 768; x += s.grid) {
            const Vec2 p{float(x), float(y)};
            ++points;
            // The ways out as they are now (rows slide, popups open).
            bool exit = false;
            for (const char* file : s.exits)
                for (engine::Sprite* e : h.sprites_with_image(file))
                    exit = exit || near(world_box(e), p, 4.0f);
            if (exit) continue;
            h.tap(p.x, p.y);
            h.advance(s.wait_after_tap);
            ++taps;
            if (running() != scene) {
                ADD_FAILURE() << "a tap at (" << x << ", " << y << ") on " << s.name << " led to "
                              << h.screen_name();
                s.open(h);
                scene = running();
            }
        }
    }
    EXPECT_GT(taps, points / 2) << "the ways out cover most of the screen";
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, NothingElseLeads, ::testing::ValuesIn(screens()),
                         [](const ::testing::TestParamInfo<Screen>& param) {
                             std::string n = param.param.name;
                             for (char& c : n)
                                 if (c == ' ') c = '_';
                             return n;
                         });

}  // namespace
