// The hair spa played through input: the whole visit from the hub, the
// shampoo's two contacts, the scrub's late completion, the shower's dust,
// the looping tool sounds, the towel's advertisement and the dryer's end.

#include <ostream>
#include <string>

#include "scenes/front/level_screen.h"
#include "tests/scenes/care/hair_spa_support.h"

namespace care_test {
namespace {

constexpr const char* kAd = "AppLovin_FullAd";

// Icons 1 and 2 must lie inside the 768-wide screen and icons 3 to 5 to its right, so the panel
// rests on its first page. The targets are checked by position as well as scale, because a sprite
// at scale 0 would hide a misplacement until the stage that grows it.
TEST_F(HairSpaTest, StartsWithPageOneAndEveryTargetHiddenInPlace) {
    EXPECT_EQ(spa->tool_needto_use, 1);
    for (int s = 1; s <= 5; ++s) {
        const float x = centre_of(spa->tool(s).icon).x;
        if (s <= 2) {
            EXPECT_TRUE(x > 0.0f && x < 768.0f) << "icon " << s << " should show";
        } else {
            EXPECT_GT(x, 768.0f) << "icon " << s << " should wait off screen";
        }
    }
    // The lather, foam and drops sit at their spots, invisible at scale 0,
    // all over the hair, and the dust covers every foam spot.
    const engine::Sprite* hair_picture = h.sprite_with_image("hair_view_Hair 1_Use.png");
    ASSERT_NE(hair_picture, nullptr);
    const engine::Rect hair = world_box(hair_picture);
    const engine::Rect dust = world_box(spa->hair_dust);
    auto inside = [](const engine::Rect& r, const engine::Node* n) {
        return r.contains_point(n->position());
    };
    EXPECT_TRUE(at_zero(spa->lather));
    EXPECT_TRUE(inside(hair, spa->lather));
    // A stricter check than the box test before it: the picture's box also takes in transparent
    // corners, so only a pixel with alpha above 0 proves there is hair under the lather.
    EXPECT_TRUE(drawn_at(hair_picture, spa->lather->position())) << "the lather sits on the hair";
    EXPECT_GT(spa->shampoo_target->position_y(), spa->lather->position_y())
        << "the target lies above the lather";
    for (int i = 1; i <= Hair_Spa_Screen_Playarea::kFoamCount; ++i) {
        EXPECT_TRUE(at_zero(spa->soap_mask[i])) << "foam " << i;
        EXPECT_TRUE(inside(hair, spa->soap_mask[i])) << "foam " << i;
        EXPECT_TRUE(inside(dust, spa->soap_mask[i])) << "foam " << i;
    }
    for (int j = 1; j <= Hair_Spa_Screen_Playarea::kDropCount; ++j) {
        EXPECT_TRUE(at_zero(spa->water_drop[j])) << "drop " << j;
        EXPECT_TRUE(inside(hair, spa->water_drop[j])) << "drop " << j;
    }
    EXPECT_EQ(spa->tool_panel->local_z_order(), 100);
    EXPECT_EQ(lumetta::Setting_Playareahair, spa->settings_overlay);
}

// The hair is drawn whole inside its picture, with a clear margin all round
// (no lock cut flat by the picture's edge), and the dust lies on the hair
// only, never on the wall beside it or on her face.
TEST_F(HairSpaTest, TheHairIsWholeInItsPictureAndTheDustLiesOnlyOnIt) {
    const engine::Sprite* hair = h.sprite_with_image("hair_view_Hair 1_Use.png");
    ASSERT_NE(hair, nullptr);
    const engine::Image& picture = hair->texture()->image();
    constexpr int kMargin = 4;
    int at_edge = 0;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const bool near_edge = x < kMargin || y < kMargin || x >= picture.width - kMargin ||
                                   y >= picture.height - kMargin;
            // The order of the conditions matters: the counter goes up only for a drawn pixel near
            // the edge, and the post-increment makes just the first one print a message. A hair
            // cut along a whole side gives one readable failure, and the full count still shows in
            // the final check.
            if (near_edge && picture.pixel(x, y).a > 0 && at_edge++ == 0)
                ADD_FAILURE() << "the hair is drawn at pixel " << x << "," << y << ", within "
                              << kMargin << " of its picture's edge";
        }
    EXPECT_EQ(at_edge, 0);

