// The styling art where the layouts put it: worn items on the girl, the
// thumbnails of every category fitting the side panel's slots, the full-length
// girl's pose and her shadow on every backdrop she stands on.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/GameLayer.h"
#include "app/GameState.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "engine/TextureCache.h"
#include "scenes/photo/photo_view_playarea.h"
#include "scenes/styling/Dressup_playarea.h"
#include "scenes/styling/Makeup_screen_playarea.h"
#include "tests/scenes/styling/styling_support.h"

using styling_test::GameHarness;
using styling_test::tap_node;

namespace {

// Builds the two styling scenes in the test harness and checks their art by geometry and by pixels
// rather than by game state. The layout tests compare bounding boxes and centres, and page through
// every category's thumbnails. The pixel tests put textures straight onto the worn sprites and
// read opacity through Shown, which turns design points into image pixels. Shown keeps the picture
// and box it was built with, so it has to be built again after each texture change. Design y grows
// upward, so "below" means a smaller y in all these checks.
bool contains(const engine::Rect& outer, engine::Vec2 p) { return outer.contains_point(p); }
engine::Vec2 centre(const engine::Node* n) {
    const engine::Rect b = n->bounding_box();
    return {b.mid_x(), b.mid_y()};
}

/// A picture as the scene shows it: its pixels over its bounding box, read in
/// design points.
struct Shown {
    // Borrowed from the sprite's texture, so a Shown must not be used once that texture has been
    // replaced or released.
    const engine::Image* image;
    engine::Rect box;

