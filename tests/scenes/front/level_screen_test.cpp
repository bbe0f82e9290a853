/*
 * Taps the hub's tiles and corner buttons in a simulated game, steps the clock and checks what
 * follows. A fixture runs a new hub for each of its tests, and the parameterised suites repeat one
 * body over a table of cases. A tile is expected to act in stages: sound and passed-on items at
 * the tap, the burst a tenth of a second later, the switch to its activity after a second. The
 * waits fall just short of or just past those moments, and a tap itself takes a frame too. The
 * last two tests build their own harness, since one needs input locked beforehand and the other
 * needs drawn frames.
 */
#include "scenes/front/level_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "app/GameLayer.h"
#include "app/GameState.h"
#include "engine/ParticleSystem.h"
#include "engine/Texture.h"
#include "engine/TextureCache.h"
#include "engine/View.h"
#include "tests/scenes/front/front_support.h"
#include "tests/support/GameHarness.h"

namespace {

using testing_support::GameHarness;

// Tap points in design units, with y growing upwards and the screen's centre at (384, 512). They
// are fixed numbers, so moving a tile or button in the scene means moving its point here too.
constexpr engine::Vec2 kHair{151.4f, 801.5f};
constexpr engine::Vec2 kSpa{383.0f, 806.5f};
constexpr engine::Vec2 kMakeup{615.6f, 803.5f};
constexpr engine::Vec2 kNail{151.4f, 513.0f};
constexpr engine::Vec2 kDress{383.0f, 513.0f};
constexpr engine::Vec2 kPhoto{618.6f, 513.0f};
constexpr engine::Vec2 kComingSoon{409.0f, 192.5f};
constexpr engine::Vec2 kVideo{720.4f, 968.3f};
constexpr engine::Vec2 kHome{60.0f, 970.0f};

class Hub : public ::testing::Test {
protected:
    GameHarness game;
    void SetUp() override { game.run(level_screen::createScene()); }
    level_screen* hub() const { return game.layer<level_screen>(); }
    // Looks the hub up anew at each call and gives null when there is no hub layer or no burst
    // yet, so tests assert on the result before they read it.
    const engine::ParticleSystem* last_burst() const {
        const level_screen* h = hub();
        return h != nullptr ? h->last_particle : nullptr;
    }
    // Counts the particle nodes in the whole running scene, not just the one the hub remembers. A
    // result of 1 after two taps therefore shows that no second burst was left behind.
    int bursts() const {
        return static_cast<int>(
            front_test::nodes_of_kind(game.all_nodes(), "ParticleSystem").size());
    }
};

// One tile: where to tap, the screen name it must lead to and the particle file of its burst. The
// name also ends the generated test's name, so it must be unique and hold letters, digits or
// underscores.
struct TileCase {
    const char* name;
    engine::Vec2 at;
    const char* opens;
    const char* burst;
};

// GoogleTest finds this by argument-dependent lookup. Without it a failing case would be printed
// as the raw bytes of the struct.
void PrintTo(const TileCase& c, std::ostream* os) { *os << c.name; }

// Hub already derives from testing::Test, so the parameter comes in through WithParamInterface.
// TestWithParam would bring in a second Test base.
class HubTile : public Hub, public ::testing::WithParamInterface<TileCase> {};

TEST_P(HubTile, PlaysItsSoundBurstsAfterATenthAndOpensItsActivityAfterASecond) {
    const TileCase& c = GetParam();
    game.tap(c.at.x, c.at.y);
    EXPECT_EQ(game.audio().count_effect("level_viewtap.mp3"), 1);
    EXPECT_EQ(bursts(), 0);
    // 0.12 is just past the tenth at which the burst is due.
    game.advance(0.12);
    ASSERT_EQ(bursts(), 1);
    const engine::ParticleSystem* burst = last_burst();
    ASSERT_NE(burst, nullptr);
    EXPECT_EQ(burst->file(), c.burst);
    EXPECT_EQ(burst->local_z_order(), 5);
    EXPECT_EQ(burst->position(), engine::Vec2(384.0f, 512.0f));
    // 0.12 + 0.8 = 0.92, still inside the second, so the hub must be showing. The next 0.1 makes
    // 1.02 and crosses it.
    game.advance(0.8);
    EXPECT_EQ(game.screen_name(), "level_screen");
    game.advance(0.1);
    EXPECT_EQ(game.screen_name(), c.opens);
}

// After a tile and then the video button within the tile's second, the
// opened activity takes touches (the video lock dies with the hub).
TEST_P(HubTile, TheOpenedActivityTakesTouchesAfterTheVideoLock) {
    const TileCase& c = GetParam();
    game.tap(c.at.x, c.at.y);
    game.advance(0.5);
    game.tap(kVideo.x, kVideo.y);
    // The lock must really be on here, or finding input enabled after the switch would prove
    // nothing.
    ASSERT_FALSE(lumetta::input_enabled());
    game.advance(0.5);
    ASSERT_EQ(game.screen_name(), c.opens);
    EXPECT_TRUE(lumetta::input_enabled());
    front_test::TouchProbe probe;
    // Attached to the opened scene after the switch, so the earlier taps on the hub are not
    // counted and the next one makes exactly 1.
    front_test::TouchProbe::attach(game.scene(), probe);
    game.tap(384.0f, 20.0f);
    EXPECT_EQ(probe.began, 1);
    // And later on too, whatever short locks of its own the activity takes.
    game.advance(2.0);
    game.tap(384.0f, 20.0f);
    EXPECT_GE(probe.began, 2);
}

// The activity's images are decoded on the worker during that second: the
// switch finds every image it shows asked for ahead.
TEST_P(HubTile, TheActivityFindsItsImagesDecodedAhead) {
    const TileCase& c = GetParam();
    game.tap(c.at.x, c.at.y);
    game.advance(0.9);
    // Taken just before the switch at about 0.92 s. The cache is shared, so the count is compared
    // with this baseline and not with zero.
    const std::size_t before = engine::TextureCache::instance().unasked_decodes();
    game.advance(0.1);
    ASSERT_EQ(game.screen_name(), c.opens);
    EXPECT_EQ(engine::TextureCache::instance().unasked_decodes(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Tiles, HubTile,
    ::testing::Values(
        TileCase{"FaceSpa", kSpa, "spa_screen_playarea", "ExplodingRing.plist"},
        TileCase{"HairSpa", kHair, "Hair_Spa_Screen_Playarea", "Complete_Star_Blue_Particle.plist"},
        TileCase{"NailSpa", kNail, "Nail_Spa_Playarea", "ExplodingRing.plist"},
        TileCase{"Makeup", kMakeup, "Makeup_screen_playarea", "dress.plist"},
        TileCase{"DressUp", kDress, "Dressup_playarea", "Complete_Star_Blue_Particle.plist"},
        TileCase{"PhotoView", kPhoto, "photo_view_playarea", "Complete_Star_Blue_Particle.plist"}),
    [](const ::testing::TestParamInfo<TileCase>& p) { return std::string(p.param.name); });

// The look chosen so far: makeup and clothing with item 10 among them.
void choose_look() {
    using namespace lumetta;
    // Each pair sets a change flag together with the number of the chosen item. Lash and hair are
    // left untouched, which is why the cases below expect 0 for them.
    change_blush = 1, blush_count = 10;
    change_lips = 1, lips_count = 4;
    change_dress = 1, dress_count = 10;
    change_shoes = 1, shoes_count = 2;
}

// The photo view opens on the look chosen, not the default one: the items
// passed on at the tap are decoded ahead with the rest.
TEST_F(Hub, ThePhotoViewFindsTheChosenLookDecodedAhead) {
    choose_look();
    game.tap(kPhoto.x, kPhoto.y);
    // The copy must be there right after the tap. Otherwise the photo view would open on another
    // look and the decode count would not test the chosen one.
    ASSERT_EQ(lumetta::pass_dress_count, 10);
    game.advance(0.9);
    const std::size_t before = engine::TextureCache::instance().unasked_decodes();
    game.advance(0.1);
    ASSERT_EQ(game.screen_name(), "photo_view_playarea");
    EXPECT_EQ(engine::TextureCache::instance().unasked_decodes(), before);
}

// A tile, the makeup_set value in force at the tap, and the item numbers expected in the pass_
// variables afterwards, where 0 means nothing passed.
struct PassCase {
    const char* name;
    engine::Vec2 tile;
    int makeup_set;
    int blush, lips, lash, dress, shoes;
};

void PrintTo(const PassCase& c, std::ostream* os) { *os << c.name; }

class HubPassOn : public Hub, public ::testing::WithParamInterface<PassCase> {};

TEST_P(HubPassOn, CopiesOnlyWhatTheTilePassesAtTheMomentOfTheTap) {
    const PassCase& c = GetParam();
    choose_look();
    // Set after the look and before the tap, because the tap is the moment at which the hub reads
    // it.
    lumetta::makeup_set = c.makeup_set;
    game.tap(c.tile.x, c.tile.y);
    // No time is advanced first: the values must already be copied when the tap returns, long
    // before the activity opens.
    EXPECT_EQ(lumetta::pass_blush_count, c.blush);
    EXPECT_EQ(lumetta::pass_lips_count, c.lips);
    EXPECT_EQ(lumetta::pass_lash_count, c.lash);
    EXPECT_EQ(lumetta::pass_dress_count, c.dress);
    EXPECT_EQ(lumetta::pass_shoes_count, c.shoes);
    EXPECT_EQ(lumetta::pass_hair_count, 0);
}

// With the look of blush 10, lips 4, dress 10 and shoes 2, the dress-up tile passes 10 and 4 when
// makeup_set is 2 but nothing when it is 1. The photo tile passes the clothing, 10 and 2, and the
// other two tiles pass nothing.
INSTANTIATE_TEST_SUITE_P(
    Tiles, HubPassOn,
    ::testing::Values(PassCase{"DressUpAfterMakeup", kDress, 2, 10, 4, 0, 0, 0},
                      PassCase{"DressUpWithoutMakeupVisit", kDress, 1, 0, 0, 0, 0, 0},
                      PassCase{"PhotoView", kPhoto, 2, 0, 0, 0, 10, 2},
                      PassCase{"FaceSpa", kSpa, 2, 0, 0, 0, 0, 0},
                      PassCase{"Makeup", kMakeup, 2, 0, 0, 0, 0, 0}),
    [](const ::testing::TestParamInfo<PassCase>& p) { return std::string(p.param.name); });

// Tiles are tested one after another and independently: a touch inside two
// tiles' boxes runs both, in the listed order.
TEST_F(Hub, ATouchOnTwoTilesRunsBothInTheirOrder) {
    choose_look();
    lumetta::makeup_set = 2;
    engine::Sprite* dress_tile = game.sprite_with_image("Level-4.png");
    ASSERT_NE(dress_tile, nullptr);
    // Puts the dress-up tile on top of the face spa tile, so that one touch lies in both boxes.
    dress_tile->set_position(kSpa.x, kSpa.y);
    game.tap(kSpa.x, kSpa.y);
    EXPECT_EQ(game.audio().count_effect("level_viewtap.mp3"), 2);
    // The lips are passed on by the dress-up tile, so 4 shows that the second tile ran as well and
    // not just its sound.
    EXPECT_EQ(lumetta::pass_lips_count, 4);
    const level_screen* h = hub();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->particle_kind, 3);  // the later tile's burst
    game.advance(0.12);
    const engine::ParticleSystem* burst = h->last_particle;
    ASSERT_NE(burst, nullptr);
    EXPECT_EQ(burst->file(), "Complete_Star_Blue_Particle.plist");
    EXPECT_EQ(bursts(), 1);
    // 0.12 + 0.9 = 1.02, past the second for both requests.
    game.advance(0.9);
    EXPECT_EQ(game.screen_name(), "spa_screen_playarea");  // asked for first
}

TEST_F(Hub, AFreshRunPassesNothing) {
    // These are the two tiles that pass items on in the cases above. With no look chosen, neither
    // may leave a value that counts as an item.
    game.tap(kPhoto.x, kPhoto.y);
    game.tap(kDress.x, kDress.y);
    for (int v : {lumetta::pass_blush_count, lumetta::pass_lash_count, lumetta::pass_shadow_count,
                  lumetta::pass_lence_count, lumetta::pass_lips_count, lumetta::pass_dress_count,
                  lumetta::pass_hair_count, lumetta::pass_earing_count, lumetta::pass_neckles_count,
                  lumetta::pass_shoes_count, lumetta::pass_braclate_count}) {
        EXPECT_FALSE(lumetta::is_passed_item(v));
    }
}

TEST_F(Hub, TwoQuickTapsOnOneTileGiveOneBurstAndOneSwitch) {
    game.tap(kSpa.x, kSpa.y);
    game.tap(kSpa.x, kSpa.y);
    EXPECT_EQ(game.audio().count_effect("level_viewtap.mp3"), 2);
    game.advance(0.3);
    EXPECT_EQ(bursts(), 1);
    game.advance(0.7);
    ASSERT_EQ(game.screen_name(), "spa_screen_playarea");
    // A second switch to the same activity would leave the screen name unchanged, so the node's id
    // is compared: a rebuilt layer would have another one.
    const engine::Node* opened = game.scene()->children().front().get();
    const auto id = opened->id();
    game.advance(1.0);
    EXPECT_EQ(game.scene()->children().front()->id(), id);
}

TEST_F(Hub, ASecondTapLaterInTheSecondKeepsTheFirstDueTime) {
    game.tap(kNail.x, kNail.y);
    game.advance(0.6);
    game.tap(kNail.x, kNail.y);
    // 0.6 + 0.35 plus the frames of two taps is about 0.98, just short of the first tap's second.
    // The next 0.1 crosses it, whereas a timer restarted by the second tap would run until about
    // 1.6.
    game.advance(0.35);
    EXPECT_EQ(game.screen_name(), "level_screen");
    game.advance(0.1);
    ASSERT_EQ(game.screen_name(), "Nail_Spa_Playarea");
    const auto id = game.scene()->children().front()->id();
    // Long enough to pass the second tap's own due time, when a leftover request would open the
    // spa again.
    game.advance(1.0);
    EXPECT_EQ(game.scene()->children().front()->id(), id);
}

TEST_F(Hub, TheBurstFollowsTheLastTileAndTheFirstDueActivityOpens) {
    game.tap(kMakeup.x, kMakeup.y);  // dress burst, makeup at 1 s
    game.tap(kNail.x, kNail.y);      // ring burst, nail spa a frame later
    game.advance(0.15);
    const engine::ParticleSystem* burst = last_burst();
    ASSERT_NE(burst, nullptr);
    EXPECT_EQ(burst->file(), "ExplodingRing.plist");
    EXPECT_EQ(bursts(), 1);
    // By now both activities are past due. The makeup one was due a frame earlier, and its switch
    // must also end the nail spa's request.
    game.advance(0.9);
    EXPECT_EQ(game.screen_name(), "Makeup_screen_playarea");
}

struct CancelCase {
    const char* name;
    // True presses the back key, false taps the home button.
    bool use_back;
};

void PrintTo(const CancelCase& c, std::ostream* os) { *os << c.name; }

class HubCancel : public Hub, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(HubCancel, HomeOrBackWithinTheSecondCancelsTheSwitchButNotThePassOn) {
    choose_look();
    game.tap(kPhoto.x, kPhoto.y);
    game.advance(0.5);
    if (GetParam().use_back) {
        game.back();
    } else {
        game.tap(kHome.x, kHome.y);
        EXPECT_EQ(game.audio().count_effect("click.mp3"), 1);
    }
    ASSERT_EQ(game.screen_name(), "HelloWorld");
    // The copy was made at the tap, so leaving the hub stops the switch but does not undo the
    // values.
    EXPECT_EQ(lumetta::pass_dress_count, 10);
    EXPECT_EQ(lumetta::pass_shoes_count, 2);
    const auto id = game.scene()->children().front()->id();
    // Reaches 2 s after the tile was tapped, well past the cancelled switch. The id check also
    // catches a menu that was replaced by another menu.
    game.advance(1.5);
    EXPECT_EQ(game.screen_name(), "HelloWorld");
    EXPECT_EQ(game.scene()->children().front()->id(), id);
}

INSTANTIATE_TEST_SUITE_P(Ways, HubCancel,
                         ::testing::Values(CancelCase{"Home", false}, CancelCase{"Back", true}),
                         [](const ::testing::TestParamInfo<CancelCase>& p) {
                             return std::string(p.param.name);
                         });

TEST_F(Hub, EachVisitAsksForOneAdvertisement) {
    EXPECT_EQ(game.host().count("showFullAd"), 1);
    game.run(level_screen::createScene());
    EXPECT_EQ(game.host().count("showFullAd"), 2);
    // This is the request the main menu makes. The hub has its own, and the two must not be mixed
    // up.
    EXPECT_EQ(game.host().count("showChartboost_FULLAD"), 0);
}

TEST_F(Hub, WhileTheVideoLockIsOnNothingReacts) {
    game.tap(kVideo.x, kVideo.y);
    EXPECT_EQ(game.host().count("displayVideoAds"), 1);
    EXPECT_EQ(game.audio().count_effect("click.mp3"), 1);
    // A tile, the home button and the back key are tried in turn under the lock. The click count
    // below stays at 1, which is the video button's own click.
    game.tap(kSpa.x, kSpa.y);
    game.tap(kHome.x, kHome.y);
    game.back();
    game.advance(0.5);
    EXPECT_EQ(game.screen_name(), "level_screen");
    EXPECT_EQ(game.audio().count_effect("level_viewtap.mp3"), 0);
    EXPECT_EQ(game.audio().count_effect("click.mp3"), 1);
    // 0.5 + 0.35 puts the clock at 0.85 s or a little more, by which time the lock must have gone
    // by itself.
    game.advance(0.35);
    EXPECT_TRUE(lumetta::input_enabled());
    game.tap(kHome.x, kHome.y);
    EXPECT_EQ(game.screen_name(), "HelloWorld");
}

// The corner buttons and the tiles keep apart: no button's box meets a
// tile's (the home button at the top of its pulse), so a tap on a button
// never opens an activity as well.
TEST_F(Hub, NoCornerButtonMeetsATile) {
    const engine::Sprite* home = game.sprite_with_image("Home-Button.png");
    const engine::Sprite* video = game.sprite_with_image("video_ads_button.png");
    ASSERT_NE(home, nullptr);
    ASSERT_NE(video, nullptr);
    // The home button pulses, so its bounding box depends on the moment. The unscaled content size
    // gives the same box at any time, built around the position as its centre.
    const engine::Vec2 home_size{home->content_size().width, home->content_size().height};
    const engine::Rect home_at_full{home->position().x - home_size.x / 2,
                                    home->position().y - home_size.y / 2, home_size.x, home_size.y};
    for (int n = 1; n <= 6; ++n) {
        const std::string tile = lumetta::numbered("Level-%d.png", n);
        const engine::Sprite* t = game.sprite_with_image(tile);
        ASSERT_NE(t, nullptr) << tile;
        EXPECT_FALSE(home_at_full.intersects(t->bounding_box()))
            << "the home button meets " << tile;
        EXPECT_FALSE(video->bounding_box().intersects(t->bounding_box()))
            << "the video button meets " << tile;
    }
    // Where the two boxes met: the video only, no activity.
    game.tap(700.0f, 930.0f);
    EXPECT_EQ(game.host().count("displayVideoAds"), 1);
    EXPECT_EQ(game.audio().count_effect("level_viewtap.mp3"), 0);
    // Longer than a tile's second, so an activity started by the tap would be showing by now.
    game.advance(1.1);
    EXPECT_EQ(game.screen_name(), "level_screen");
}

TEST_F(Hub, TheComingSoonSignIsNotAButton) {
    game.tap(kComingSoon.x, kComingSoon.y);
    game.advance(1.5);
    EXPECT_EQ(game.screen_name(), "level_screen");
    EXPECT_TRUE(game.audio().effects_played().empty());
    EXPECT_EQ(bursts(), 0);
}

TEST(HubInput, StartsWithInputOn) {
    GameHarness game;
    // Stands for a lock left on by an earlier screen. It has to be set before the scene is
    // created, which is why the Hub fixture is not used here.
    lumetta::set_input_enabled(false);
    game.run(level_screen::createScene());
    EXPECT_TRUE(lumetta::input_enabled());
}

}  // namespace

// The burst is placed at the screen's centre whichever tile was tapped, so
// it must reach the tile: in the frames drawn during the tile's second, a
// good part of the tile's own picture is covered by the burst at some moment.
TEST(HubBurst, ShowsOverTheTileThatWasTapped) {
    GameHarness game(testing_support::HarnessOptions{.render = true});
    for (const char* tile : {"Level-1.png", "Level-2.png", "Level-3.png", "Level-4.png",
                             "Level-5.png", "Level-6.png"}) {
        SCOPED_TRACE(tile);
        // A new hub for each tile, so that no burst or pending switch from the previous round
        // shows in the pictures.
        game.run(level_screen::createScene());
        game.frame();
        engine::View* view = engine::Director::instance().view();
        ASSERT_NE(view, nullptr);
        const engine::Image before = view->read_frame();
        const engine::Sprite* sprite = game.sprite_with_image(tile);
        ASSERT_NE(sprite, nullptr);
        const engine::Rect box = sprite->bounding_box();
        game.tap(box.mid_x(), box.mid_y());
        double most = 0;
        // Nine steps of 0.1 s end at about 0.92 s, still on the hub. A tenth step would show the
        // opened activity, whose pixels would be counted as burst.
        for (int k = 0; k < 9; ++k) {
            game.advance(0.1);
            const engine::Image now = view->read_frame();
            int changed = 0, all = 0;
            // Design units serve directly as pixel columns and rows, so this relies on a frame
            // drawn at one pixel per unit.
            for (int y = int(box.min_y()); y < int(box.max_y()); ++y)
                for (int x = int(box.min_x()); x < int(box.max_x()); ++x) {
                    const int row = before.height - 1 - y;  // frames run top down
                    const engine::Color4B a = before.pixel(x, row), b = now.pixel(x, row);
                    ++all;
                    // Adds up the differences of the three colour channels: 30 + 20 + 15 = 65
                    // counts as changed, while 20 + 20 + 20 = 60 does not.
                    changed += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 60
                                   ? 1
                                   : 0;
                }
            // Keeps the best moment, since the burst moves and fades. The cast to double matters,
            // as dividing the two integers would give 0 for any partial cover.
            most = std::max(most, double(changed) / all);
        }
        // A twentieth of the box is enough: for a tile of 200 by 200, 2000 of its 40000 pixels.
        EXPECT_GE(most, 0.05) << "the burst hardly shows over the tapped tile";
    }
}
