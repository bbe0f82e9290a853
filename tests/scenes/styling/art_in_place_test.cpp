// The styling art where the layouts put it: worn items on the girl, and the
// thumbnails of every category fitting the side panel's slots.

#include <gtest/gtest.h>

#include <string>

#include "app/GameLayer.h"
#include "app/GameState.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "scenes/styling/Dressup_playarea.h"
#include "scenes/styling/Makeup_screen_playarea.h"
#include "tests/scenes/styling/StylingTestSupport.h"

using styling_test::GameHarness;
using styling_test::tap_node;

namespace {

bool contains(const engine::Rect& outer, engine::Vec2 p) { return outer.contains_point(p); }
engine::Vec2 centre(const engine::Node* n) {
    const engine::Rect b = n->bounding_box();
    return {b.mid_x(), b.mid_y()};
}

/// The five thumbnails in view: each inside the side panel across, and each
/// one's centre free of its neighbours, so that a tap picks exactly it.
void expect_column_fits(const engine::Sprite* panel, const std::array<engine::Sprite*, 10>& items,
                        int first, const std::string& what) {
    const engine::Rect p = panel->bounding_box();
    for (int i = first; i < first + 5; ++i) {
        const engine::Rect b = items[static_cast<std::size_t>(i - 1)]->bounding_box();
        EXPECT_GE(b.min_x(), p.min_x()) << what << " item " << i;
        EXPECT_LE(b.max_x(), p.max_x()) << what << " item " << i;
        EXPECT_GE(b.min_y(), p.min_y() - 1) << what << " item " << i;
        EXPECT_LE(b.max_y(), p.max_y() + 1) << what << " item " << i;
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
          "Neckless %d_Use.png", "Lence-%d_Use.png", "Eye-Shadow-%d_Use.png",
          "Blusher-%d_Use.png", "Hair-%d_Use.png", "Dress %d_Use.png", "Earing-%d_Use.png",
          "Neckless-%d_Use.png", "Shoe %d_use.png", "Braclate %d_Use.png"}) {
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
        EXPECT_TRUE(contains(bust, centre(m->worn[static_cast<std::size_t>(c)]))) << "category " << c;
    }
    EXPECT_TRUE(contains(eyes, centre(m->worn[C::lens]))) << "lenses in the eye openings";
    EXPECT_TRUE(contains(eyes, centre(m->worn[C::eye_lash]))) << "lashes on the eyes";
    EXPECT_LT(centre(m->worn[C::lipstick]).y, eyes.min_y()) << "lips below the eyes";
    EXPECT_LT(centre(m->worn[C::necklace]).y, centre(m->worn[C::lipstick]).y) << "necklace below";

    // Every category's two pages in the side panel, bar page by bar page.
    for (int c = 0; c < Makeup_screen_playarea::kCategoryCount; ++c) {
        const int page = (c == C::lens || c == C::eye_lash) ? 1
                         : (c == C::eye_shadow || c == C::hair || c == C::lipstick) ? 2
                                                                                    : 3;
        while (m->bar_page < page) tap_node(h, m->bar_next_button);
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
        EXPECT_TRUE(contains(figure, centre(d->worn[static_cast<std::size_t>(c)]))) << "category " << c;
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

}  // namespace
