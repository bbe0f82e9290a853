// The nail spa played through input: the whole visit from the hub, the
// shampoo over both hands, the shower's foam and dirt, the sparkles of the
// dust remover and the cutter, the tools that stay selected, the towel's
// advertisement, and sparkle files missing from the art.

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "engine/FileUtils.h"
#include "engine/ParticleSystem.h"
#include "engine/TextureCache.h"
#include "scenes/front/level_screen.h"
#include "tests/scenes/care/nail_spa_support.h"

namespace care_test {
namespace {

using lumetta::CareScene;

constexpr const char* kAd = "AppLovin_FullAd";
constexpr const char* kDustSparkle = "buffparticles.plist";
constexpr const char* kCutSparkle = "filler.plist";

std::vector<engine::ParticleSystem*> effects(const testing_support::GameHarness& h,
                                             const std::string& file) {
    std::vector<engine::ParticleSystem*> out;
    for (engine::Node* n : h.all_nodes())
        if (auto* ps = dynamic_cast<engine::ParticleSystem*>(n);
            ps != nullptr && ps->file() == file)
            out.push_back(ps);
    return out;
}

// Position of `child` in its parent's drawing order.
std::size_t draw_index(const engine::Node* child) {
    const auto order = child->parent()->children_in_draw_order();
    return static_cast<std::size_t>(std::find(order.begin(), order.end(), child) - order.begin());
}

TEST_F(NailSpaTest, StartsWithPageOneDirtyHandsAndLongNails) {
    EXPECT_EQ(spa->tool_needto_use, 1);
    EXPECT_EQ(spa->tool_panel->local_z_order(), 501);
    for (int s = 1; s <= 6; ++s) {
        const float x = centre_of(spa->tool(s).icon).x;
        if (s <= 2) {
            EXPECT_TRUE(x > 0.0f && x < 768.0f) << "icon " << s << " should show";
        } else {
            EXPECT_GT(x, 768.0f) << "icon " << s << " should wait off screen";
        }
    }
    EXPECT_TRUE(at_zero(spa->left_lather));
    EXPECT_TRUE(at_zero(spa->right_lather));
    for (int i = 1; i <= Spa::kFoamCount; ++i)
        EXPECT_TRUE(at_zero(spa->soap_mask[i])) << "foam " << i;
    for (int j = 1; j <= Spa::kDropCount; ++j)
        EXPECT_TRUE(at_zero(spa->water_drop[j])) << "drop " << j;

    // Nails, cut nails and dust share each fingertip on the hands' picture,
    // the cut nail drawn under the long one and the dust over both; the
    // dirt lies on the backs of the hands.
    const engine::Rect hands = world_box(spa->hands);
    for (int f = 1; f <= Spa::kFingerCount; ++f) {
        EXPECT_TRUE(hands.contains_point(spa->finger_nail[f]->position())) << "finger " << f;
        EXPECT_TRUE(drawn_at(spa->hands, spa->finger_nail[f]->position()))
            << "finger " << f << " off the hands";
        EXPECT_EQ(spa->cut_nail[f]->position(), spa->finger_nail[f]->position());
        EXPECT_EQ(spa->finger_dust[f]->position(), spa->finger_nail[f]->position());
        EXPECT_LT(draw_index(spa->cut_nail[f]), draw_index(spa->finger_nail[f])) << "finger " << f;
        EXPECT_LT(draw_index(spa->finger_nail[f]), draw_index(spa->finger_dust[f]))
            << "finger " << f;
    }
    EXPECT_EQ(spa->cut_nail[9]->texture_file(), "right_Nail-Finger-4Cut.png");
    for (const engine::Sprite* dirt : {spa->left_hand_dirt, spa->right_hand_dirt}) {
        const engine::Rect r = world_box(dirt);
        EXPECT_TRUE(hands.contains_point({r.min_x(), r.min_y()}) &&
                    hands.contains_point({r.max_x(), r.max_y()}));
        EXPECT_TRUE(drawn_at(spa->hands, centre_of(dirt))) << "dirt off the hands";
    }
    EXPECT_LT(centre_of(spa->left_hand_dirt).x, centre_of(spa->right_hand_dirt).x);
}

// The two hands lie side by side without meeting: each thumb is tucked at its
// own hand's inner side (the thumb nails on either side of the middle belong to
// the hand on that side), so the line midway between the hands stays clear
// from the wrists to above the fingertips.
TEST_F(NailSpaTest, TheHandsDoNotMeetBetweenTheThumbs) {
    const float middle = spa->hands->position().x;
    const engine::Rect hands = world_box(spa->hands);
    for (float y = 280.5f; y < hands.max_y(); y += 1.0f)
        if (drawn_at(spa->hands, {middle, y})) {
            ADD_FAILURE() << "the hands meet at " << middle << "," << y;
            break;
        }
}

TEST_F(NailSpaTest, WholeVisitFromTheHubEndsAtStageSevenWithTheMenuOpen) {
    h.run(level_screen::createScene());
    open_from_hub("Level-6.png", "Nail_Spa_Playarea");
    if (HasFatalFailure()) return;

    play_to(4);
    EXPECT_EQ(h.host().count(kAd), 0);
    play_stage();  // the towel
    EXPECT_EQ(h.host().count(kAd), 1) << "one advertisement when the towel stage completes";
    ASSERT_NE(overlay(), nullptr);
    EXPECT_FALSE(overlay()->panel_open);
    play_to(7);

    EXPECT_TRUE(overlay()->panel_open) << "the last cut opens the overlay's menu";
    EXPECT_EQ(h.host().count(kAd), 1);
    for (int f = 1; f <= Spa::kFingerCount; ++f) {
        EXPECT_EQ(spa->finger_nail[f]->position(), engine::Vec2(Spa::kCutAwayX, Spa::kCutAwayY))
            << "finger " << f;
        EXPECT_TRUE(at_zero(spa->finger_dust[f])) << "finger " << f;
        EXPECT_TRUE(on_screen(spa->cut_nail[f]->position())) << "finger " << f;
    }

    // Nothing reacts any more; the back key still leaves.
    const engine::Vec2 cutter_icon = centre_of(spa->nail_cutter_icon);
    h.press(cutter_icon.x, cutter_icon.y);
    h.move(300.0f, 500.0f);
    h.release(300.0f, 500.0f);
    EXPECT_EQ(spa->tool_needto_use, 7);
    EXPECT_TRUE(overlay()->panel_open);
    h.back();
    EXPECT_EQ(h.screen_name(), "level_screen");
}

TEST_F(NailSpaTest, TheLastCutClosesTheMenuThePlayerHadOpened) {
    play_to(6);
    ASSERT_NE(overlay(), nullptr);
    const engine::Vec2 button = centre_of(overlay()->settings_button);
    h.tap(button.x, button.y);
    ASSERT_TRUE(overlay()->panel_open);
    EXPECT_EQ(spa->tool_needto_use, 6) << "the overlay's tap does not reach the scene";
    h.advance(1.5);
    play_stage();
    EXPECT_EQ(spa->tool_needto_use, 7);
    EXPECT_FALSE(overlay()->panel_open) << "the toggle closes a menu that was open";
}

TEST_F(NailSpaTest, LatherOnTheLeftHandAloneNeverCompletesTheShampoo) {
    take_tool();
    drive->move_over(spa->left_hand_target);
    EXPECT_EQ(spa->shampoo_bottle->position(), engine::Vec2(165.0f, 470.0f))
        << "snapped onto the left hand";
    h.advance(0.6);
    EXPECT_EQ(spa->left_lather->scale(), engine::Vec2(1.0f, 1.0f));
    EXPECT_EQ(spa->shampoo_bottle->rotation(), 60.0f);
    for (int k = 0; k < 5; ++k) drive->move_over(spa->left_hand_target);
    EXPECT_EQ(spa->tool_needto_use, 1);
    EXPECT_TRUE(at_zero(spa->right_lather));
    drive->release();
    EXPECT_EQ(h.audio().count_effect("ohwow.mp3"), 0)
        << "one hand is not enough for the done sound";

    // Both full: the next move over the left hand does not complete, the
    // put-down plays the done sound, and a move over the right hand does.
    take_tool();
    drive->move_over(spa->right_hand_target);
    EXPECT_EQ(spa->tool_needto_use, 1) << "the right lather only started growing";
    h.advance(0.6);
    drive->move_over(spa->left_hand_target);
    EXPECT_EQ(spa->tool_needto_use, 1);
    drive->release();
    EXPECT_EQ(h.audio().count_effect("ohwow.mp3"), 1);
    take_tool();
    drive->move_over(spa->right_hand_target);
    EXPECT_EQ(spa->tool_needto_use, 2);
    EXPECT_EQ(h.audio().count_effect("ohwow.mp3"), 2);
    EXPECT_EQ(spa->shampoo_bottle->position(), engine::Vec2(154.376724f, -2000.0f));
}

// A rub that never pauses: one move a frame, over the left hand and the
// right in turn. The lathers grow in their own half second and the stage
// completes at the next move over the right hand, as a paused rub would.
TEST_F(NailSpaTest, ASteadyRubCompletesTheShampooInTheLathersOwnTime) {
    take_tool();
    int frames = 0;
    while (spa->tool_needto_use == 1 && frames < 400) {
        drive->move_over(frames % 2 == 0 ? spa->left_hand_target : spa->right_hand_target);
        h.frame();
        ++frames;
    }
    EXPECT_EQ(spa->tool_needto_use, 2);
    EXPECT_LE(frames, 34) << "0.5 s of growth, a frame apart, and the move over the right hand";
}

// The shower's end counts the drops only: a rinse that reaches all 25 before
// the dirt has faded still leaves clean hands, as it leaves no foam.
TEST_F(NailSpaTest, TheShowerLeavesCleanHandsWhenItCompletes) {
    play_to(3);
    take_tool();
    rub_targets(Spa::kDropCount);
    h.advance(0.6);
    ASSERT_GT(spa->left_hand_dirt->opacity() + spa->right_hand_dirt->opacity(), 0)
        << "the rinse met the dirt";
    drive->move_over(spa->soap_mask[1]);
    ASSERT_EQ(spa->tool_needto_use, 4);
    for (const engine::Sprite* dirt : {spa->left_hand_dirt, spa->right_hand_dirt}) {
        EXPECT_EQ(dirt->opacity(), 0);
        EXPECT_FALSE(dirt->is_visible());
    }
}

TEST_F(NailSpaTest, FoamWithoutADropVanishesAtOnceWhenTheShowerCompletes) {
    play_to(3);
    take_tool();
    for (int i = 1; i <= Spa::kDropCount; ++i) drive->move_over(spa->soap_mask[i]);
    h.advance(0.6);
    std::vector<int> left;
    for (int i = Spa::kDropCount + 1; i <= Spa::kFoamCount; ++i)
        if (spa->soap_mask[i]->scale() != engine::Vec2(0.0f, 0.0f)) left.push_back(i);
    ASSERT_FALSE(left.empty()) << "washing foam 1 to 25 left none of 26 to 40 to clear";
    ASSERT_EQ(spa->tool_needto_use, 3);
    // The completing move passes over one of them, starting its shrink.
    drive->move_over(spa->soap_mask[left.front()]);
    EXPECT_EQ(spa->tool_needto_use, 4);
    for (int i = 1; i <= Spa::kFoamCount; ++i)
        EXPECT_TRUE(at_zero(spa->soap_mask[i])) << "foam " << i;
    h.advance(0.2);
    for (int i : left) EXPECT_TRUE(at_zero(spa->soap_mask[i])) << "foam " << i << " came back";
    for (int j = 1; j <= Spa::kDropCount; ++j)
        EXPECT_EQ(spa->water_drop[j]->scale(), engine::Vec2(1.0f, 1.0f)) << "drop " << j;
}

struct PutDownCase {
    const char* name;
    int stage;
    const char* sound;
    int washed;      // foams the shower passes over (stage 3)
    bool sound_due;  // the put-down row's condition holds at the lift
};

void PrintTo(const PutDownCase& c, std::ostream* os) { *os << c.name; }

class NailPutDownAtTheEnd : public NailSpaTest,
                            public ::testing::WithParamInterface<PutDownCase> {};

// The tool lifted once its targets have finished changing, before a move
// could complete the stage. The shower's put-down sound asks for all forty
// foams gone, while its stage completes on the twenty-five drops alone.
TEST_P(NailPutDownAtTheEnd, PlaysTheDoneSoundByItsOwnConditionAndTheNextPickUpCompletes) {
    const PutDownCase c = GetParam();
    play_to(c.stage);
    const int before = h.audio().count_effect(c.sound);
    take_tool();
    rub_targets(c.washed);
    drive->release();
    EXPECT_EQ(h.audio().count_effect(c.sound), before)
        << "no done sound while the targets still change";
    take_tool();
    rub_targets(c.washed);
    h.advance(1.1);
    ASSERT_EQ(spa->tool_needto_use, c.stage);
    if (c.stage == 3) {
        int foam_left = 0;
        for (int i = 1; i <= Spa::kFoamCount; ++i)
            foam_left += spa->soap_mask[i]->scale() != engine::Vec2(0.0f, 0.0f) ? 1 : 0;
        ASSERT_EQ(foam_left > 0, !c.sound_due) << foam_left << " foams left";
    }
    drive->release();
    const int due = c.sound_due ? 1 : 0;
    EXPECT_EQ(h.audio().count_effect(c.sound), before + due);
    EXPECT_EQ(spa->tool_needto_use, c.stage);
    EXPECT_EQ(spa->tool_using, lumetta::CareScene::kNoTool);
    take_tool();
    EXPECT_EQ(spa->tool_needto_use, c.stage + 1);
    EXPECT_EQ(h.audio().count_effect(c.sound), before + due + 1) << "the completion's done sound";
}

INSTANTIATE_TEST_SUITE_P(
    NailSpa, NailPutDownAtTheEnd,
    ::testing::Values(PutDownCase{"ScrubFoamFull", 2, "ohwow.mp3", 0, true},
                      PutDownCase{"ShowerAllFoamGone", 3, "cool.mp3", 40, true},
                      PutDownCase{"ShowerFoamWithoutDropsLeft", 3, "cool.mp3", 25, false},
                      PutDownCase{"TowelDry", 4, "cool.mp3", 0, true}),
    [](const ::testing::TestParamInfo<PutDownCase>& p) { return p.param.name; });

TEST_F(NailSpaTest, WashingAHandsDirtAwayStopsTheShowerForTheRestOfTheDrag) {
    play_to(3);
    const engine::Vec2 icon = drive->pickup_point(3);
    drive->press(icon);
    EXPECT_FALSE(looping(h, "shower.mp3"));
    drive->move_to(icon);
    EXPECT_TRUE(looping(h, "shower.mp3")) << "the first move after the pick-up starts it";
    drive->rub(spa->left_hand_dirt, [&] { return spa->left_hand_dirt->opacity() == 0; });
    EXPECT_FALSE(spa->left_hand_dirt->is_visible());
    EXPECT_FALSE(looping(h, "shower.mp3"));
    drive->move_over(spa->right_hand_dirt);
    EXPECT_FALSE(looping(h, "shower.mp3")) << "silent for the rest of the drag";
    EXPECT_EQ(spa->tool_needto_use, 3);
    drive->release();
    take_tool();
    EXPECT_TRUE(looping(h, "shower.mp3")) << "a new pick-up starts it again";
}

TEST_F(NailSpaTest, TheDustRemoverSparklesOncePerPendingTimerAndNeverAgainOverAWipedFingertip) {
    play_to(5);
    take_tool();
    // Two fingertips within 0.1 s: one sparkle, over the last one.
    drive->move_over(spa->finger_dust[1]);
    drive->move_over(spa->finger_dust[2]);
    EXPECT_EQ(h.audio().count_effect("pretty.mp3"), 0);
    h.advance(0.15);
    EXPECT_EQ(h.audio().count_effect("pretty.mp3"), 1);
    auto sparkles = effects(h, kDustSparkle);
    ASSERT_EQ(sparkles.size(), 1u);
    const engine::Vec2 nail2 = spa->finger_nail[2]->position();
    EXPECT_EQ(sparkles[0]->position(), engine::Vec2(static_cast<float>(static_cast<int>(nail2.x)),
                                                    static_cast<float>(static_cast<int>(nail2.y))));
    EXPECT_FALSE(lumetta::input_enabled()) << "a sparkle locks input";
    h.advance(1.1);
    EXPECT_TRUE(lumetta::input_enabled());
    EXPECT_TRUE(at_zero(spa->finger_dust[1]));

    // Fingertips already wiped, clean or still clearing: no sparkle, no lock.
    for (int f : {1, 2, 1}) {
        drive->move_over(spa->finger_dust[f]);
        h.advance(0.15);
    }
    EXPECT_EQ(h.audio().count_effect("pretty.mp3"), 1);
    EXPECT_EQ(effects(h, kDustSparkle).size(), 1u);
    EXPECT_TRUE(lumetta::input_enabled());
    EXPECT_EQ(spa->tool_needto_use, 5);
}

// Every fingertip rubbed again after its own sparkle, as a rub back and
// forth does: one sparkle (and one lock) per fingertip, ten in all.
TEST_F(NailSpaTest, EachFingertipSparklesOnceHoweverOftenItIsRubbed) {
    play_to(5);
    take_tool();
    for (int f = 1; f <= Spa::kFingerCount; ++f) {
        remover_over(f);
        settle();
        remover_over(f > 1 ? f - 1 : f);
        settle();
    }
    EXPECT_EQ(spa->tool_needto_use, 6);
    EXPECT_EQ(h.audio().count_effect("pretty.mp3"), Spa::kFingerCount);
    EXPECT_EQ(effects(h, kDustSparkle).size(), static_cast<std::size_t>(Spa::kFingerCount));
}

// A finger lifted inside a sparkle's lock reaches nothing; the tool still
// goes back to the panel when the lock ends, instead of lying on the hand
// with its slot empty.
class LiftInsideASparkle : public NailSpaTest, public ::testing::WithParamInterface<int> {};

TEST_P(LiftInsideASparkle, PutsTheToolDownWhenTheLockEnds) {
    const int stage = GetParam();
    play_to(stage);
    const CareScene::Tool& t = spa->tool(stage);
    const engine::Vec2 home = t.icon->position();
    take_tool();
    if (stage == 5)
        drive->move_over(spa->finger_dust[3]);
    else
        drive->move_over(spa->finger_nail[3]);
    h.advance(0.15);
    ASSERT_FALSE(lumetta::input_enabled()) << "the sparkle's lock";
    drive->release();
    EXPECT_EQ(t.icon->position(), CareScene::kIconAway) << "the lift reached nothing";
    h.advance(1.0);
    ASSERT_TRUE(lumetta::input_enabled());
    EXPECT_EQ(t.icon->position(), home);
    EXPECT_EQ(t.in_hand->position(), engine::Vec2(190.948761f, -2000.0f));
    EXPECT_EQ(spa->tool_using, stage) << "it stays selected, as after any put-down";

    // Held through the lock, the tool stays in hand.
    drive->press(drive->finger_over(stage == 5
                                        ? static_cast<const engine::Node*>(spa->finger_dust[4])
                                        : static_cast<const engine::Node*>(spa->finger_nail[4])));
    drive->move_to(drive->finger());
    h.advance(1.2);
    EXPECT_EQ(t.in_hand->position(), drive->finger());
}

INSTANTIATE_TEST_SUITE_P(NailSpa, LiftInsideASparkle, ::testing::Values(5, 6),
                         [](const auto& param_info) {
                             return param_info.param == 5 ? "DustRemover" : "Cutter";
                         });

// The cut that finishes the spa sparkles like every other, over its own
// nail, after the completion's sound.
TEST_F(NailSpaTest, TheLastCutSparklesToo) {
    play_to(6);
    take_tool();
    for (int f = 1; f < Spa::kFingerCount; ++f) {
        drive->move_over(spa->finger_nail[f]);
        settle();
    }
    const std::size_t sparkles = effects(h, kCutSparkle).size();
    h.audio().clear();
    drive->move_over(spa->finger_nail[Spa::kFingerCount]);
    ASSERT_EQ(spa->tool_needto_use, 7);
    h.advance(0.5);
    auto now = effects(h, kCutSparkle);
    ASSERT_EQ(now.size(), sparkles + 1);
    const engine::Vec2 cut = spa->cut_nail[Spa::kFingerCount]->position();
    EXPECT_EQ(now.back()->position(), engine::Vec2(static_cast<float>(static_cast<int>(cut.x)),
                                                   static_cast<float>(static_cast<int>(cut.y))));
    std::vector<std::string> sounds;
    for (const auto& c : h.audio().calls())
        if (c.op == "effect") sounds.push_back(c.file);
    ASSERT_FALSE(sounds.empty());
    EXPECT_EQ(sounds.back(), "pretty.mp3") << "the sparkle comes after the completion's sound";
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "pretty.mp3"), 1);
}

