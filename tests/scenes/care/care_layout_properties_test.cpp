// What must hold of a care scene's layout whatever its numbers, checked from
// the built scene beside the tests that copy the layout tables: every panel
// sprite lies on one page of the panel and each stage's icon is on screen
// while its stage is current; every target of the hair and nail spas lies
// where its tool reaches it with the finger on the screen, and on the
// figure: shown at full size it reaches within the outline of the figure's
// pictures, and every foam and drop spot lies on the hair or the hands
// themselves, not on the wall between them (the face spa's targets:
// face_layout_test).

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/Layer.h"
#include "engine/Texture.h"
#include "tests/scenes/care/face_spa_support.h"
#include "tests/scenes/care/hair_spa_support.h"
#include "tests/scenes/care/nail_spa_support.h"

namespace care_test {
namespace {

using lumetta::CareScene;

constexpr float kPage = CareScene::kPageWidth;

bool box_on_screen(const engine::Rect& r) {
    return r.min_x() >= 0.0f && r.max_x() <= 768.0f && r.min_y() >= 0.0f && r.max_y() <= 1024.0f;
}

std::string describe(const engine::Node* node) {
    const auto* sprite = dynamic_cast<const engine::Sprite*>(node);
    return sprite != nullptr ? sprite->texture_file() : node->class_name();
}

// ---- the panel, in all three spas --------------------------------------------

template <class Spa>
class CarePanel : public Spa {};

using Spas = ::testing::Types<FaceSpaTest, HairSpaTest, NailSpaTest>;
TYPED_TEST_SUITE(CarePanel, Spas);

TYPED_TEST(CarePanel, EveryPanelSpriteLiesOnOnePageAndEachIconShowsWhileItsStageIsCurrent) {
    CareScene* scene = this->spa;
    for (const auto& child : scene->tool_panel->children()) {
        SCOPED_TRACE(describe(child.get()));
        const engine::Rect box = child->bounding_box();  // in the panel's own coordinates
        const float page = std::floor(box.mid_x() / kPage);
        EXPECT_GE(box.min_x(), page * kPage) << "reaches into the page before";
        EXPECT_LE(box.max_x(), (page + 1.0f) * kPage) << "reaches into the page after";
        const engine::Rect on_screen = world_box(child.get());
        EXPECT_GE(on_screen.min_y(), 0.0f);
        EXPECT_LE(on_screen.max_y(), 1024.0f);
    }
    for (int s = 1; s <= scene->stage_count(); ++s) {
        SCOPED_TRACE("stage " + std::to_string(s) + ", " + std::string(scene->stage_name(s)));
        ASSERT_EQ(scene->tool_needto_use, s);
        ASSERT_EQ(scene->tool_panel->number_of_running_actions(), 0u)
            << "the panel is still sliding";
        const CareScene::Tool& tool = scene->tool(s);
        EXPECT_TRUE(box_on_screen(world_box(tool.icon)))
            << describe(tool.icon) << " is not on the page shown";
        EXPECT_TRUE(box_on_screen(world_box(tool.pickup_box()))) << describe(tool.pickup_box());
        if (s == scene->stage_count()) break;
        this->play_stage();
        if (this->HasFatalFailure()) return;
    }
}

// ---- the targets of the hair and nail spas -------------------------------------

/// A target of a stage and the box of the tool that acts on it: the tool's
/// active box (its tip target, or the in-hand sprite without one) unless
/// `by` names the in-hand sprite.
struct Reach {
    int stage;
    const engine::Node* target;
    const engine::Node* by = nullptr;
};

std::vector<Reach> targets_of(const Hair_Spa_Screen_Playarea& s) {
    std::vector<Reach> out = {{1, s.shampoo_target}, {2, s.lather}, {3, s.hair_dust}};
    for (int i = 1; i <= Hair_Spa_Screen_Playarea::kFoamCount; ++i) {
        out.push_back({2, s.soap_mask[i], s.scrub});
        out.push_back({3, s.soap_mask[i]});
    }
    for (int j = 1; j <= Hair_Spa_Screen_Playarea::kDropCount; ++j)
        out.push_back({4, s.water_drop[j]});
    return out;
}

std::vector<Reach> targets_of(const Nail_Spa_Playarea& s) {
    using Spa = Nail_Spa_Playarea;
    std::vector<Reach> out = {{1, s.left_hand_target}, {1, s.right_hand_target},
                              {2, s.left_lather},      {2, s.right_lather},
                              {3, s.left_hand_dirt},   {3, s.right_hand_dirt}};
    for (int i = 1; i <= Spa::kFoamCount; ++i) {
        out.push_back({2, s.soap_mask[i], s.scrub});
        out.push_back({3, s.soap_mask[i]});
    }
    for (int j = 1; j <= Spa::kDropCount; ++j) out.push_back({4, s.water_drop[j]});
    for (int f = 1; f <= Spa::kFingerCount; ++f) {
        out.push_back({5, s.finger_dust[f], f == 9 ? s.dust_remover : nullptr});
        out.push_back({6, s.finger_nail[f]});
    }
    return out;
}

/// The pictures of the figure the targets lie on.
std::vector<const engine::Sprite*> figure_of(const testing_support::GameHarness& h,
                                             const Hair_Spa_Screen_Playarea&) {
    return {h.sprite_with_image("spa_character.png"),
            h.sprite_with_image("hair_view_Hair 1_Use.png")};
}

std::vector<const engine::Sprite*> figure_of(const testing_support::GameHarness&,
                                             const Nail_Spa_Playarea& s) {
    return {s.hands};
}

/// The picture the foam and the water drops of a spa are put on, and where.
struct WetSpots {
    const engine::Sprite* picture;
    std::vector<std::pair<std::string, const engine::Sprite*>> spots;
};

template <class Spa>
WetSpots wet_spots(const Spa& s, const engine::Sprite* picture) {
    WetSpots out{picture, {}};
    for (int i = 1; i <= Spa::kFoamCount; ++i)
        out.spots.emplace_back("foam " + std::to_string(i), s.soap_mask[i]);
    for (int j = 1; j <= Spa::kDropCount; ++j)
        out.spots.emplace_back("drop " + std::to_string(j), s.water_drop[j]);
    return out;
}

WetSpots wet_spots_of(const testing_support::GameHarness& h, const Hair_Spa_Screen_Playarea& s) {
    return wet_spots(s, h.sprite_with_image("hair_view_Hair 1_Use.png"));
}

WetSpots wet_spots_of(const testing_support::GameHarness&, const Nail_Spa_Playarea& s) {
    return wet_spots(s, s.hands);
}

template <class Spa>
class CareTargets : public Spa {};

using WashingSpas = ::testing::Types<HairSpaTest, NailSpaTest>;
TYPED_TEST_SUITE(CareTargets, WashingSpas);

// Where the finger must be for the tool's box to be centred on a target,
// from the tool's own offsets: on the screen for every target of every stage.
TYPED_TEST(CareTargets, EveryTargetIsReachedByItsToolWithTheFingerOnTheScreen) {
    const auto& scene = *this->spa;
    for (const Reach& r : targets_of(scene)) {
        const CareScene::Tool& tool = scene.tool(r.stage);
        const engine::Node* box = r.by != nullptr ? r.by : tool.active();
        ASSERT_TRUE(box == tool.active() || box == tool.in_hand) << "stage " << r.stage;
        engine::Vec2 finger = centre_of(r.target);
        if (box == tool.tip && tool.tip_on_move.kind == CareScene::Place::Kind::FromTool)
            finger = finger - tool.tip_on_move.point;
        EXPECT_TRUE(on_screen(finger))
            << "stage " << r.stage << ", " << describe(r.target) << " at " << centre_of(r.target).x
            << "," << centre_of(r.target).y << " needs the finger at " << finger.x << ","
            << finger.y;
    }
}

// Whether `p` lies within the figure's outline: the figure's pictures are
// drawn on its row both at or left of it and at or right of it. A gap
// between two fingers, or between the hair and the neck, is within it.
bool within_outline(const std::vector<const engine::Sprite*>& figure, engine::Vec2 p) {
    bool left = false, right = false;
    for (float x = 0.5f; x < 768.0f && !(left && right); x += 1.0f) {
        bool drawn = false;
        for (const engine::Sprite* picture : figure) drawn = drawn || drawn_at(picture, {x, p.y});
        if (!drawn) continue;
        if (x <= p.x) left = true;
        if (x >= p.x) right = true;
    }
    return left && right;
}

// Whether a target shown at full size where it is reaches within the
// figure's outline: its centre, a corner or the middle of an edge of its
// box does.
bool reaches_outline(const std::vector<const engine::Sprite*>& figure, const engine::Node* target) {
    const auto* sprite = dynamic_cast<const engine::Sprite*>(target);
    const engine::Vec2 at = centre_of(target);
    const engine::Size size = sprite != nullptr && sprite->texture() != nullptr
                                  ? sprite->texture()->size()
                                  : engine::Size{};
    for (float i : {0.0f, -0.45f, 0.45f})
        for (float j : {0.0f, -0.45f, 0.45f})
            if (within_outline(figure, {at.x + i * size.width, at.y + j * size.height}))
                return true;
    return false;
}

TYPED_TEST(CareTargets, EveryTargetLiesOnTheFigure) {
    const auto& scene = *this->spa;
    const std::vector<const engine::Sprite*> figure = figure_of(this->h, scene);
    for (const engine::Sprite* picture : figure) ASSERT_NE(picture, nullptr);
    for (const Reach& r : targets_of(scene)) {
        const engine::Vec2 at = centre_of(r.target);
        EXPECT_TRUE(reaches_outline(figure, r.target))
            << "stage " << r.stage << ": " << describe(r.target) << " at " << at.x << "," << at.y
            << " lies off the figure";
    }
}

// The foam grows and the drops fall where the hair or the hands are: the
// picture is opaque under each spot's centre and a few units round it.
TYPED_TEST(CareTargets, EveryFoamAndDropSpotLiesOnTheHairOrTheHands) {
    const WetSpots wet = wet_spots_of(this->h, *this->spa);
    ASSERT_NE(wet.picture, nullptr);
    for (const auto& [what, spot] : wet.spots) {
        const engine::Vec2 at = spot->position();
        EXPECT_TRUE(covered_at(wet.picture, at, 4.0f))
            << what << " at " << at.x << "," << at.y << " is not on " << wet.picture->texture_file()
            << " (alpha " << alpha_at(wet.picture, at) << ")";
    }
}

}  // namespace
}  // namespace care_test