    const engine::Sprite* dust = spa->hair_dust;
    const engine::Image& specks = dust->texture()->image();
    int drawn = 0, off_hair = 0;
    for (int y = 0; y < specks.height; ++y)
        for (int x = 0; x < specks.width; ++x) {
            if (specks.pixel(x, y).a == 0) continue;
            ++drawn;
            // Image rows count down from the top while node space counts up from the bottom, so
            // the row is flipped, and the half pixel aims at the pixel's centre. With a height of
            // 100, row 0 becomes y 99.5, which drawn_at would turn back into row 99 - 99 = 0.
            const engine::Vec2 at = dust->convert_to_world_space(
                {static_cast<float>(x) + 0.5f, static_cast<float>(specks.height - y) - 0.5f});
            if (!drawn_at(hair, at) && off_hair++ == 0)
                ADD_FAILURE() << "dust at " << at.x << "," << at.y << " is off the hair";
        }
    // Guards the check that follows, which an empty dust picture would pass with nothing off the
    // hair. More than a twentieth of the pixels must be drawn: a 200 by 100 picture needs over
    // 1000.
    EXPECT_GT(drawn, specks.width * specks.height / 20) << "hardly any dust to wash away";
    EXPECT_EQ(off_hair, 0);
}

// Runs the stages in order from the hub, counting advertisements on the way: none after stages 1
// to 3, one after the towel, and still one after the dryer.
TEST_F(HairSpaTest, WholeVisitFromTheHubEndsWithTheMenuOpenSixSecondsAfterTheDryersFirstMove) {
    h.run(level_screen::createScene());
    open_from_hub("Level-1.png", "Hair_Spa_Screen_Playarea");
    // An ASSERT that fails inside a helper returns only from that helper, so the test has to stop
    // itself here before it uses a spa that may not have opened.
    if (HasFatalFailure()) return;

    play_to(4);
    EXPECT_EQ(h.host().count(kAd), 0);
    play_stage();  // the towel
    EXPECT_EQ(h.host().count(kAd), 1) << "one advertisement when the towel stage completes";
    for (int j = 1; j <= Hair_Spa_Screen_Playarea::kDropCount; ++j)
        EXPECT_EQ(spa->water_drop[j]->scale(), engine::Vec2(0.0f, 0.0f));
    for (int i = 1; i <= Hair_Spa_Screen_Playarea::kFoamCount; ++i)
        EXPECT_EQ(spa->soap_mask[i]->scale(), engine::Vec2(0.0f, 0.0f));

    // The dryer: the first move starts the 6.0 s; later moves do not move it.
    ASSERT_EQ(spa->tool_needto_use, 5);
    // Taking the tool includes a first move, and that move starts the dryer's clock. The waits
    // then add up to 3.0 + 2.9 = 5.9 s, just short of the end, and 0.2 more makes 6.1 s. Had the
    // move at 3.0 s restarted the clock, the stage would still be 5 at that point.
    take_tool();
    h.advance(3.0);
    drive->move_to({400.0f, 600.0f});
    drive->release();
    // Unlike the tools of stages 2 to 4, which leave kNoTool behind when lifted, the dryer keeps
    // its number and its timer goes on without a finger.
    EXPECT_EQ(spa->tool_using, 5) << "the dryer stays selected";
    h.advance(2.9);
    EXPECT_EQ(spa->tool_needto_use, 5);
    ASSERT_NE(overlay(), nullptr);
    EXPECT_FALSE(overlay()->panel_open);
    // Earlier stages have already played this sound, so the check compares against a count taken
    // just before the end instead of expecting 1.
    const int ohwow = h.audio().count_effect("ohwow.mp3");
    h.advance(0.2);
    EXPECT_EQ(spa->tool_needto_use, 6);
    EXPECT_EQ(spa->tool_using, lumetta::CareScene::kNoTool);
    EXPECT_TRUE(overlay()->panel_open) << "the overlay's menu opens by itself";
    EXPECT_EQ(h.audio().count_effect("ohwow.mp3"), ohwow + 1);
    EXPECT_EQ(h.host().count(kAd), 1);

    // Nothing reacts any more; the back key still leaves.
    const engine::Vec2 dryer_icon = centre_of(spa->dryer_icon);
    h.press(dryer_icon.x, dryer_icon.y);
    h.move(300.0f, 500.0f);
    EXPECT_EQ(spa->tool_using, lumetta::CareScene::kNoTool);
    h.release(300.0f, 500.0f);
    // The same wait after which the shampoo test finds input enabled again, so the back key is
    // tried on a scene that has come to rest.
    h.advance(1.1);
    h.back();
    EXPECT_EQ(h.screen_name(), "level_screen");
}

// The end of the dryer stage toggles the menu and does not force it open. In the whole visit it
// was closed and opens; here the player opened it first, so the same toggle closes it.
TEST_F(HairSpaTest, TheDryerClosesTheMenuThePlayerHadOpened) {
    play_to(5);
    ASSERT_NE(overlay(), nullptr);
    const engine::Vec2 button = centre_of(overlay()->settings_button);
    h.tap(button.x, button.y);
    ASSERT_TRUE(overlay()->panel_open);
    EXPECT_EQ(spa->tool_needto_use, 5) << "the overlay's tap does not reach the scene";
    h.advance(1.5);
    take_tool();
    drive->release();
    // Just past the 6.0 s counted from the move inside take_tool; the finger is already up, so the
    // timer alone ends the stage.
    h.advance(6.1);
    EXPECT_EQ(spa->tool_needto_use, 6);
    EXPECT_FALSE(overlay()->panel_open) << "the toggle closes a menu that was open";
}

// Follows the bottle through three pick-ups. The first contact starts the lather, the second comes
// too early to complete, and the third finds the lather full. Completion is decided at a contact,
// while the done sound at a lift depends only on whether the lather is full.
TEST_F(HairSpaTest, ShampooLetsGoAtTheFirstContactAndCompletesAtALaterOneOnceTheLatherIsFull) {
    take_tool();
    drive->move_over(spa->shampoo_target);
    EXPECT_EQ(spa->tool_using, lumetta::CareScene::kNoTool) << "the bottle is let go";
    EXPECT_EQ(spa->shampoo_bottle->position(), engine::Vec2(300.0f, 920.0f));
    drive->move_to({500.0f, 500.0f});
    EXPECT_EQ(spa->shampoo_bottle->position(), engine::Vec2(300.0f, 920.0f))
        << "further moves leave it";
    // Long enough for growth to show and too short to finish it: the scale must be strictly
    // between 0 and 1, which the early second contact below relies on.
    h.advance(0.2);
    EXPECT_GT(spa->lather->scale_x(), 0.0f);
    EXPECT_LT(spa->lather->scale_x(), 1.0f);

    // Lifted and touched again while the lather still grows: no completion,
    // no done sound.
    drive->release();
    EXPECT_EQ(h.audio().count_effect("ohwow.mp3"), 0);
    take_tool();
    drive->move_over(spa->shampoo_target);
    EXPECT_EQ(spa->tool_needto_use, 1);

    // Full now: lifting plays the done sound but the stage stays.
    h.advance(0.6);
    EXPECT_EQ(spa->lather->scale(), engine::Vec2(1.0f, 1.0f));
    EXPECT_EQ(spa->shampoo_bottle->rotation(), 60.0f);
    drive->release();
    EXPECT_EQ(h.audio().count_effect("ohwow.mp3"), 1);
    EXPECT_EQ(spa->tool_needto_use, 1);
    // A bottle put down is parked far below the visible range of 0 to 1024, and its icon is back
    // on the panel. The same parking position is expected after the completion, although the
    // finger is then still down.
    EXPECT_EQ(spa->shampoo_bottle->position(), engine::Vec2(154.376724f, -2000.0f));
    EXPECT_EQ(spa->shampoo_icon->position(), engine::Vec2(158.376724f, 230.0f));

    // The next pick-up's contact completes the stage, keeping the tilt.
    take_tool();
    EXPECT_EQ(spa->shampoo_bottle->rotation(), 60.0f);
    drive->move_over(spa->shampoo_target);
    EXPECT_EQ(spa->tool_needto_use, 2);
    // One from lifting the bottle with the lather full, and one from the contact that completed
    // the stage.
    EXPECT_EQ(h.audio().count_effect("ohwow.mp3"), 2);
    EXPECT_NE(spa->last_star_burst, nullptr);
    EXPECT_FALSE(lumetta::input_enabled()) << "input locked after the completion";
    EXPECT_EQ(spa->shampoo_bottle->position(), engine::Vec2(154.376724f, -2000.0f));
    h.advance(1.1);
    EXPECT_TRUE(lumetta::input_enabled());
}

// How the scrub stroke ends before the foam is full: finger held still, or
// lifted (and the scrub picked up again).
class ScrubStroke : public HairSpaTest, public ::testing::WithParamInterface<bool> {};

// Foam that fills up by itself does not end the stage, since completion is noticed only while
// handling a move. Both variants let the foam finish with no moves arriving, then send one.
TEST_P(ScrubStroke, EndingWhileFoamStillGrowsCompletesAtTheNextMove) {
    const bool lifted = GetParam();
    play_to(2);
    const int ohwow = h.audio().count_effect("ohwow.mp3");
    take_tool();
    // No move is aimed at the lather here, unlike in rub_targets, and the stage must still
    // complete, so full foam is enough.
    for (int i = 1; i <= Hair_Spa_Screen_Playarea::kFoamCount; ++i)
        drive->move_over(spa->soap_mask[i]);
    EXPECT_EQ(spa->tool_needto_use, 2);
    if (lifted) {
        drive->release();
        EXPECT_EQ(h.audio().count_effect("ohwow.mp3"), ohwow) << "no done sound while foam grows";
        EXPECT_EQ(spa->scrub->position(), engine::Vec2(154.376724f, -2000.0f));
    }
    h.advance(1.1);
    for (int i = 1; i <= Hair_Spa_Screen_Playarea::kFoamCount; ++i)
        ASSERT_EQ(spa->soap_mask[i]->scale(), engine::Vec2(1.0f, 1.0f));
    EXPECT_EQ(spa->tool_needto_use, 2) << "foam full, but no move yet";
    // Lifted, the scrub has to be taken again, and that includes a move; held, a shift of a single
    // unit is enough, because the move itself matters and not where it lands.
    if (lifted)
        take_tool();  // the pick-up's first move completes
    else
        drive->move_to(drive->finger() + engine::Vec2(1.0f, 0.0f));
    EXPECT_EQ(spa->tool_needto_use, 3);
    EXPECT_EQ(h.audio().count_effect("ohwow.mp3"), ohwow + 1);
    h.advance(1.2);
    EXPECT_GT(centre_of(spa->shower_icon).x, 0.0f) << "the panel slid to page 2";
    EXPECT_LT(centre_of(spa->shower_icon).x, 768.0f);
}

INSTANTIATE_TEST_SUITE_P(HairSpa, ScrubStroke, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) {
                             return p.param ? "Lifted" : "Held";
                         });