TEST_F(NailSpaTest, ACutNailIsOutOfReach) {
    play_to(6);
    take_tool();
    const engine::Vec2 fingertip = centre_of(spa->finger_nail[1]);
    drive->move_over(spa->finger_nail[1]);
    EXPECT_EQ(spa->finger_nail[1]->position(), engine::Vec2(Spa::kCutAwayX, Spa::kCutAwayY));
    h.advance(0.15);
    EXPECT_EQ(effects(h, kCutSparkle).size(), 1u);
    settle();
    const int pretty = h.audio().count_effect("pretty.mp3");

    // The cutter over the same fingertip again finds no nail to cut.
    drive->move_to(drive->finger_for(fingertip));
    EXPECT_FALSE(spa->is_scheduled("nail_cutparticle"));
    h.advance(0.15);
    EXPECT_EQ(h.audio().count_effect("pretty.mp3"), pretty);
    EXPECT_EQ(effects(h, kCutSparkle).size(), 1u);
    EXPECT_EQ(spa->finger_nail[1]->position(), engine::Vec2(Spa::kCutAwayX, Spa::kCutAwayY));
    EXPECT_TRUE(spa->cut_nail[1]->is_visible());
    EXPECT_EQ(spa->tool_needto_use, 6);
}

class StaysSelected : public NailSpaTest, public ::testing::WithParamInterface<int> {};

