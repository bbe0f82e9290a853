// The face spa as built: its sixty layout rows, the thirteen panel icons on
// five pages, the hidden start state, and the art in place on the face.

#include <algorithm>
#include <string>
#include <vector>

#include "app/GameState.h"
#include "engine/Layer.h"
#include "engine/Texture.h"
#include "scenes/front/SettingsPanel.h"
#include "tests/scenes/care/face_spa_support.h"

namespace care_test {
namespace {

using lumetta::CareScene;

TEST_F(FaceSpaTest, BuildsEveryRowThePanelAndTheOverlay) {
    // 60 layout rows, the tool panel and the settings overlay.
    EXPECT_EQ(spa->children().size(), 62u);
    ASSERT_NE(spa->tool_panel, nullptr);
    EXPECT_EQ(spa->tool_panel->parent(), spa);
    EXPECT_EQ(spa->tool_panel->local_z_order(), 100);
    EXPECT_EQ(spa->tool_panel->position(), engine::Vec2(0.0f, 10.0f));
    EXPECT_EQ(spa->tool_panel->fill_color().a, 0);
    EXPECT_EQ(spa->tool_panel->children().size(), 13u);
    ASSERT_NE(spa->settings_overlay, nullptr);
    EXPECT_EQ(spa->settings_overlay->local_z_order(), 5);
    EXPECT_EQ(lumetta::Setting_Playarea, spa->settings_overlay);
    EXPECT_EQ(spa->stage_count(), 11);
    EXPECT_EQ(spa->tool_needto_use, 1);
    EXPECT_EQ(spa->tool_using, 0);
    EXPECT_EQ(spa->loop_sound_armed, 1);
    EXPECT_EQ(spa->touch_lock_time, 1.0f);
    EXPECT_TRUE(lumetta::input_enabled());
    EXPECT_TRUE(spa->is_keypad_enabled());
}

TEST_F(FaceSpaTest, TargetsWaitAtTheirPlacesUnseen) {
    EXPECT_EQ(spa->face_mask->opacity(), 0);
    EXPECT_EQ(spa->cream_mask->opacity(), 0);
    EXPECT_FALSE(spa->left_eye_cucumber->is_visible());
    EXPECT_FALSE(spa->right_eye_cucumber->is_visible());
    EXPECT_TRUE(spa->dirt_mask->is_visible());
    const float drops[5][2] = {{370.99469f, 680.696655f},
                               {500, 480},
                               {420.912689f, 505.011505f},
                               {350.025818f, 550.896729f},
                               {265.165192f, 500.914734f}};
    for (int j = 1; j <= 5; ++j) {
        EXPECT_EQ(spa->water_drop[j]->scale(), engine::Vec2(0.0f, 0.0f));
        EXPECT_EQ(spa->water_drop[j]->position(), engine::Vec2(drops[j - 1][0], drops[j - 1][1]));
    }
    const float spots[6][2] = {{395.979919f, 723.652344f}, {323.099609f, 722.668762f},
                               {361.037323f, 601.852417f}, {468.860199f, 495.027924f},
                               {398.974976f, 403.178741f}, {290.232437f, 491.034454f}};
    for (int i = 1; i <= 6; ++i) {
        const engine::Vec2 at{spots[i - 1][0], spots[i - 1][1]};
        EXPECT_EQ(spa->pimple[i]->position(), at);
        EXPECT_EQ(spa->pimple_red[i]->position(), at);
        EXPECT_EQ(spa->pimple[i]->texture_file(), "Pimple.png");
        // The pimple is drawn over its rim.
        EXPECT_GT(spa->pimple[i]->id(), spa->pimple_red[i]->id());
    }
    EXPECT_EQ(spa->brow_hair[3]->rotation(), 180.0f);
    EXPECT_EQ(spa->brow_hair[3]->texture_file(), "hair-3_Left-Eye-Brow.png");
    // Tip targets are invisible.
    for (int s = 1; s <= 8; ++s)
        if (spa->tool(s).tip != nullptr) {
            EXPECT_FALSE(spa->tool(s).tip->is_visible()) << s;
        }
}

TEST_F(FaceSpaTest, PanelHoldsThirteenIconsOnFivePages) {
    struct Row {
        const char* image;
        float x, y;
    };
    const Row rows[13] = {
        {"Applier.png", 158.376724f, 180},
        {"Shower.png", 550.53717f, 230.496857f},
        {"Eye Dark Part Remover.png", 922, 192.549347f},
        {"Twizzer_use 2.png", 1368, 192.549347f},
        {"Pimple Remover Penal.png", 1736, 192.549347f},
        {"Plate.png", 2136, 192.549347f},
        {"Pimple Dot remover.png", 2139.638855f, 222.47554f},
        {"Cream 2.png", 2458, 187.549347f},
        {"Shower.png", 2699, 240.549347f},
        {"Plate.png", 2904, 200.416504f},
        {"Cuce 1 Plate.png", 2854, 200.416504f},
        {"Cuce 2 Plate.png", 2904, 200.416504f},
        {"Stemer.png", 3442, 230},
    };
    const auto& icons = spa->tool_panel->children();
    for (int k = 0; k < 13; ++k) {
        auto* icon = dynamic_cast<engine::Sprite*>(icons[static_cast<std::size_t>(k)].get());
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->texture_file(), rows[k].image) << k;
        EXPECT_EQ(icon->position(), engine::Vec2(rows[k].x, rows[k].y)) << rows[k].image;
        // Page 1 on screen; the others lie off the right edge.
        const engine::Rect box = world_box(icon);
        if (rows[k].x < 768) {
            EXPECT_GE(box.min_x(), 0.0f) << rows[k].image;
            EXPECT_LE(box.max_x(), 768.0f) << rows[k].image;
        } else {
            EXPECT_GT(box.min_x(), 768.0f) << rows[k].image;
        }
    }
    // Stage 6 is picked up from the plate; the dot remover on it goes away.
    EXPECT_EQ(spa->tool(6).pickup_box(), icons[5].get());
    EXPECT_EQ(spa->tool(6).icon, icons[6].get());
    // In-hand tools draw above the panel.
    for (int s = 1; s <= 11; ++s) EXPECT_GT(spa->tool(s).in_hand->local_z_order(), 100) << s;
}

// The art sits where the layout puts it: every target of a stage lies on the
// girl, and the stage's tool can bring its active box onto it while the
// finger stays on the screen.
TEST_F(FaceSpaTest, EveryTargetLiesOnTheFaceAndIsReachableByItsTool) {
    engine::Sprite* girl = h.sprite_with_image("spa_character.png");
    ASSERT_NE(girl, nullptr);
    const engine::Rect face = world_box(girl);
    struct StageTargets {
        int stage;
        std::vector<engine::Node*> targets;
    };
    std::vector<StageTargets> table = {
        {1, {spa->face_mask}},
        {2, {spa->face_mask}},
        {3, {spa->left_dark_part, spa->right_dark_part}},
        {4, {}},
        {5, {}},
        {6, {}},
        {7, {spa->cream_mask}},
        {8, {spa->cream_mask}},
        {9, {spa->left_eye_cucumber}},
        {10, {spa->right_eye_cucumber}},
    };
    for (int i = 1; i <= 6; ++i) {
        table[3].targets.push_back(spa->brow_hair[i]);
        table[4].targets.push_back(spa->pimple[i]);
        table[5].targets.push_back(spa->pimple_red[i]);
    }
    // Where drops appear (shown at full size they must be on the face too).
    for (int j = 1; j <= 5; ++j) {
        const engine::Vec2 p = spa->water_drop[j]->position();
        EXPECT_TRUE(face.contains_point(p)) << "drop " << j;
    }
    EXPECT_TRUE(face.contains_point(centre_of(spa->dirt_mask)));

    for (const auto& row : table) {
        play_to_stage(row.stage);
        if (HasFatalFailure()) return;
        drive->pick_up();
        for (engine::Node* target : row.targets) {
            SCOPED_TRACE("stage " + std::to_string(row.stage) + " target " + target->class_name());
            const engine::Rect box = world_box(target);
            if (target->scale() != engine::Vec2(0.0f, 0.0f)) {
                EXPECT_GE(box.min_x(), face.min_x());
                EXPECT_LE(box.max_x(), face.max_x());
                EXPECT_GE(box.min_y(), face.min_y());
                EXPECT_LE(box.max_y(), face.max_y());
            }
            const engine::Vec2 f = drive->finger_over(target);
            EXPECT_TRUE(f.x >= 0 && f.x <= 768 && f.y >= 0 && f.y <= 1024) << f.x << "," << f.y;
        }
        drive->release();
    }
}

// Alpha of `sprite`'s own image under the design point `p` (0 outside it).
int alpha_under(const engine::Sprite* sprite, engine::Vec2 p) {
    const engine::Vec2 local = sprite->convert_to_node_space(p);
    const engine::Image& image = sprite->texture()->image();
    const int x = static_cast<int>(local.x);
    const int y = image.height - 1 - static_cast<int>(local.y);
    if (x < 0 || y < 0 || x >= image.width || y >= image.height) return 0;
    return image.pixel(x, y).a;
}

// The drawings agree with the layout: blemishes, brows, shadows and masks
// sit on the girl's skin, the slices on her eyes, and each target shows
// something where it is drawn.
TEST_F(FaceSpaTest, ArtUnderEveryTargetIsTheGirl) {
    engine::Sprite* girl = h.sprite_with_image("spa_character.png");
    engine::Sprite* eyes = h.sprite_with_image("Eye-White-Part.png");
    ASSERT_NE(girl, nullptr);
    ASSERT_NE(eyes, nullptr);
    std::vector<engine::Sprite*> on_skin = {spa->dirt_mask, spa->face_mask, spa->cream_mask,
                                            spa->left_dark_part, spa->right_dark_part};
    for (int i = 1; i <= 6; ++i) {
        on_skin.push_back(spa->brow_hair[i]);
        on_skin.push_back(spa->pimple[i]);
    }
    // The girl's eye openings are see-through: there the eye whites below
    // are her face.
    for (engine::Sprite* target : on_skin) {
        const engine::Vec2 at = target->position();
        EXPECT_GT(std::max(alpha_under(girl, at), alpha_under(eyes, at)), 0)
            << target->texture_file() << " is not on the girl";
    }
    for (int j = 1; j <= 5; ++j)
        EXPECT_GT(alpha_under(girl, spa->water_drop[j]->position()), 0) << "drop " << j;
    for (engine::Sprite* slice : {spa->left_eye_cucumber, spa->right_eye_cucumber})
        EXPECT_GT(alpha_under(eyes, slice->position()), 0)
            << slice->texture_file() << " is not on an eye";
    // Each target's own drawing is not empty around its centre.
    for (engine::Sprite* target : on_skin) {
        if (target == spa->face_mask || target == spa->cream_mask) continue;
        const engine::Rect box = world_box(target);
        int opaque = 0;
        for (int k = 1; k < 8; ++k)
            opaque +=
                alpha_under(target, {box.min_x() + box.size.width * static_cast<float>(k) / 8.0f,
                                     box.mid_y()}) > 0;
        EXPECT_GT(opaque, 0) << target->texture_file();
    }
}

// Through stage 1 the mask covers the dirt: no smudge of dirt shows above
// the mask's upper edge, on the towel, in any column of the face.
TEST_F(FaceSpaTest, TheDirtReachesNoHigherThanTheMasks) {
    const auto top = [](const engine::Sprite* sprite, float x) {
        for (float y = 1023.5f; y > 0.0f; y -= 1.0f)
            if (drawn_at(sprite, {x, y})) return y;
        return -1.0f;
    };
    const engine::Rect face = world_box(spa->dirt_mask);
    int columns = 0;
    for (float x = face.min_x() + 0.5f; x < face.max_x(); x += 2.0f) {
        const float dirt = top(spa->dirt_mask, x);
        if (dirt < 0.0f) continue;
        ++columns;
        for (const engine::Sprite* mask : {spa->face_mask, spa->cream_mask})
            EXPECT_LE(dirt, top(mask, x)) << mask->texture_file() << ", column " << x;
    }
    EXPECT_GT(columns, 50);
}

// Both masks spread over the whole face below the towel, right up to its edge
// and its side flaps and out to the face's outline (no bare skin at the temples
// or the jaw), and open round the eyes and the mouth so that the whole of the
// lips shows.
TEST_F(FaceSpaTest, TheMasksCoverTheFaceToTheTowelAndLeaveTheLipsBare) {
    engine::Sprite* girl = h.sprite_with_image("spa_character.png");
    engine::Sprite* towel = h.sprite_with_image("Towel.png");
    engine::Sprite* lips = h.sprite_with_image("Lips 1_Use.png");
    ASSERT_NE(girl, nullptr);
    ASSERT_NE(towel, nullptr);
    ASSERT_NE(lips, nullptr);
    for (const engine::Sprite* mask : {spa->face_mask, spa->cream_mask}) {
        const std::string what = mask->texture_file();
        // the lips: every drawn pixel of them free of the mask
        const engine::Rect l = world_box(lips);
        int lip_pixels = 0;
        for (float y = l.min_y() + 0.5f; y < l.max_y(); y += 1.0f)
            for (float x = l.min_x() + 0.5f; x < l.max_x(); x += 1.0f)
                if (alpha_under(lips, {x, y}) > 0) {
                    ++lip_pixels;
                    EXPECT_EQ(alpha_under(mask, {x, y}), 0)
                        << what << " covers the lips at " << x << "," << y;
                }
        EXPECT_GT(lip_pixels, 2000);
        // the forehead and temples, the cheeks between mouth and ears, the chin: her
        // skin (ten points in from its outline) is under the mask unless the
        // towel lies over it or just beside it
        auto near = [](const engine::Sprite* s, engine::Vec2 p, float d, int above) {
            for (engine::Vec2 q : {p, engine::Vec2{p.x - d, p.y}, engine::Vec2{p.x + d, p.y},
                                   engine::Vec2{p.x, p.y - d}, engine::Vec2{p.x, p.y + d}})
                if (alpha_under(s, q) > above) return true;
            return false;
        };
        auto inside = [&](engine::Vec2 p) {
            for (engine::Vec2 q : {engine::Vec2{p.x - 10, p.y}, engine::Vec2{p.x + 10, p.y},
                                   engine::Vec2{p.x, p.y - 10}, engine::Vec2{p.x, p.y + 10}})
                if (alpha_under(girl, q) <= 200) return false;
            return true;
        };
        int covered = 0;
        for (const auto& rows : {std::pair{700.0f, 800.0f}, {520.0f, 552.0f}, {412.0f, 432.0f}})
            for (float y = rows.first; y <= rows.second; y += 2.0f)
                for (float x = 180.5f; x < 590.0f; x += 2.0f) {
                    if (!inside({x, y}) || near(towel, {x, y}, 3, 0)) continue;
                    ++covered;
                    EXPECT_GT(alpha_under(mask, {x, y}), 200)
                        << what << " leaves her skin bare at " << x << "," << y;
                }
        EXPECT_GT(covered, 2000);
    }
}

}  // namespace
}  // namespace care_test