struct PutDownCase {
    int stage;
    const char* sound;
};

// GoogleTest finds this overload through the namespace of PutDownCase and uses it to name the case
// in failures; without it the struct would be printed as raw bytes.
void PrintTo(const PutDownCase& c, std::ostream* os) {
    *os << "stage " << c.stage << ", " << c.sound;
}

class HairPutDownAtTheEnd : public HairSpaTest,
                            public ::testing::WithParamInterface<PutDownCase> {};

// The tool lifted once its targets have finished changing, before a move
// could complete the stage: the done sound, the stage kept, and the first
// move after the next pick-up completes it.
TEST_P(HairPutDownAtTheEnd, PlaysTheDoneSoundAndTheNextPickUpCompletes) {
    // Counts are relative because play_to may already have played the same sound: for stage 4, the
    // shower stage before it also ends with cool.mp3.
    const PutDownCase c = GetParam();
    play_to(c.stage);
    const int before = h.audio().count_effect(c.sound);
    take_tool();
    rub_targets();
    drive->release();
    EXPECT_EQ(h.audio().count_effect(c.sound), before)
        << "no done sound while the targets still change";
    // The second pick-up comes before any wait, so the targets are still changing and its moves
    // cannot complete the stage. The 1.1 s that follow let them finish with no move arriving,
    // which leaves the lift as the first event to see them done.
    take_tool();
    rub_targets();
    h.advance(1.1);
    ASSERT_EQ(spa->tool_needto_use, c.stage);
    drive->release();
    EXPECT_EQ(h.audio().count_effect(c.sound), before + 1) << "the done sound at the put-down";
    EXPECT_EQ(spa->tool_needto_use, c.stage);
    EXPECT_EQ(spa->tool_using, lumetta::CareScene::kNoTool);
    take_tool();
    EXPECT_EQ(spa->tool_needto_use, c.stage + 1);
    EXPECT_EQ(h.audio().count_effect(c.sound), before + 2) << "and again at the completion";
}

