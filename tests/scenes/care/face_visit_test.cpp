// A whole face spa visit played through input alone, from the hub's tile to
// the clean face, and what is left working afterwards.

#include <map>
#include <tuple>
#include <vector>

#include "app/GameState.h"
#include "engine/Layer.h"
#include "engine/Menu.h"
#include "engine/ParticleSystem.h"
#include "scenes/front/SettingsPanel.h"
#include "scenes/front/level_screen.h"
#include "tests/scenes/care/face_spa_support.h"

namespace care_test {
namespace {

using testing_support::GameHarness;

// Expected outcome of one stage. A null done means no done sound is checked for that stage, and
// star_burst drives two checks at once: how often the burst sound played and whether
// last_star_burst changed.
struct StageSounds {
    const char* done;
    bool star_burst;
};

// Done sound and star burst of every stage (stages 9 and 10 end in timers).
const std::map<int, StageSounds> kStageSounds = {
    {1, {"ohwow.mp3", true}},  {2, {"cool.mp3", true}},    {3, {"ohwow.mp3", true}},
    {4, {"ohwow.mp3", false}}, {5, {"ohwow.mp3", true}},   {6, {"ohwow.mp3", true}},
    {7, {"ohwow.mp3", true}},  {8, {"cool.mp3", true}},    {9, {nullptr, false}},
    {10, {"cool.mp3", false}}, {11, {"ohwow.mp3", false}},
};

TEST_F(FaceSpaTest, WholeVisitThroughInputOnly) {
    for (int s = 1; s <= 11; ++s) {
        SCOPED_TRACE("stage " + std::to_string(s));
        // The panel shows the page that holds this stage's tool, at rest.
        EXPECT_NEAR(spa->tool_panel->position_x(),
                    -768.0f * static_cast<float>(face_page_of_stage(s) - 1), 0.01f);
        const engine::Vec2 icon = drive->pickup_point(s);
        EXPECT_GE(icon.x, 0.0f);
        EXPECT_LE(icon.x, 768.0f);

        h.audio().clear();
        const int bursts_before = spa->last_star_burst == nullptr ? 0 : 1;
        const auto* burst_before = spa->last_star_burst;
        play_stage();
        if (HasFatalFailure()) return;

        const auto played = h.audio().effects_played();
        EXPECT_EQ(played.front(), "click.mp3");
        const StageSounds& want = kStageSounds.at(s);
        if (want.done != nullptr) {
            EXPECT_GE(h.audio().count_effect(want.done), 1);
        }
        EXPECT_EQ(h.audio().count_effect("Particle_sound.mp3"), want.star_burst ? 1 : 0);
        EXPECT_EQ(spa->last_star_burst != burst_before, want.star_burst) << bursts_before;
        EXPECT_EQ(spa->tool_using, lumetta::CareScene::kNoTool);
        EXPECT_TRUE(lumetta::input_enabled());
    }

    // The face is clean: masks gone, drops shrunk away, blemishes gone.
    h.advance(1.5);
    EXPECT_EQ(spa->tool_needto_use, 12);
    EXPECT_FALSE(spa->dirt_mask->is_visible());
    EXPECT_EQ(spa->face_mask->opacity(), 0);
    EXPECT_EQ(spa->cream_mask->opacity(), 0);
    EXPECT_EQ(spa->left_dark_part->opacity(), 0);
    EXPECT_EQ(spa->right_dark_part->opacity(), 0);
    for (int i = 1; i <= 6; ++i) {
        EXPECT_EQ(spa->brow_hair[i]->scale(), engine::Vec2(0.0f, 0.0f));
        EXPECT_EQ(spa->pimple[i]->scale(), engine::Vec2(0.0f, 0.0f));
        EXPECT_EQ(spa->pimple_red[i]->scale(), engine::Vec2(0.0f, 0.0f));
    }
    for (int j = 1; j <= 5; ++j) EXPECT_EQ(spa->water_drop[j]->scale(), engine::Vec2(0.0f, 0.0f));
    EXPECT_FALSE(spa->left_eye_cucumber->is_visible());
    EXPECT_FALSE(spa->right_eye_cucumber->is_visible());
    EXPECT_TRUE(h.audio().looping_now().empty());

    // Still and silent to touches: every icon, the face, drags anywhere.
    std::vector<std::tuple<engine::Node*, engine::Vec2, int, bool>> before;
    for (engine::Node* n : h.all_nodes())
        before.emplace_back(n, n->position(), n->opacity(), n->is_visible());
    h.audio().clear();
    for (int s = 1; s <= 11; ++s) {
        const engine::Vec2 p = drive->pickup_point(s);
        h.drag(p.x, p.y, 384.0f, 600.0f, 8);
    }
    h.drag(300.0f, 300.0f, 500.0f, 700.0f, 10);
    h.advance(0.5);
    EXPECT_TRUE(h.audio().effects_played().empty());
    EXPECT_EQ(spa->tool_needto_use, 12);
    EXPECT_EQ(spa->tool_using, lumetta::CareScene::kNoTool);
    for (const auto& [n, pos, opacity, visible] : before) {
        if (n->kind() == "ParticleSystem") continue;
        EXPECT_EQ(n->position(), pos) << n->class_name();
        EXPECT_EQ(n->opacity(), opacity);
        EXPECT_EQ(n->is_visible(), visible);
    }

    // The settings overlay still opens, and the back key leaves for the hub.
    ASSERT_EQ(lumetta::Setting_Playarea, spa->settings_overlay);
    const engine::Vec2 button = centre_of(spa->settings_overlay->settings_button);
    h.tap(button.x, button.y);
    EXPECT_TRUE(spa->settings_overlay->panel_open);
    h.back();
    EXPECT_EQ(h.screen_name(), "level_screen");
}

TEST_F(FaceSpaTest, HubTileOpensTheSpaAndEveryVisitStartsAtStageOne) {
    play_to_stage(3);
    if (HasFatalFailure()) return;
    h.back();
    ASSERT_EQ(h.screen_name(), "level_screen");
    EXPECT_EQ(lumetta::Setting_Playarea, nullptr);
    h.settle();

    open_from_hub("Level-2.png", "spa_screen_playarea");
    if (HasFatalFailure()) return;

    EXPECT_EQ(spa->tool_needto_use, 1);
    EXPECT_EQ(spa->tool_using, 0);
    EXPECT_EQ(spa->loop_sound_armed, 1);
    EXPECT_EQ(spa->face_mask->opacity(), 0);
    EXPECT_TRUE(spa->dirt_mask->is_visible());
    EXPECT_EQ(spa->tool_panel->position_x(), 0.0f);
    EXPECT_EQ(lumetta::Setting_Playarea, spa->settings_overlay);
    // And it plays again from the first tool.
    play_stage();
}

}  // namespace
}  // namespace care_test