TEST_P(StaysSelected, AfterPutDownTheNextDragBringsTheToolBackWhileItsIconShows) {
    const int stage = GetParam();
    play_to(stage);
    const engine::Node* icon = spa->tool(stage).icon;
    const engine::Vec2 home = icon->position();
    take_tool();
    drive->release();
    EXPECT_EQ(spa->tool_using, stage) << "still selected";
    EXPECT_EQ(icon->position(), home) << "its icon is back in the panel";
    EXPECT_EQ(spa->tool(stage).in_hand->position(), engine::Vec2(190.948761f, -2000.0f));

    // A new drag away from the icon: the tool comes back under the finger
    // and works.
    const engine::Node* target = stage == 5 ? static_cast<const engine::Node*>(spa->finger_dust[3])
                                            : static_cast<const engine::Node*>(spa->finger_nail[3]);
    const engine::Vec2 finger = drive->finger_over(target);
    drive->press(finger);
    drive->move_to(finger);
    EXPECT_EQ(spa->tool(stage).in_hand->position(), finger);
    EXPECT_EQ(icon->position(), home);
    if (stage == 5) {
        h.advance(1.1);
        EXPECT_TRUE(at_zero(spa->finger_dust[3]));
    } else {
        EXPECT_EQ(spa->finger_nail[3]->position(), engine::Vec2(Spa::kCutAwayX, Spa::kCutAwayY));
    }
}