// Stages 2 to 4 are the ones rub_targets can play; it fails for any other stage.
INSTANTIATE_TEST_SUITE_P(HairSpa, HairPutDownAtTheEnd,
                         ::testing::Values(PutDownCase{2, "ohwow.mp3"}, PutDownCase{3, "cool.mp3"},
                                           PutDownCase{4, "cool.mp3"}),
                         [](const ::testing::TestParamInfo<PutDownCase>& p) {
                             return "Stage" + std::to_string(p.param.stage);
                         });

TEST_F(HairSpaTest, WashingTheDustAwaySilencesTheShowerUntilItIsPickedUpAgain) {
    play_to(3);
    take_tool();
    EXPECT_TRUE(looping(h, "shower.mp3"));
    // 255 down by 3 a move: at 150 one more move takes it to 149 or less,
    // which clears it.
    drive->rub(spa->hair_dust, [&] { return spa->hair_dust->opacity() <= 150; });
    // Exactly 150 shows that each move took one step of 3: 35 moves remove 105 from 255. A move
    // that counted twice could jump past this value.
    ASSERT_EQ(spa->hair_dust->opacity(), 150);
    EXPECT_TRUE(looping(h, "shower.mp3"));
    EXPECT_TRUE(spa->hair_dust->is_visible());
    drive->move_over(spa->hair_dust);
    EXPECT_EQ(spa->hair_dust->opacity(), 0);
    EXPECT_FALSE(spa->hair_dust->is_visible());
    EXPECT_FALSE(looping(h, "shower.mp3"));
    // Makes sure the silence comes from the dust being gone and not from the stage ending: at
    // least one foam must still have a scale other than 0.
    bool foam_left = false;
    for (int i = 1; i <= Hair_Spa_Screen_Playarea::kFoamCount; ++i)
        foam_left |= spa->soap_mask[i]->scale() != engine::Vec2(0.0f, 0.0f);
    EXPECT_TRUE(foam_left) << "the dust was cleared before the foam";
    drive->move_over(spa->soap_mask[1]);
    EXPECT_FALSE(looping(h, "shower.mp3")) << "silent for the rest of the drag";
    EXPECT_EQ(spa->tool_needto_use, 3);
    drive->release();
    take_tool();
    EXPECT_TRUE(looping(h, "shower.mp3")) << "a new pick-up starts it again";
}

