// The face spa's particular rules: sounds, move counts, precedence, timed
// ends, staying selected, and what a touch may not do.

#include <string>
#include <vector>

#include "app/GameState.h"
#include "engine/ParticleSystem.h"
#include "tests/scenes/care/face_spa_support.h"

namespace care_test {
namespace {

using lumetta::CareScene;

int count_calls(const engine::RecordingAudioBackend& audio, const std::string& op,
                const std::string& file = "") {
    int n = 0;
    for (const auto& c : audio.calls())
        if (c.op == op && (file.empty() || c.file == file)) ++n;
    return n;
}

TEST_F(FaceSpaTest, ApplierCreamSoundOnlyAtItsFirstContactInTheVisit) {
    drive->pick_up();
    // Moving off the mask plays nothing.
    drive->move_to({760.0f, 1010.0f});
    ASSERT_FALSE(boxes_touch(spa->applier_tip, spa->face_mask));
    EXPECT_EQ(h.audio().count_effect("Cream_playing.mp3"), 0);

    drive->move_over(spa->face_mask);
    EXPECT_EQ(h.audio().count_effect("Cream_playing.mp3"), 1);
    EXPECT_EQ(h.audio().looping_now(), std::vector<std::string>{"Cream_playing.mp3"});
    drive->move_over(spa->face_mask);
    EXPECT_EQ(h.audio().count_effect("Cream_playing.mp3"), 1);
    EXPECT_EQ(spa->face_mask->opacity(), 6);

    // Put down: the loop stops, the applier and its tip go home.
    drive->release();
    EXPECT_TRUE(h.audio().looping_now().empty());
    EXPECT_EQ(spa->tool_using, CareScene::kNoTool);
    EXPECT_EQ(spa->tool(1).icon->position(), engine::Vec2(158.376724f, 180.0f));
    EXPECT_EQ(spa->applier->position(), engine::Vec2(154.376724f, -2000.0f));
    EXPECT_EQ(spa->applier_tip->position(), spa->applier->position());

    // Picked up again: silent, though the mask keeps fading in.
    drive->pick_up();
    drive->rub(spa->face_mask, [&] { return spa->face_mask->opacity() >= 100; });
    EXPECT_EQ(h.audio().count_effect("Cream_playing.mp3"), 1);
    EXPECT_TRUE(h.audio().looping_now().empty());
    EXPECT_EQ(spa->tool_needto_use, 1);
}

// The face mask needs 69 moves in contact under the first shower (255 down by
// 3 to 49 or less); the cream mask about 24 under the second (five rounds of
// 2 per move, down to 20 or less).
struct ShowerCase {
    const char* name;
    int stage;
    engine::Sprite* spa_screen_playarea::*mask;
    int moves;
};

void PrintTo(const ShowerCase& c, std::ostream* os) { *os << c.name; }

class ShowerMoves : public FaceSpaTest, public ::testing::WithParamInterface<ShowerCase> {};

TEST_P(ShowerMoves, MaskClearsAtTheExpectedMove) {
    const ShowerCase& c = GetParam();
    play_to_stage(c.stage);
    if (HasFatalFailure()) return;
    engine::Sprite* mask = spa->*c.mask;
    ASSERT_EQ(mask->opacity(), 255);

    h.audio().clear();
    drive->pick_up();
    const int before_last = drive->rub(
        mask, [] { return false; }, c.moves - 1);
    EXPECT_EQ(before_last, c.moves - 1);
    EXPECT_EQ(spa->tool_needto_use, c.stage);
    EXPECT_GT(mask->opacity(), 0);
    EXPECT_EQ(h.audio().looping_now(), std::vector<std::string>{"shower.mp3"});

    drive->move_over(mask);
    EXPECT_EQ(spa->tool_needto_use, c.stage + 1);
    EXPECT_EQ(mask->opacity(), 0);
    EXPECT_TRUE(h.audio().looping_now().empty());
    EXPECT_EQ(h.audio().effects_played().back(), "Particle_sound.mp3");
    EXPECT_EQ(h.audio().count_effect("cool.mp3"), 1);
    for (int j = 1; j <= 5; ++j)
        EXPECT_EQ(spa->water_drop[j]->scale(), engine::Vec2(1.0f, 1.0f)) << j;
    if (c.stage == 2) {
        EXPECT_FALSE(spa->dirt_mask->is_visible());
    }

    // The drops shrink away 2.0 s after the stage (over 1.0 s).
    h.advance(1.9);
    EXPECT_GT(spa->water_drop[1]->scale_x(), 0.0f);
    h.advance(1.2);
    for (int j = 1; j <= 5; ++j)
        EXPECT_EQ(spa->water_drop[j]->scale(), engine::Vec2(0.0f, 0.0f)) << j;
}

INSTANTIATE_TEST_SUITE_P(
    FaceSpa, ShowerMoves,
    ::testing::Values(ShowerCase{"FaceMask", 2, &spa_screen_playarea::face_mask, 69},
                      ShowerCase{"CreamMask", 8, &spa_screen_playarea::cream_mask, 24}));

TEST_F(FaceSpaTest, LeftShadowAloneNeverClearsTheRightOne) {
    play_to_stage(3);
    if (HasFatalFailure()) return;
    drive->pick_up();
    drive->move_over(spa->left_dark_part);
    ASSERT_TRUE(boxes_touch(spa->dark_remover_tip, spa->left_dark_part));
    ASSERT_FALSE(boxes_touch(spa->dark_remover_tip, spa->right_dark_part));
    // 255 down by 2 reaches 50 or less at the 103rd move.
    const int moves =
        1 + drive->rub(spa->left_dark_part, [&] { return spa->left_dark_part->opacity() == 0; });
    EXPECT_EQ(moves, 103);
    drive->rub(
        spa->left_dark_part, [] { return false; }, 50);
    EXPECT_EQ(spa->right_dark_part->opacity(), 255);
    EXPECT_EQ(spa->tool_needto_use, 3);

    // Put down, it stays selected: a drag from anywhere brings it back.
    drive->release();
    EXPECT_EQ(spa->tool_using, 3);
    EXPECT_EQ(spa->tool(3).icon->position().y, 192.549347f);
    drive->press({700.0f, 900.0f});
    drive->move_over(spa->right_dark_part);
    EXPECT_EQ(spa->right_dark_part->opacity(), 253);
    drive->rub(spa->right_dark_part, [&] { return spa->right_dark_part->opacity() <= 52; });
    EXPECT_EQ(spa->tool_needto_use, 3);
    h.audio().clear();
    drive->move_over(spa->right_dark_part);
    EXPECT_EQ(spa->tool_needto_use, 4);
    // The fade's end stops the sounds; the done sound stops nothing more.
    EXPECT_EQ(count_calls(h.audio(), "stop_all"), 1);
    EXPECT_EQ(h.audio().effects_played(),
              (std::vector<std::string>{"ohwow.mp3", "Particle_sound.mp3"}));
    // Its icon comes home 25 lower than it started.
    EXPECT_EQ(spa->tool(3).icon->position().y, 167.549347f);
}

// Where the tip covers both shadows only the left one fades, even once it
// is clear. The art keeps the shadows further apart than the tip is wide,
// so the fixture moves the right one in beside the left, a third of a tip
// away: the rule is tested whatever the art.
TEST_F(FaceSpaTest, TheLeftShadowTakesPrecedenceWhereTheTipCoversBoth) {
    play_to_stage(3);
    if (HasFatalFailure()) return;
    drive->pick_up();
    drive->move_over(spa->left_dark_part);
    const engine::Rect left = world_box(spa->left_dark_part);
    const float tip_width = world_box(spa->dark_remover_tip).size.width;
    const engine::Rect right_before = world_box(spa->right_dark_part);
    spa->right_dark_part->set_position(
        spa->right_dark_part->position() +
        engine::Vec2{left.max_x() + tip_width / 3 - right_before.min_x(),
                     left.mid_y() - right_before.mid_y()});
    const engine::Rect right = world_box(spa->right_dark_part);
    const engine::Vec2 both{(left.max_x() + right.min_x()) / 2, left.mid_y()};
    for (int i = 0; i < 150; ++i)
        drive->move_to(drive->finger_for({both.x + (i % 2 ? 0.1f : -0.1f), both.y}));
    ASSERT_TRUE(boxes_touch(spa->dark_remover_tip, spa->left_dark_part));
    ASSERT_TRUE(boxes_touch(spa->dark_remover_tip, spa->right_dark_part));
    EXPECT_EQ(spa->left_dark_part->opacity(), 0);
    EXPECT_EQ(spa->right_dark_part->opacity(), 255);
}

// Pimples and red rims complete at a move after the last shrink finished;
// lifting the finger earlier returns the tool and keeps the stage.
class ShrinkStages : public FaceSpaTest, public ::testing::WithParamInterface<int> {};

TEST_P(ShrinkStages, CompleteOnlyAtAMoveAfterTheLastShrink) {
    const int stage = GetParam();
    play_to_stage(stage);
    if (HasFatalFailure()) return;
    auto& spots = stage == 5 ? spa->pimple : spa->pimple_red;
    drive->pick_up();
    for (int i = 1; i <= 6; ++i) {
        h.audio().clear();
        drive->move_over(spots[i]);
        EXPECT_EQ(count_calls(h.audio(), "stop_all"), 1) << "spot " << i;
    }
    h.advance(0.5);
    drive->move_over(spots[6]);
    EXPECT_EQ(spa->tool_needto_use, stage);

    drive->release();
    const CareScene::Tool& t = spa->tool(stage);
    EXPECT_EQ(spa->tool_using, CareScene::kNoTool);
    // The pimple remover's icon comes back 15 lower than its home; the dot
    // remover goes back onto its plate.
    const engine::Vec2 icon_back =
        stage == 5 ? engine::Vec2(1736.0f, 177.549347f) : engine::Vec2(2139.638855f, 222.47554f);
    EXPECT_EQ(t.icon->position(), icon_back);
    EXPECT_EQ(t.in_hand->position(), engine::Vec2(665.53717f, -2000.0f));
    h.advance(1.1);
    for (int i = 1; i <= 6; ++i) EXPECT_EQ(spots[i]->scale(), engine::Vec2(0.0f, 0.0f));
    EXPECT_EQ(spa->tool_needto_use, stage);  // lifting never completes

    // Only a move with the tool completes the stage: after picking it up.
    drive->press({700.0f, 900.0f});
    drive->move_to({384.0f, 600.0f});
    EXPECT_EQ(spa->tool_needto_use, stage);
    drive->release();
    drive->pick_up();
    drive->move_to({384.0f, 600.0f});
    EXPECT_EQ(spa->tool_needto_use, stage + 1);
    EXPECT_EQ(h.audio().count_effect("ohwow.mp3"), 1);
}

INSTANTIATE_TEST_SUITE_P(FaceSpa, ShrinkStages, ::testing::Values(5, 6));

// Rubbed without a pause, one move a frame, a pimple is gone in its shrink's
// own second: the moves do not start the shrink over.
TEST_F(FaceSpaTest, ASteadyRubShrinksAPimpleAwayInItsOwnSecond) {
    play_to_stage(5);
    if (HasFatalFailure()) return;
    drive->pick_up();
    int frames = 0;
    while (spa->pimple[1]->scale() != engine::Vec2(0.0f, 0.0f) && frames < 400) {
        drive->move_over(spa->pimple[1]);
        h.frame();
        ++frames;
    }
    EXPECT_EQ(spa->pimple[1]->scale(), engine::Vec2(0.0f, 0.0f));
    EXPECT_LE(frames, 62);
}

TEST_F(FaceSpaTest, OnePimplePerMoveTheFirstInIndexOrder) {
    play_to_stage(5);
    if (HasFatalFailure()) return;
    drive->pick_up();
    drive->move_over(spa->pimple[3]);
    EXPECT_EQ(spa->pimple[3]->number_of_running_actions(), 1u);
    for (int i : {1, 2, 4, 5, 6}) EXPECT_EQ(spa->pimple[i]->number_of_running_actions(), 0u) << i;
    // The red rims stay.
    h.advance(1.1);
    EXPECT_EQ(spa->pimple[3]->scale(), engine::Vec2(0.0f, 0.0f));
    EXPECT_EQ(spa->pimple_red[3]->scale(), engine::Vec2(1.0f, 1.0f));
}

TEST_F(FaceSpaTest, TweezersPluckAtOnceWithAPoofPerHit) {
    play_to_stage(4);
    if (HasFatalFailure()) return;
    drive->pick_up();
    auto poofs = [&] {
        int n = 0;
        for (engine::Node* node : h.all_nodes()) {
            auto* ps = dynamic_cast<engine::ParticleSystem*>(node);
            if (ps != nullptr && ps->file() == "eyebrow.plist") ++n;
        }
        return n;
    };
    drive->move_over(spa->brow_hair[6]);
    EXPECT_EQ(spa->brow_hair[6]->scale(), engine::Vec2(0.0f, 0.0f));
    int plucked = 0;
    for (int i = 1; i <= 6; ++i)
        plucked += spa->brow_hair[i]->scale() == engine::Vec2(0.0f, 0.0f) ? 1 : 0;
    ASSERT_LT(plucked, 6);
    EXPECT_EQ(poofs(), plucked);  // one poof per hair plucked
    // A plucked hair keeps its point under the tip: passing again poofs again.
    drive->move_over(spa->brow_hair[6]);
    EXPECT_GT(poofs(), plucked);
    // Spent poofs leave the scene, so passes over plucked hairs pile nothing up.
    engine::ParticleSystem* poof = nullptr;
    for (engine::Node* node : h.all_nodes())
        if (auto* ps = dynamic_cast<engine::ParticleSystem*>(node);
            ps != nullptr && ps->file() == "eyebrow.plist")
            poof = ps;
    ASSERT_NE(poof, nullptr);
    if (poof->loaded() && poof->config().duration >= 0) {
        h.advance(static_cast<double>(poof->config().duration + poof->config().life +
                                      poof->config().life_variance) +
                  0.5);
        EXPECT_EQ(poofs(), 0);
    }
    EXPECT_EQ(spa->tool_needto_use, 4);
}

TEST_F(FaceSpaTest, ACucumberDroppedOffItsEyeStaysSelected) {
    play_to_stage(9);
    if (HasFatalFailure()) return;
    const CareScene::Tool& t = spa->tool(9);
    drive->pick_up();
    EXPECT_EQ(t.icon->position(), CareScene::kIconAway);
    drive->move_to({700.0f, 950.0f});
    ASSERT_FALSE(boxes_touch(spa->left_cucumber, spa->left_eye_cucumber));
    drive->release();
    EXPECT_EQ(spa->tool_using, 9);
    EXPECT_EQ(t.icon->position(), engine::Vec2(2854.0f, 200.416504f));
    EXPECT_EQ(spa->left_cucumber->position(), CareScene::kIconAway);

    // The next drag, started anywhere, brings the slice under the finger.
    h.audio().clear();
    drive->press({650.0f, 900.0f});
    EXPECT_EQ(h.audio().count_effect("click.mp3"), 0);
    drive->move_to({640.0f, 880.0f});
    EXPECT_EQ(spa->left_cucumber->position(), engine::Vec2(640.0f, 880.0f));
    drive->move_over(spa->left_eye_cucumber);
    EXPECT_TRUE(spa->left_eye_cucumber->is_visible());
    EXPECT_EQ(spa->tool_using, CareScene::kNoTool);
    EXPECT_FALSE(lumetta::input_enabled());
    EXPECT_EQ(spa->tool_needto_use, 9);
    h.advance(1.05);
    EXPECT_EQ(spa->tool_needto_use, 10);
    EXPECT_EQ(t.icon->position(), CareScene::kIconAway);
    EXPECT_GT(spa->tool(10).icon->number_of_running_actions(), 0u);  // the right slice pulses
}

// A slice laid on its eye leaves the hand: a finger lifted inside the lock
// that follows strands nothing, and the end of the lock leaves the slice,
// its icon and the stage where the slice put them.
TEST_F(FaceSpaTest, ALiftInsideTheLockAfterASliceIsLaidUndoesNothing) {
    for (int stage : {9, 10}) {
        SCOPED_TRACE(stage);
        open_spa();
        play_to_stage(stage);
        if (HasFatalFailure()) return;
        const CareScene::Tool& t = spa->tool(stage);
        engine::Sprite* on_eye = stage == 9 ? spa->left_eye_cucumber : spa->right_eye_cucumber;
        drive->pick_up();
        drive->move_over(on_eye);
        ASSERT_FALSE(lumetta::input_enabled());
        h.advance(0.1);
        drive->release();  // inside the lock: reaches nothing
        h.audio().clear();
        h.advance(0.95);
        ASSERT_TRUE(lumetta::input_enabled());
        EXPECT_EQ(t.icon->position(), CareScene::kIconAway);
        EXPECT_EQ(t.in_hand->position(), CareScene::kIconAway);
        EXPECT_EQ(h.audio().count_effect("click.mp3"), 0);
        for (const auto& c : h.audio().calls()) EXPECT_NE(c.op, "stop_all");
        h.advance(1.1);
        EXPECT_EQ(spa->tool_needto_use, stage + 1);
        if (stage == 10) {
            EXPECT_EQ(t.icon->position(), engine::Vec2(2904.0f, -2000.416504f))
                << "the right slice's icon goes off the plate, never back onto it";
        }
    }
}

TEST_F(FaceSpaTest, RightIconShowsOnThePlateWhenLiftedBeforeTheSlidesEnd) {
    play_to_stage(10);
    if (HasFatalFailure()) return;
    const CareScene::Tool& t = spa->tool(10);
    drive->pick_up();
    EXPECT_EQ(t.icon->number_of_running_actions(), 0u);  // the pulse stopped
    drive->move_over(spa->right_eye_cucumber);
    ASSERT_TRUE(spa->right_eye_cucumber->is_visible());
    h.advance(1.5);
    ASSERT_TRUE(lumetta::input_enabled());
    drive->release();
    EXPECT_EQ(t.icon->position(), engine::Vec2(2904.0f, 200.416504f));
    EXPECT_EQ(spa->tool_needto_use, 10);
    h.advance(0.6);
    EXPECT_EQ(spa->tool_needto_use, 11);
    EXPECT_EQ(t.icon->position(), engine::Vec2(2904.0f, -2000.416504f));
    EXPECT_FALSE(spa->left_eye_cucumber->is_visible());
    EXPECT_FALSE(spa->right_eye_cucumber->is_visible());
    EXPECT_EQ(h.audio().effects_played().back(), "cool.mp3");
    EXPECT_FALSE(lumetta::input_enabled());  // 0.8 s lock
    h.advance(0.85);
    EXPECT_TRUE(lumetta::input_enabled());
    h.advance(0.3);
    EXPECT_NEAR(spa->tool_panel->position_x(), -4.0f * 768.0f, 0.01f);
}

TEST_F(FaceSpaTest, SteamerEndsSixSecondsAfterItsFirstMoveEvenWhenPutDownAtOnce) {
    play_to_stage(11);
    if (HasFatalFailure()) return;
    drive->pick_up();
    drive->move_over(spa->face_mask);
    EXPECT_EQ(h.audio().looping_now(), std::vector<std::string>{"steam_playing.mp3"});
    drive->release();
    EXPECT_TRUE(h.audio().looping_now().empty());
    EXPECT_EQ(spa->tool_using, 11);  // stays selected
    h.advance(3.0);
    // Moving again does not restart the countdown.
    drive->press({600.0f, 700.0f});
    drive->move_to({500.0f, 700.0f});
    EXPECT_EQ(spa->steamer->position(), engine::Vec2(500.0f, 700.0f));
    EXPECT_EQ(spa->steam->position(), engine::Vec2(500.0f, 730.0f));
    h.advance(2.9);
    EXPECT_EQ(spa->tool_needto_use, 11);
    h.advance(0.2);
    EXPECT_EQ(spa->tool_needto_use, 12);
    EXPECT_EQ(spa->tool_using, CareScene::kNoTool);
    EXPECT_EQ(spa->tool(11).icon->position(), engine::Vec2(3442.0f, 230.0f));
    EXPECT_EQ(spa->steamer->position(), engine::Vec2(190.948761f, -2000.0f));
    EXPECT_EQ(spa->steam->position(), engine::Vec2(170.948761f, -2000.0f));
    EXPECT_EQ(h.audio().effects_played().back(), "ohwow.mp3");
    EXPECT_TRUE(lumetta::input_enabled());  // no lock at the end
    drive->release();

    // After that no tool can be picked up.
    h.audio().clear();
    drive->press(drive->pickup_point(11));
    drive->move_to({400.0f, 600.0f});
    drive->release();
    EXPECT_TRUE(h.audio().effects_played().empty());
    EXPECT_EQ(spa->tool_using, CareScene::kNoTool);
}

}  // namespace
}  // namespace care_test