    explicit Shown(const engine::Sprite* s)
        : image(&s->texture()->image()), box(s->bounding_box()) {}
    /// Opacity (0 to 255) at a design point; 0 outside the picture.
    int alpha(float x, float y) const {
        if (!box.contains_point({x, y})) return 0;
        const int px = int((x - box.min_x()) / box.size.width * float(image->width));
        const int py = int((box.max_y() - y) / box.size.height * float(image->height));
        return image->pixel(std::min(px, image->width - 1), std::min(py, image->height - 1)).a;
    }
    bool opaque(float x, float y) const { return alpha(x, y) > 128; }
    /// Mean brightness (0 to 1) of the pixels within r design points of (x, y).
    double brightness(float x, float y, int r) const {
        double sum = 0;
        int n = 0;
        for (int dy = -r; dy <= r; ++dy)
            for (int dx = -3 * r; dx <= 3 * r; ++dx) {  // a flat patch, as the ground lies
                const float px = x + float(dx), py = y + float(dy);
                if (!box.contains_point({px, py})) continue;
                const int ix = int((px - box.min_x()) / box.size.width * float(image->width));
                const int iy = int((box.max_y() - py) / box.size.height * float(image->height));
                const engine::Color4B c =
                    image->pixel(std::min(ix, image->width - 1), std::min(iy, image->height - 1));
                sum += (0.3 * c.r + 0.59 * c.g + 0.11 * c.b) / 255.0;
                ++n;
            }
        return n ? sum / n : 0;
    }
    /// The opaque runs across the row at y between x0 and x1, as [from, to] pairs.
    std::vector<std::pair<float, float>> runs(float y, float x0, float x1) const {
        std::vector<std::pair<float, float>> out;
        bool in = false;
        for (float x = x0; x <= x1; x += 0.5f) {
            const bool o = opaque(x, y);
            if (o && !in) out.push_back({x, x});
            if (o) out.back().second = x;
            in = o;
        }
        return out;
    }
    /// Calls f(x, y) with the design point of every opaque pixel.
    template <typename F>
    void each_opaque(F f) const {
        for (int py = 0; py < image->height; ++py)
            for (int px = 0; px < image->width; ++px)
                if (image->pixel(px, py).a > 128)
                    f(box.min_x() + (float(px) + 0.5f) * box.size.width / float(image->width),
                      box.max_y() - (float(py) + 0.5f) * box.size.height / float(image->height));
    }
    /// Whether an opaque pixel lies on the row at y between x0 and x1.
    bool any_on_row(float y, float x0, float x1) const {
        for (float x = x0; x <= x1; x += 0.5f)
            if (opaque(x, y)) return true;
        return false;
    }
};

/// The five thumbnails in view: each inside the side panel across, and each
/// one's centre free of its neighbours, so that a tap picks exactly it.
void expect_column_fits(const engine::Sprite* panel, const std::array<engine::Sprite*, 10>& items,
                        int first, const std::string& what) {
    const engine::Rect p = panel->bounding_box();
    // Items are numbered from 1 and the array from 0, so first is 1 for the first page and 6 for
    // the second, which reads indices 5 to 9.
    for (int i = first; i < first + 5; ++i) {
        const engine::Rect b = items[static_cast<std::size_t>(i - 1)]->bounding_box();
        EXPECT_GE(b.min_x(), p.min_x()) << what << " item " << i;
        EXPECT_LE(b.max_x(), p.max_x()) << what << " item " << i;
        // One point of slack is allowed at the top and bottom of the panel, and none at its sides.
        EXPECT_GE(b.min_y(), p.min_y() - 1) << what << " item " << i;
        EXPECT_LE(b.max_y(), p.max_y() + 1) << what << " item " << i;
        // Neighbouring boxes may overlap at their edges. Only the centres must stay clear, because
        // tap_node taps there. Each pair is tested both ways round, since a large picture can
        // cover a small one's centre without the reverse being true.
        for (int j = first; j < first + 5; ++j) {
            if (j == i) continue;
            EXPECT_FALSE(contains(b, centre(items[static_cast<std::size_t>(j - 1)])))
                << what << ": item " << i << " covers the centre of item " << j;
        }
    }
}

TEST(StylingArt, EveryImageBothStylingScenesAskForIsInThePack) {
    testing_support::HarnessOptions options;
    options.strict_assets = true;
    GameHarness h(options);
    h.run(Makeup_screen_playarea::createScene());
    h.frame();
    h.run(Dressup_playarea::createScene());
    h.frame();
    auto& cache = engine::TextureCache::instance();
    for (const char* pattern :
         {"Lence %d_Use.png", "makeupHair %d_Use.png", "Eye Lash %d_Use.png",
          "Eye Shadow %d_Use.png", "Lips %d_Use.png", "Blusher %d_Use.png", "Earing %d_Use.png",
          "Neckless %d_Use.png", "Lence-%d_Use.png", "Eye-Shadow-%d_Use.png", "Blusher-%d_Use.png",
          "Hair-%d_Use.png", "Dress %d_Use.png", "Earing-%d_Use.png", "Neckless-%d_Use.png",
          "Shoe %d_use.png", "Braclate %d_Use.png"}) {
        for (int i = 1; i <= 10; ++i) {
            EXPECT_NE(cache.add_image(lumetta::numbered(pattern, i)), nullptr)
                << lumetta::numbered(pattern, i);
        }
    }
    for (const char* effect : {"like.plist", "ToolCompleteParticle.plist", "dress.plist"}) {
        EXPECT_NE(engine::ParticleSystem::create_or_null(effect), nullptr) << effect;
    }
    EXPECT_TRUE(cache.missing_files().empty()) << cache.missing_files().front();
    cache.set_strict(false);
}

TEST(StylingArt, MakeupItemsSitOnTheBustAndThumbnailsFitTheSlots) {
    GameHarness h;
    h.run(Makeup_screen_playarea::createScene());
    h.frame();
    auto* m = h.layer<Makeup_screen_playarea>();
    ASSERT_NE(m, nullptr);
    using C = Makeup_screen_playarea::Category;
    const engine::Rect bust = m->character->bounding_box();
    const engine::Rect eyes = m->eye_white->bounding_box();
    for (int c = 0; c < Makeup_screen_playarea::kCategoryCount; ++c) {
        EXPECT_TRUE(contains(bust, centre(m->worn[static_cast<std::size_t>(c)])))
            << "category " << c;
    }
    EXPECT_TRUE(contains(eyes, centre(m->worn[C::lens]))) << "lenses in the eye openings";
    EXPECT_TRUE(contains(eyes, centre(m->worn[C::eye_lash]))) << "lashes on the eyes";
    EXPECT_LT(centre(m->worn[C::lipstick]).y, eyes.min_y()) << "lips below the eyes";
    EXPECT_LT(centre(m->worn[C::necklace]).y, centre(m->worn[C::lipstick]).y) << "necklace below";

    // Every category's two pages in the side panel, bar page by bar page.
    for (int c = 0; c < Makeup_screen_playarea::kCategoryCount; ++c) {
        while (m->bar_page < styling_test::makeup_bar_page(c)) tap_node(h, m->bar_next_button);
        tap_node(h, m->category_buttons[static_cast<std::size_t>(c)]);
        h.advance(0.9);
        const auto& items = m->thumbnails[static_cast<std::size_t>(c)];
        expect_column_fits(m->side_panel, items, 1, "makeup category " + std::to_string(c));
        tap_node(h, m->side_next_button);
        h.advance(0.9);
        expect_column_fits(m->side_panel, items, 6, "makeup category " + std::to_string(c));
    }
}

TEST(StylingArt, ClothingSitsOnTheFigureAndThumbnailsFitTheSlots) {
    GameHarness h;
    h.run(Dressup_playarea::createScene());
    h.frame();
    auto* d = h.layer<Dressup_playarea>();
    ASSERT_NE(d, nullptr);
    using D = Dressup_playarea::Category;
    const engine::Rect figure = d->character->bounding_box();
    const engine::Rect eyes = d->eye_white->bounding_box();
    for (int c = 0; c < Dressup_playarea::kCategoryCount; ++c) {
        EXPECT_TRUE(contains(figure, centre(d->worn[static_cast<std::size_t>(c)])))
            << "category " << c;
    }
    EXPECT_TRUE(contains(eyes, centre(d->lens_sprite)));
    EXPECT_TRUE(contains(eyes, centre(d->eye_lash_sprite))) << "quarter-scale lashes on the eyes";
    EXPECT_LT(centre(d->lips_sprite).y, eyes.min_y()) << "quarter-scale lips below the eyes";
    EXPECT_TRUE(contains(d->worn[D::hair]->bounding_box(), centre(d->lips_sprite)))
        << "the face lies inside the hair's frame";
    EXPECT_LT(centre(d->worn[D::shoe]).y, centre(d->worn[D::dress]).y) << "shoes at the feet";

    h.advance(0.5);
    for (int c = 0; c < Dressup_playarea::kCategoryCount; ++c) {
        tap_node(h, d->category_buttons[static_cast<std::size_t>(c)]);
        h.advance(1.05);
        const auto& items = d->thumbnails[static_cast<std::size_t>(c)];
        expect_column_fits(d->side_panel, items, 1, "wardrobe category " + std::to_string(c));
        tap_node(h, d->side_next_button);
        h.advance(0.9);
        expect_column_fits(d->side_panel, items, 6, "wardrobe category " + std::to_string(c));
    }
}

// Every hair style, at the makeup table and on the full-length figure: clear of
// the face, framing it from both sides, and passing behind the neck and
// shoulders (where the body lies in front, the hair is cut away).
TEST(StylingArt, EveryHairStyleFramesTheFaceAndPassesBehindTheShoulders) {
    struct View {
        const char* name;
        const char* pattern;
        float cx, eye_y, half_w;             // the face: centre line, eye level, half its width
        float face[6][2];                    // eyes, nose, lips and cheeks: never under hair
        float frame_y, frame_in, frame_out;  // the row beside the face where hair frames it
        float body[5][2];                    // neck and shoulders, in front of any hair
        float above[2], below[2];  // beside the neck over a shoulder, and on the shoulder below
    };
    const View views[] = {
        {"wardrobe",
         "Hair-%d_Use.png",
         396,
         917,
         44,
         {{370.5f, 917}, {421.5f, 917}, {396, 896}, {396, 878}, {370, 890}, {422, 890}},
         912,
         38,
         58,
         {{396, 838}, {358, 816}, {434, 816}, {340, 800}, {452, 800}},
         {40, 832},
         {40, 812}},
        {"makeup table",
         "makeupHair %d_Use.png",
         375,
         675,
         176,
         {{273, 675}, {477, 675}, {375, 590}, {375, 525}, {270, 565}, {480, 565}},
         655,
         150,
         230,
         {{375, 400}, {255, 320}, {495, 320}, {175, 270}, {575, 270}},
         {140, 360},
         {140, 300}},
    };
    for (const View& v : views) {
        GameHarness h;
        const bool wardrobe = std::string(v.name) == "wardrobe";
        engine::Sprite* hair = nullptr;
        engine::Sprite* character = nullptr;
        if (wardrobe) {
            h.run(Dressup_playarea::createScene());
            h.frame();
            auto* d = h.layer<Dressup_playarea>();
            ASSERT_NE(d, nullptr);
            hair = d->worn[Dressup_playarea::hair];
            character = d->character;
        } else {
            h.run(Makeup_screen_playarea::createScene());
            h.frame();
            auto* m = h.layer<Makeup_screen_playarea>();
            ASSERT_NE(m, nullptr);
            hair = m->worn[Makeup_screen_playarea::hair];
            character = m->character;
        }
        const Shown body(character);
        for (int n = 1; n <= 10; ++n) {
            const std::string what = std::string(v.name) + " hair " + std::to_string(n);
            hair->set_texture(lumetta::numbered(v.pattern, n));
            const Shown worn(hair);
            for (const auto& p : v.face)
                EXPECT_EQ(worn.alpha(p[0], p[1]), 0)
                    << what << " covers the face at " << p[0] << "," << p[1];
            for (int side : {-1, 1}) {
                const float a = v.cx + float(side) * v.frame_in,
                            b = v.cx + float(side) * v.frame_out;
                EXPECT_TRUE(worn.any_on_row(v.frame_y, std::min(a, b), std::max(a, b)))
                    << what << " leaves the " << (side < 0 ? "left" : "right")
                    << " side of the face bare";
            }
            for (const auto& p : v.body) {
                ASSERT_TRUE(body.opaque(p[0], p[1]))
                    << v.name << ": the body is not at " << p[0] << "," << p[1];
                EXPECT_EQ(worn.alpha(p[0], p[1]), 0)
                    << what << " lies over her neck or shoulder at " << p[0] << "," << p[1];
            }
        }
        // long styles reach the shoulders and go on behind them
        for (int n : {1, 2, 6, 10}) {
            hair->set_texture(lumetta::numbered(v.pattern, n));
            const Shown worn(hair);
            for (int side : {-1, 1}) {
                const std::string what = std::string(v.name) + " hair " + std::to_string(n) +
                                         (side < 0 ? " left" : " right");
                EXPECT_TRUE(worn.opaque(v.cx + float(side) * v.above[0], v.above[1]))
                    << what << " stops above the shoulder";
                EXPECT_TRUE(body.opaque(v.cx + float(side) * v.below[0], v.below[1])) << what;
                EXPECT_EQ(worn.alpha(v.cx + float(side) * v.below[0], v.below[1]), 0)
                    << what << " lies over the shoulder";
            }
        }
    }
}

// The wardrobe's items on the new body, every one of the ten: a necklace on the
// collarbone, a bracelet round the raised wrist, shoes over the feet, earrings
// at the ear lobes, and dresses over the torso with her arms in front of them.
TEST(StylingArt, EveryWardrobeItemLandsOnTheFigure) {
    GameHarness h;
    h.run(Dressup_playarea::createScene());
    h.frame();
    auto* d = h.layer<Dressup_playarea>();
    ASSERT_NE(d, nullptr);
    using D = Dressup_playarea::Category;
    const Shown body(d->character);
    const float cx = 396, chin = 856;
    for (int n = 1; n <= 10; ++n) {
        const std::string item = std::to_string(n);

        d->worn[D::necklace]->set_texture(lumetta::numbered("Neckless-%d_Use.png", n));
        const Shown necklace(d->worn[D::necklace]);
        int opaque = 0, on_her = 0;
        float top = 0, bottom = 2000;
        necklace.each_opaque([&](float x, float y) {
            ++opaque;
            on_her += body.opaque(x, y) ? 1 : 0;
            top = std::max(top, y);
            bottom = std::min(bottom, y);
        });
        ASSERT_GT(opaque, 0) << "necklace " << item;
        EXPECT_GE(on_her, opaque * 97 / 100) << "necklace " << item << " hangs off her body";
        EXPECT_LT(top, chin - 20) << "necklace " << item << " rides up the neck";
        EXPECT_GT(bottom, 750) << "necklace " << item << " falls to the waist";

        d->worn[D::bracelet]->set_texture(lumetta::numbered("Braclate %d_Use.png", n));
        const Shown bracelet(d->worn[D::bracelet]);
        double sx = 0, sy = 0;
        int count = 0;
        bracelet.each_opaque([&](float x, float y) { sx += x, sy += y, ++count; });
        ASSERT_GT(count, 0) << "bracelet " << item;
        const float bx = float(sx / count), by = float(sy / count);
        EXPECT_TRUE(body.opaque(bx, by)) << "bracelet " << item << " is not round her arm";
        EXPECT_FALSE(body.opaque(bx - 22, by))
            << "bracelet " << item << ": her arm is wider than a wrist there";
        EXPECT_FALSE(body.opaque(bx + 22, by))
            << "bracelet " << item << ": her arm is wider than a wrist there";
        EXPECT_GT(by, 700) << "bracelet " << item << " is not on the raised arm";

        d->worn[D::shoe]->set_texture(lumetta::numbered("Shoe %d_use.png", n));
        const Shown shoes(d->worn[D::shoe]);
        int feet = 0, shod = 0;
        for (float y = 100; y < 160;
             y += 1)  // toes and the balls of both feet; pumps leave the instep bare
            for (float x = 330; x < 490; x += 1)
                if (body.opaque(x, y)) {
                    ++feet;
                    shod += shoes.opaque(x, y) ? 1 : 0;
                }
        ASSERT_GT(feet, 150) << "her feet";
        EXPECT_GE(shod, feet * 97 / 100) << "shoe " << item << " leaves her feet bare";

        d->worn[D::earring]->set_texture(lumetta::numbered("Earing-%d_Use.png", n));
        const Shown earrings(d->worn[D::earring]);
        for (float x : {cx - 43, cx + 43})
            EXPECT_TRUE(earrings.opaque(x, 899)) << "earring " << item << " is off the ear lobe";

        d->worn[D::dress]->set_texture(lumetta::numbered("Dress %d_Use.png", n));
        const Shown dress(d->worn[D::dress]);
        const float covered[][2] = {{cx, 664},      {cx, 760},      {cx - 40, 600},
                                    {cx + 40, 600}, {cx - 50, 520}, {cx + 50, 520}};
        for (const auto& p : covered)
            EXPECT_TRUE(dress.opaque(p[0], p[1]))
                << "dress " << item << " leaves her bare at " << p[0] << "," << p[1];
        // her hands and the hanging forearm lie in front of the skirt
        const float free[][2] = {{324, 540}, {531, 755}, {327, 610}};
        for (const auto& p : free) {
            ASSERT_TRUE(body.opaque(p[0], p[1])) << "her arm is not at " << p[0] << "," << p[1];
            EXPECT_EQ(dress.alpha(p[0], p[1]), 0)
                << "dress " << item << " covers her arm at " << p[0] << "," << p[1];
        }
    }
}

// The full-length girl stands at ease: a waist between chest and hips, both
// legs with knees and calves (wider than the knee below it, and than the
// ankle), the resting leg bent so that its knee comes in towards the other.
TEST(StylingArt, TheFigureStandsAtEaseWithAWaistKneesAndCalves) {
    GameHarness h;
    h.run(Dressup_playarea::createScene());
    h.frame();
    auto* d = h.layer<Dressup_playarea>();
    ASSERT_NE(d, nullptr);
    const Shown body(d->character);
    const float cx = 396;
    auto torso = [&](float y) {  // the run across her middle at y
        for (const auto& r : body.runs(y, cx - 120, cx + 120))
            if (r.first <= cx && r.second >= cx) return r.second - r.first;
        return 0.0f;
    };
    EXPECT_LT(torso(668), 0.8f * torso(736)) << "no waist under the chest";
    EXPECT_LT(torso(668), 0.65f * torso(565)) << "no waist over the hips";

    auto legs = [&](float y) { return body.runs(y, cx - 80, cx + 80); };
    const float calf = 296, below_knee = 338, ankle = 210;
    for (float y : {calf, below_knee, ankle}) ASSERT_EQ(legs(y).size(), 2u) << "two legs at " << y;
    for (std::size_t side : {0u, 1u}) {
        auto width = [&](float y) { return legs(y)[side].second - legs(y)[side].first; };
        const char* which = side == 0 ? "the standing leg" : "the resting leg";
        EXPECT_GT(width(calf), width(below_knee) + 2) << which << " has no calf below the knee";
        EXPECT_GT(width(calf), 1.5f * width(ankle)) << which << " does not taper to the ankle";
    }
    // the resting leg's outer line comes in at the knee: the leg is bent there
    const float knee_out = legs(345).back().second;
    EXPECT_LT(knee_out, legs(470).back().second - 15) << "the resting knee is not bent in";
    EXPECT_LT(knee_out, legs(215).back().second - 15) << "the resting shin does not slant out";
}

// Wherever she stands (the wardrobe's floor and every photo backdrop) a soft
// shadow lies on the ground under her soles: the backdrop there is darker than
// the same ground to either side of her.
TEST(StylingArt, HerShadowLiesUnderHerFeetOnEveryBackdrop) {
    struct Stage {
        engine::Sprite *background, *shoe;
        std::vector<std::string> backdrops;
    };
    auto check = [](const Stage& s, const std::string& scene) {
        // the soles: the shoes' lowest point, and the other foot's
        std::vector<std::pair<float, float>> lowest;
        const Shown shoes(s.shoe);
        float x0 = 0, y0 = 2000;
        shoes.each_opaque([&](float x, float y) {
            if (y < y0) x0 = x, y0 = y;
        });
        float x1 = 0, y1 = 2000;
        shoes.each_opaque([&](float x, float y) {
            if (std::abs(x - x0) > 40 && y < y1) x1 = x, y1 = y;
        });
        ASSERT_LT(y1, 2000) << scene << ": one foot only";
        for (const std::string& name : s.backdrops) {
            s.background->set_texture(name);
            const Shown ground(s.background);
            for (const auto& sole : {std::pair{x0, y0}, std::pair{x1, y1}}) {
                const float x = sole.first, y = sole.second - 3;
                const double under = ground.brightness(x, y, 3);
                const double beside =
                    std::min(ground.brightness(x - 170, y, 3), ground.brightness(x + 170, y, 3));
                EXPECT_LT(under, 0.85 * beside)
                    << scene << " " << name << ": no shadow under the sole at " << x << "," << y;
            }
        }
    };
    {
        GameHarness h;
        h.run(Dressup_playarea::createScene());
        h.frame();
        auto* d = h.layer<Dressup_playarea>();
        ASSERT_NE(d, nullptr);
        check({d->background, d->worn[Dressup_playarea::shoe], {"Dress_I Pad Size.png"}},
              "wardrobe");
    }
    GameHarness h;
    h.run(photo_view_playarea::createScene());
    h.frame();
    auto* pv = h.layer<photo_view_playarea>();
    ASSERT_NE(pv, nullptr);
    std::vector<std::string> backdrops{"Dress_I Pad Size.png"};
    for (int n = 1; n <= 6; ++n) backdrops.push_back(lumetta::numbered("Main-BG-%d.png", n));
    check({pv->background, pv->shoe, backdrops}, "photo view");
}

}  // namespace