struct LoopCase {
    int stage;
    const char* sound;
};

void PrintTo(const LoopCase& c, std::ostream* os) { *os << "stage " << c.stage << ", " << c.sound; }

class LoopSound : public HairSpaTest, public ::testing::WithParamInterface<LoopCase> {};

// Presses and moves separately instead of using take_tool, whose built-in first move would hide
// the moment between pick-up and sound.
TEST_P(LoopSound, StartsAtTheFirstMoveAfterEachPickUpAndStopsWhenPutDown) {
    const LoopCase c = GetParam();
    play_to(c.stage);
    for (int round = 1; round <= 2; ++round) {
        const engine::Vec2 p = drive->pickup_point(c.stage);
        drive->press(p);
        EXPECT_FALSE(looping(h, c.sound)) << "round " << round << ": not at the pick-up";
        // Moves to the very point that was pressed, so even a move of no distance starts the loop.
        drive->move_to(p);
        EXPECT_TRUE(looping(h, c.sound)) << "round " << round << ": at the first move";
        drive->move_to(p + engine::Vec2(2.0f, 0.0f));
        // The count grows by one per round, 1 and then 2, so the second move of a drag must not
        // start the loop again, while a new pick-up must.
        EXPECT_EQ(h.audio().count_effect(c.sound), round) << "started once per pick-up";
        drive->release();
        EXPECT_TRUE(h.audio().looping_now().empty())
            << "round " << round << ": stopped when put down";
    }
}

INSTANTIATE_TEST_SUITE_P(HairSpa, LoopSound,
                         ::testing::Values(LoopCase{3, "shower.mp3"},
                                           LoopCase{4, "towel_playing.mp3"},
                                           LoopCase{5, "steam_playing.mp3"}),
                         [](const ::testing::TestParamInfo<LoopCase>& p) {
                             return "Stage" + std::to_string(p.param.stage);
                         });

}  // namespace
}  // namespace care_test
