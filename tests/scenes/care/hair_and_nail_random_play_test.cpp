// Long seeded runs of careless play over the hair and nail spas: presses,
// drags over the targets and the panel, lifts at any moment, pauses of any
// length. Whatever the order, the stage only moves forward, the tool in hand
// is always the current stage's, and input is never left off once the
// player waits.

#include <random>
#include <string>
#include <vector>

#include "tests/scenes/care/hair_spa_support.h"
#include "tests/scenes/care/nail_spa_support.h"

namespace care_test {
namespace {

template <class Spa>
std::vector<const engine::Node*> targets_of(const Spa* spa);

template <>
std::vector<const engine::Node*> targets_of(const Hair_Spa_Screen_Playarea* spa) {
    std::vector<const engine::Node*> out{spa->shampoo_target, spa->lather, spa->hair_dust};
    for (int i = 1; i <= Hair_Spa_Screen_Playarea::kFoamCount; ++i)
        out.push_back(spa->soap_mask[i]);
    for (int j = 1; j <= Hair_Spa_Screen_Playarea::kDropCount; ++j)
        out.push_back(spa->water_drop[j]);
    return out;
}

template <>
std::vector<const engine::Node*> targets_of(const Nail_Spa_Playarea* spa) {
    std::vector<const engine::Node*> out{spa->left_hand_target, spa->right_hand_target,
                                         spa->left_lather,      spa->right_lather,
                                         spa->left_hand_dirt,   spa->right_hand_dirt};
    for (int i = 1; i <= Nail_Spa_Playarea::kFoamCount; ++i) out.push_back(spa->soap_mask[i]);
    for (int j = 1; j <= Nail_Spa_Playarea::kDropCount; ++j) out.push_back(spa->water_drop[j]);
    for (int f = 1; f <= Nail_Spa_Playarea::kFingerCount; ++f) {
        out.push_back(spa->finger_dust[f]);
        out.push_back(spa->finger_nail[f]);
    }
    return out;
}

// Plays `steps` random input events on a freshly opened spa of type Spa.
template <class Spa>
void play_carelessly(unsigned seed, int steps) {
    testing_support::GameHarness h;
    h.run(Spa::createScene());
    const std::string name = h.screen_name();
    Spa* spa = h.layer<Spa>();
    ASSERT_NE(spa, nullptr);
    CareDriver drive(h, spa);
    const auto targets = targets_of<Spa>(spa);

    std::mt19937 rng(seed);
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    bool down = false;
    int last_stage = spa->tool_needto_use;
    for (int step = 0; step < steps; ++step) {
        const int roll = pick(100);
        const int stage = spa->tool_needto_use;
        if (!down || roll < 4) {
            if (down) drive.release();
            // Mostly on the current icon, sometimes anywhere.
            const engine::Vec2 p =
                (stage <= spa->stage_count() && pick(4) != 0)
                    ? drive.pickup_point(stage)
                    : engine::Vec2(static_cast<float>(pick(769)), static_cast<float>(pick(1025)));
            drive.press(p);
            down = true;
        } else if (roll < 8) {
            drive.release();
            down = false;
        } else if (roll < 12) {
            h.advance(0.05 * pick(30));
        } else if (stage <= spa->stage_count()) {
            drive.move_over(
                targets[static_cast<std::size_t>(pick(static_cast<int>(targets.size())))]);
        } else {
            drive.move_to({static_cast<float>(pick(769)), static_cast<float>(pick(1025))});
        }
        if (roll % 3 == 0) h.frame();
        // A press may land on the settings overlay's menu button, which
        // leaves for the hub: the visit is over.
        if (h.screen_name() != name) return;

        ASSERT_GE(spa->tool_needto_use, last_stage) << "seed " << seed << ", step " << step;
        ASSERT_LE(spa->tool_needto_use, spa->stage_count() + 1);
        last_stage = spa->tool_needto_use;
        const int t = spa->tool_using;
        ASSERT_TRUE(t == 0 || t == lumetta::CareScene::kNoTool || t == spa->tool_needto_use)
            << "seed " << seed << ", step " << step << ": tool " << t << " at stage "
            << spa->tool_needto_use;
    }
    if (down) drive.release();
    h.advance(1.5);
    EXPECT_TRUE(lumetta::input_enabled()) << "seed " << seed << ": input left off";
    // The scene still answers: the back key leaves for the hub.
    h.back();
    EXPECT_EQ(h.screen_name(), "level_screen") << "seed " << seed;
}

TEST(HairSpaRandomPlay, StagesOnlyMoveForwardAndInputComesBack) {
    for (unsigned seed = 1; seed <= 6; ++seed) {
        play_carelessly<Hair_Spa_Screen_Playarea>(seed, 1500);
        if (HasFatalFailure()) return;
    }
}

TEST(NailSpaRandomPlay, StagesOnlyMoveForwardAndInputComesBack) {
    for (unsigned seed = 1; seed <= 6; ++seed) {
        play_carelessly<Nail_Spa_Playarea>(seed, 2500);
        if (HasFatalFailure()) return;
    }
}

}  // namespace
}  // namespace care_test