INSTANTIATE_TEST_SUITE_P(NailSpa, StaysSelected, ::testing::Values(5, 6),
                         [](const ::testing::TestParamInfo<int>& p) {
                             return p.param == 5 ? "DustRemover" : "NailCutter";
                         });

TEST_F(NailSpaTest, SparkleFilesMissingFromTheArtAreSkippedWithoutACrash) {
    // An art folder without the two sparkle descriptions.
    const std::filesystem::path pack = h.data_dir() + "/pack";
    std::filesystem::create_directories(pack);
    for (const auto& entry : std::filesystem::directory_iterator(testing_support::art_pack_dir())) {
        const auto name = entry.path().filename();
        if (name == kDustSparkle || name == kCutSparkle) continue;
        std::filesystem::create_symlink(entry.path(), pack / name);
    }
    engine::FileUtils::instance().set_asset_dirs({pack.string()});
    engine::TextureCache::instance().clear();
    open_spa();

    play_to(5);
    EXPECT_EQ(h.audio().count_effect("pretty.mp3"), 0);
    play_to(6);
    const int dust_sparkles = h.audio().count_effect("pretty.mp3");
    EXPECT_GT(dust_sparkles, 0) << "the dust sparkles still sound";
    play_to(7);
    EXPECT_GT(h.audio().count_effect("pretty.mp3"), dust_sparkles)
        << "the cut sparkles still sound";
    EXPECT_TRUE(effects(h, kDustSparkle).empty());
    EXPECT_TRUE(effects(h, kCutSparkle).empty());
    EXPECT_TRUE(overlay()->panel_open);
    h.advance(1.2);
    EXPECT_TRUE(lumetta::input_enabled());
}

}  // namespace
}  // namespace care_test
