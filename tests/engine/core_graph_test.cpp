// Scene graph contracts: bounding boxes, space conversion, draw order,
// ownership of children.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Layer.h"
#include "engine/Node.h"
#include "engine/Renderer.h"
#include "engine/Sprite.h"
#include "tests/support/EngineHarness.h"

using engine::Node;
using engine::Rect;
using engine::Size;
using engine::Vec2;

namespace {

struct BoxCase {
    const char* name;
    Vec2 position;
    Vec2 anchor;
    Size size;
    // Rotation is in degrees, clockwise, with y pointing up.
    float sx, sy, rotation;
    // When true, the position places the box's unscaled minimum corner, while the anchor stays the
    // pivot for scale and rotation.
    bool ignore_anchor;
    Rect expected;
};

// GoogleTest finds this by argument-dependent lookup, so a failing case prints its name instead of
// raw bytes.
void PrintTo(const BoxCase& c, std::ostream* os) { *os << c.name; }

class BoundingBox : public ::testing::TestWithParam<BoxCase> {};

// The tolerance absorbs float trigonometry and the four-decimal expected values of the 45-degree
// case.
TEST_P(BoundingBox, MatchesAnchorScaleAndRotation) {
    const BoxCase& c = GetParam();
    Node n;
    n.set_position(c.position);
    n.set_anchor_point(c.anchor);
    n.set_content_size(c.size);
    n.set_scale(c.sx, c.sy);
    n.set_rotation(c.rotation);
    n.set_ignore_anchor_for_position(c.ignore_anchor);
    const Rect b = n.bounding_box();
    EXPECT_NEAR(b.min_x(), c.expected.min_x(), 1e-3f) << c.name;
    EXPECT_NEAR(b.min_y(), c.expected.min_y(), 1e-3f) << c.name;
    EXPECT_NEAR(b.size.width, c.expected.size.width, 1e-3f) << c.name;
    EXPECT_NEAR(b.size.height, c.expected.size.height, 1e-3f) << c.name;
}

// Worked example, scaled about anchor: 40 x 20 at scale 2 and 0.5 becomes 80 x 10, and half of
// that on each side of (100, 200) starts the box at (60, 195). For the layer scaled about its
// centre, the pivot is (50, 50), so a 100-wide box halves to 25..75 on both axes.
INSTANTIATE_TEST_SUITE_P(
    Cases, BoundingBox,
    ::testing::Values(
        BoxCase{
            "centre anchor", {100, 200}, {0.5f, 0.5f}, {40, 20}, 1, 1, 0, false, {80, 190, 40, 20}},
        BoxCase{"corner anchor", {100, 200}, {0, 0}, {40, 20}, 1, 1, 0, false, {100, 200, 40, 20}},
        BoxCase{
            "top-right anchor", {100, 200}, {1, 1}, {40, 20}, 1, 1, 0, false, {60, 180, 40, 20}},
        BoxCase{"scaled about anchor",
                {100, 200},
                {0.5f, 0.5f},
                {40, 20},
                2,
                0.5f,
                0,
                false,
                {60, 195, 80, 10}},
        BoxCase{"negative scale flips",
                {100, 200},
                {0, 0},
                {40, 20},
                -1,
                1,
                0,
                false,
                {60, 200, 40, 20}},
        BoxCase{"rotated 90 cw",
                {100, 200},
                {0.5f, 0.5f},
                {40, 20},
                1,
                1,
                90,
                false,
                {90, 180, 20, 40}},
        BoxCase{"rotated 45",
                {0, 0},
                {0.5f, 0.5f},
                {10, 10},
                1,
                1,
                45,
                false,
                {-7.0711f, -7.0711f, 14.1421f, 14.1421f}},
        BoxCase{
            "rotated 90 about corner", {0, 0}, {0, 0}, {40, 20}, 1, 1, 90, false, {0, -40, 20, 40}},
        BoxCase{"scale 0 is a point at the position",
                {300, 400},
                {0.5f, 0.5f},
                {40, 20},
                0,
                0,
                30,
                false,
                {300, 400, 0, 0}},
        BoxCase{"layer ignores anchor",
                {10, 20},
                {0.5f, 0.5f},
                {768, 1024},
                1,
                1,
                0,
                true,
                {10, 20, 768, 1024}},
        BoxCase{"layer scales about centre",
                {0, 0},
                {0.5f, 0.5f},
                {100, 100},
                0.5f,
                0.5f,
                0,
                true,
                {25, 25, 50, 50}}),
    [](const ::testing::TestParamInfo<BoxCase>& i) {
        // GoogleTest accepts only letters, digits and underscores in a parameter name, so
        // "top-right anchor" becomes "top_right_anchor". Names must stay distinct after this
        // replacement.
        std::string s = i.param.name;
        for (char& ch : s)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return s;
    });

TEST(BoundingBoxEdges, EdgesCountAsInsideAndScaleZeroHoldsItsPoint) {
    Node n;
    n.set_position(100, 100);
    n.set_anchor_point({0.5f, 0.5f});
    n.set_content_size({20, 20});
    // Centred on (100, 100) with size 20, the box spans 90..110 on both axes, and both ends belong
    // to it.
    const Rect b = n.bounding_box();
    EXPECT_TRUE(b.contains_point({90, 90}));
    EXPECT_TRUE(b.contains_point({110, 110}));
    EXPECT_FALSE(b.contains_point({110.01f, 100}));
    n.set_scale(0);
    EXPECT_TRUE(n.bounding_box().contains_point({100, 100}));
    EXPECT_FALSE(n.bounding_box().contains_point({100.5f, 100}));
    // A zero box still touches boxes containing its point (contact tests).
    EXPECT_TRUE(n.bounding_box().intersects(Rect{95, 95, 10, 10}));
    // This box starts at x = 101, past the single point at x = 100.
    EXPECT_FALSE(n.bounding_box().intersects(Rect{101, 95, 10, 10}));
}

// The child's origin (10, 0) is doubled to (20, 0), turned to (0, -20), then moved by the parent's
// (100, 50), which gives (100, 30).
TEST(SpaceConversion, RoundTripsThroughNestedTransforms) {
    Node root;
    auto* parent = root.add_child(Node::create());
    parent->set_position(100, 50);
    parent->set_scale(2.0f);
    parent->set_rotation(90);
    auto* child = parent->add_child(Node::create());
    child->set_position(10, 0);
    // Rotating clockwise by 90 turns +x into -y.
    const Vec2 w = child->convert_to_world_space({0, 0});
    EXPECT_NEAR(w.x, 100.0f, 1e-3f);
    EXPECT_NEAR(w.y, 30.0f, 1e-3f);
    const Vec2 back = child->convert_to_node_space(w);
    EXPECT_NEAR(back.x, 0.0f, 1e-3f);
    EXPECT_NEAR(back.y, 0.0f, 1e-3f);
    // Exact equality, with no tolerance: the harness helper has to give the same x as the node's
    // own conversion.
    EXPECT_EQ(testing_support::EngineHarness::world_position(child).x, w.x);
}

// Records the order in which nodes draw.
class OrderRenderer : public engine::Renderer {
public:
    std::vector<int> order;
    void draw_textured_quad(const engine::Texture&, const Rect&, Size, const engine::Affine&,
                            engine::Color4B, engine::BlendMode, bool, bool) override {}
    // The red channel carries the id set by tagged(), so the recorded order can be read back as
    // plain numbers.
    void fill_quad(Size, const engine::Affine&, engine::Color4B c) override {
        order.push_back(c.r);
    }
    void draw_triangles(const engine::Texture*, const engine::Vertex*, int, const int*, int,
                        engine::BlendMode) override {}
    int draw_calls() const override { return static_cast<int>(order.size()); }
};

// The id is narrowed to eight bits, so ids must stay within 0..255 to remain distinct.
std::unique_ptr<engine::LayerColor> tagged(int id) {
    return engine::LayerColor::create(engine::Color4B{static_cast<std::uint8_t>(id), 0, 0, 255}, 10,
                                      10);
}

TEST(DrawOrder, ZFirstThenArrivalNegativeZBelowParentHiddenSkipped) {
    auto root = tagged(100);
    root->add_child(tagged(1), 0);
    root->add_child(tagged(2), -1);
    root->add_child(tagged(3), 0);
    root->add_child(tagged(4), 5);
    auto* hidden = root->add_child(tagged(5), 1);
    // Visible itself, but inside a hidden parent: 6 must be missing from the order along with 5.
    hidden->add_child(tagged(6), 0);
    hidden->set_visible(false);
    // Added below the parent and then raised to 2, so it must draw after 3 and before 4; a sort
    // that kept the z given at insertion would put it next to 2.
    auto* late = root->add_child(tagged(7), -1);
    late->set_local_z_order(2);

    OrderRenderer r;
    root->visit(r, engine::Affine::identity());
    EXPECT_EQ(r.order, (std::vector<int>{2, 100, 1, 3, 7, 4}));

    // This list holds direct children only and keeps the hidden one, hence six entries, although
    // the visit drew five of them plus the root.
    std::vector<Node*> sorted = root->children_in_draw_order();
    ASSERT_EQ(sorted.size(), 6u);
    EXPECT_EQ(sorted.front()->local_z_order(), -1);
    EXPECT_EQ(sorted.back()->local_z_order(), 5);
}

// Counts live instances, so a leaked or doubly destroyed node shows up as a wrong total.
struct Counted : Node {
    static int alive;
    Counted() { ++alive; }
    ~Counted() override { --alive; }
};
int Counted::alive = 0;

TEST(Ownership, ParentsOwnChildrenAndBadAddsAreRefused) {
    testing_support::EngineHarness h;
    {
        // The inner scope destroys the root before the last count is read.
        Node root;
        auto* a = root.add(std::make_unique<Counted>());
        a->add(std::make_unique<Counted>());
        a->set_tag(7);
        EXPECT_EQ(root.child_by_tag(7), a);
        EXPECT_EQ(Counted::alive, 2);
        EXPECT_EQ(root.add_child(nullptr), nullptr);

        // Detaching passes ownership to the caller without destroying the node, so the raw pointer
        // a stays valid and can be used again after the node is put back.
        std::unique_ptr<Node> back = root.detach_child(a);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->parent(), nullptr);
        EXPECT_TRUE(root.children().empty());
        root.add_child(std::move(back));
        // Takes a's own child with it, dropping the count from 2 to 0; a dangles from here on.
        root.remove_child(a);  // outside any callback: destroyed at once
        EXPECT_EQ(Counted::alive, 0);

        auto* b = root.add(std::make_unique<Counted>());
        root.remove_all_children();
        EXPECT_EQ(Counted::alive, 0);
        (void)b;
    }
    // The root's destructor must find nothing left to destroy, or the count would go below zero.
    EXPECT_EQ(Counted::alive, 0);
}

TEST(Introspection, ClassNamesAndIds) {
    // A type local to a function has a qualified name that includes its enclosing scope;
    // class_name() must return just the last part.
    struct level_screen : engine::Layer {};
    level_screen l;
    EXPECT_EQ(l.class_name(), "level_screen");
    Node a, b;
    // Ids grow in construction order, and a is constructed before b.
    EXPECT_LT(a.id(), b.id());
    EXPECT_EQ(engine::Sprite().class_name(), "Sprite");
    EXPECT_EQ(engine::Sprite().kind(), "Sprite");
}

}  // namespace
