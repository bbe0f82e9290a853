// The photo view: the look drawn from the pass values, the background
// button, the video button and the back key.

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "app/GameState.h"
#include "engine/Director.h"
#include "engine/ParticleSystem.h"
#include "engine/Sprite.h"
#include "scenes/front/SettingsPanel.h"
#include "scenes/front/level_screen.h"
#include "scenes/photo/photo_view_playarea.h"
#include "scenes/styling/Dressup_playarea.h"
#include "scenes/styling/Makeup_screen_playarea.h"
#include "tests/support/GameHarness.h"

using testing_support::GameHarness;

namespace {

// Runs the photo view inside a GameHarness and checks what its layer holds: picture names, draw
// order, positions, and its answer to taps and the back key. A test starts a harness, sets pass
// values if it needs them, opens the scene and then reads the layer's sprites directly. The look
// is compared as a list whose order worn_look fixes. Time moves by explicit frames and advances,
// so the input lock can be examined on both sides of its end.
void tap_node(GameHarness& h, const engine::Node* node) {
    // A fatal assertion leaves only this helper; the calling test carries on with its next
    // statement.
    ASSERT_NE(node, nullptr);
    const engine::Vec2 p = GameHarness::world_position(node);
    h.tap(p.x, p.y);
}

// Builds the scene and runs one frame before fetching the layer. Pass values have to be set before
// this call, because the scene is created here. Callers check the result for null before using it.
photo_view_playarea* open_photo_view(GameHarness& h) {
    h.run(photo_view_playarea::createScene());
    h.frame();
    return h.layer<photo_view_playarea>();
}

// One worn item: a label for failure messages and the picture file that is compared.
struct Worn {
    const char* what;
    std::string image;
};

// The order of these eleven entries is a contract: expect_look matches by position, so each
// expected list must follow the same order. A new item has to be added at the same place in both.
std::vector<Worn> worn_look(const photo_view_playarea& pv) {
    return {{"lence", pv.lence->texture_file()},       {"shadow", pv.eye_shadow->texture_file()},
            {"lash", pv.eye_lash->texture_file()},     {"blush", pv.blusher->texture_file()},
            {"lips", pv.lips->texture_file()},         {"shoes", pv.shoe->texture_file()},
            {"dress", pv.dress->texture_file()},       {"necklace", pv.neckless->texture_file()},
            {"bracelet", pv.braclate->texture_file()}, {"hair", pv.hair->texture_file()},
            {"earrings", pv.earing->texture_file()}};
}

// Compares entry by entry, using only the image. The label in a message comes from the expected
// list and is never matched against the shown one.
void expect_look(const photo_view_playarea& pv, const std::vector<Worn>& expected) {
    const auto shown = worn_look(pv);
    // Stops before the loop on a length mismatch, which keeps expected[i] within range.
    ASSERT_EQ(shown.size(), expected.size());
    for (std::size_t i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(shown[i].image, expected[i].image) << expected[i].what;
    }
}

}  // namespace

// Hair starts at item 2, while the other ten items start at item 1.
TEST(PhotoViewLook, NothingPassedShowsTheDefaults) {
    GameHarness h;
    auto* pv = open_photo_view(h);
    ASSERT_NE(pv, nullptr);
    expect_look(*pv, {{"lence", "Lence-1_Use.png"},
                      {"shadow", "Eye-Shadow-1_Use.png"},
                      {"lash", "Eye Lash 1_Use.png"},
                      {"blush", "Blusher-1_Use.png"},
                      {"lips", "Lips 1_Use.png"},
                      {"shoes", "Shoe 1_use.png"},
                      {"dress", "Dress 1_Use.png"},
                      {"necklace", "Neckless-1_Use.png"},
                      {"bracelet", "Braclate 1_Use.png"},
                      {"hair", "Hair-2_Use.png"},
                      {"earrings", "Earing-1_Use.png"}});
    EXPECT_EQ(pv->background->texture_file(), "Dress_I Pad Size.png");
}

// Lips 4 chosen at the makeup table and dress 3 in the wardrobe, each scene
// reached from the hub and left by the back key: the dress-up tile passes the
// makeup on, the photo-view tile the clothing, and opens the photo view.
TEST(PhotoViewLook, ChoicesMadeInTheirScenesArriveThroughTheHub) {
    GameHarness h;
    // Returns nothing, so a failed assertion inside ends only the lambda. The screen name is
    // checked first because the tile exists to be tapped only while the hub is showing.
    auto open_from_hub = [&](const char* tile) {
        ASSERT_EQ(h.screen_name(), "level_screen");
        h.settle();  // the hub may just have opened
        tap_node(h, h.sprite_with_image(tile));
        h.advance(1.0);
        h.settle();
    };
    h.run(level_screen::createScene());
    h.frame();

    open_from_hub("Level-3.png");  // makeup table
    auto* makeup = h.layer<Makeup_screen_playarea>();
    ASSERT_NE(makeup, nullptr);
    // The lipstick button is tapped only once the bar stands at page 2, and time is advanced after
    // each tap before the page is read again.
    while (makeup->bar_page < 2) {
        tap_node(h, makeup->bar_next_button);
        h.advance(0.6);
    }
    tap_node(h, makeup->category_buttons[Makeup_screen_playarea::lipstick]);
    h.advance(0.9);
    // Thumbnails are indexed from zero, so index 3 is item 4, the value lips_count must hold
    // afterwards.
    tap_node(h, makeup->thumbnails[Makeup_screen_playarea::lipstick][3]);
    h.advance(0.8);
    // Checking the choice before leaving separates a failed pick in this scene from a value lost
    // on the way to the photo view.
    ASSERT_EQ(lumetta::lips_count, 4);
    h.back();
    h.frame();

    open_from_hub("Level-4.png");  // wardrobe
    auto* wardrobe = h.layer<Dressup_playarea>();
    ASSERT_NE(wardrobe, nullptr);
    tap_node(h, wardrobe->category_buttons[Dressup_playarea::dress]);
    h.advance(1.05);
    // Index 2 is item 3, matching the dress_count checked below.
    tap_node(h, wardrobe->thumbnails[Dressup_playarea::dress][2]);
    h.advance(1.1);
    ASSERT_EQ(lumetta::dress_count, 3);
    h.back();
    h.frame();

    open_from_hub("Level-5.png");
    ASSERT_EQ(h.screen_name(), "photo_view_playarea");
    auto* pv = h.layer<photo_view_playarea>();
    ASSERT_NE(pv, nullptr);
    EXPECT_EQ(pv->dress->texture_file(), "Dress 3_Use.png");
    EXPECT_EQ(pv->lips->texture_file(), "Lips 4_Use.png");
    // Hair and blusher were never touched, so they must still arrive as their defaults, items 2
    // and 1.
    EXPECT_EQ(pv->hair->texture_file(), "Hair-2_Use.png");
    EXPECT_EQ(pv->blusher->texture_file(), "Blusher-1_Use.png");
    // The chosen dress must appear exactly once; a second sprite with the same picture would fail
    // here.
    EXPECT_EQ(h.sprites_with_image("Dress 3_Use.png").size(), 1u);
}

// A tenth item is an item like any other: it is worn, not mistaken for
// "nothing passed".
TEST(PhotoViewLook, EveryPassedValueShowsItsItemTenIncluded) {
    // Covers the first item, one in the middle and the last. With v = 7, for example, every entry
    // must show its number 7 picture.
    for (int v : {1, 7, 10}) {
        SCOPED_TRACE(v);
        GameHarness h;
        using namespace lumetta;
        // The values are written after the harness is created and before the scene is opened, as
        // the look is built from them at that point.
        for (int* p : {&pass_lence_count, &pass_shadow_count, &pass_lash_count, &pass_blush_count,
                       &pass_lips_count, &pass_shoes_count, &pass_dress_count, &pass_neckles_count,
                       &pass_braclate_count, &pass_hair_count, &pass_earing_count}) {
            *p = v;
        }
        auto* pv = open_photo_view(h);
        ASSERT_NE(pv, nullptr);
        expect_look(*pv, {{"lence", numbered("Lence-%d_Use.png", v)},
                          {"shadow", numbered("Eye-Shadow-%d_Use.png", v)},
                          {"lash", numbered("Eye Lash %d_Use.png", v)},
                          {"blush", numbered("Blusher-%d_Use.png", v)},
                          {"lips", numbered("Lips %d_Use.png", v)},
                          {"shoes", numbered("Shoe %d_use.png", v)},
                          {"dress", numbered("Dress %d_Use.png", v)},
                          {"necklace", numbered("Neckless-%d_Use.png", v)},
                          {"bracelet", numbered("Braclate %d_Use.png", v)},
                          {"hair", numbered("Hair-%d_Use.png", v)},
                          {"earrings", numbered("Earing-%d_Use.png", v)}});
    }
}

TEST(PhotoViewLook, LayersAreDrawnInTheirOrder) {
    GameHarness h;
    auto* pv = open_photo_view(h);
    ASSERT_NE(pv, nullptr);
    const auto order = pv->children_in_draw_order();
    // Gives a node's place in the draw order, or -1 if it is absent. Being below every real place,
    // -1 fails the comparison whenever the absent node is the later of a pair.
    auto index = [&](const engine::Node* n) {
        for (std::size_t i = 0; i < order.size(); ++i)
            if (order[i] == n) return static_cast<int>(i);
        return -1;
    };
    // Eye white and lenses under the body, makeup over it, then dress and
    // necklace, hair, bracelet, earrings; the overlay and the popup on top.
    const std::vector<const engine::Node*> expected = {
        pv->background, pv->eye_white, pv->lence,    pv->character,      pv->eye_shadow,
        pv->eye_lash,   pv->blusher,   pv->lips,     pv->shoe,           pv->dress,
        pv->neckless,   pv->hair,      pv->braclate, pv->settings_panel, pv->popup_layer};
    // Comparing neighbours is enough to prove the whole order, and it lets unlisted nodes such as
    // the buttons lie in between.
    for (std::size_t i = 1; i < expected.size(); ++i) {
        EXPECT_LT(index(expected[i - 1]), index(expected[i])) << "layer " << i;
    }
    // The earrings are not in the list above; only their z value is checked.
    EXPECT_EQ(pv->earing->local_z_order(), 10);
    EXPECT_EQ(lumetta::Setting_Playarea1, pv->settings_panel);
    // The popup layer exists from the start, empty and at scale zero, so it holds its place on top
    // without showing.
    EXPECT_EQ(pv->popup_layer->scale_x(), 0.0f);
    EXPECT_TRUE(pv->popup_layer->children().empty());
}

// The nineteen rows with nothing passed: image, design point, scale and z.
TEST(PhotoViewLook, BuildsItsNineteenRows) {
    GameHarness h;
    auto* pv = open_photo_view(h);
    ASSERT_NE(pv, nullptr);
    struct Row {
        const char* image;
        float x, y, scale;
        int z;
    };
    const Row rows[] = {
        {"Dress_I Pad Size.png", 384, 512, 1, 0},
        {"dress_Eye-White-Part.png", 395.979919f, 919.330933f, 1, 0},
        {"Lence-1_Use.png", 395.979919f, 917.334229f, 1, 0},
        {"dress_Character.png", 384, 520, 1, 0},
        {"Eye-Shadow-1_Use.png", 395.979919f, 919.330933f, 1, 0},
        {"Eye Lash 1_Use.png", 397.976654f, 916.335876f, 0.25f, 0},
        {"Blusher-1_Use.png", 397.976654f, 889.380188f, 1, 0},
        {"Lips 1_Use.png", 395.979919f, 878.398193f, 0.25f, 0},
        {"Shoe 1_use.png", 462.870026f, 138.613297f, 1, 0},
        {"Dress 1_Use.png", 397.976654f, 451.100067f, 1, 5},
        {"Neckless-1_Use.png", 401.970062f, 790.54248f, 1, 5},
        {"Braclate 1_Use.png", 526.765137f, 736.631042f, 1, 7},
        {"Hair-2_Use.png", 399.973328f, 873.406433f, 1, 6},
        {"Earing-1_Use.png", 396.978241f, 875.403137f, 1, 10},
        {"Camera-Button.png", 85, 750, 1, 0},
        {"Bg-Change-Button.png", 85, 550, 1, 0},
        {"video_ads_button.png", 720.430603f, 968.25061f, 0.8f, 0},
    };
    // Rows follow the order of children(), which is not z order: the bracelet at z 7 precedes the
    // hair at z 6, although the hair is drawn first.
    const auto& children = pv->children();
    // Seventeen sprites plus the settings panel and popup layer make nineteen. The fatal check
    // also keeps the indices 17 and 18 used below in range.
    ASSERT_EQ(children.size(), std::size(rows) + 2);
    for (std::size_t r = 0; r < std::size(rows); ++r) {
        SCOPED_TRACE(rows[r].image);
        const auto* sprite = dynamic_cast<const engine::Sprite*>(children[r].get());
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->texture_file(), rows[r].image);
        EXPECT_FLOAT_EQ(sprite->position_x(), rows[r].x);
        EXPECT_FLOAT_EQ(sprite->position_y(), rows[r].y);
        EXPECT_FLOAT_EQ(sprite->scale_x(), rows[r].scale);
        EXPECT_FLOAT_EQ(sprite->scale_y(), rows[r].scale);
        EXPECT_EQ(sprite->local_z_order(), rows[r].z);
    }
    EXPECT_EQ(children[17].get(), pv->settings_panel);
    EXPECT_EQ(pv->settings_panel->local_z_order(), 10);
    EXPECT_EQ(children[18].get(), pv->popup_layer);
    EXPECT_EQ(pv->popup_layer->local_z_order(), 10);
    EXPECT_EQ(pv->popup_layer->position(), (engine::Vec2{0, 0}));
    // Zero stands for the opening picture; the Main-BG pictures count from 1.
    EXPECT_EQ(pv->background_number, 0);
}

TEST(PhotoViewBackground, SevenTapsCycleThroughSixPicturesEachFollowedByALock) {
    GameHarness h;
    auto* pv = open_photo_view(h);
    ASSERT_NE(pv, nullptr);
    // Taken before any tap, so that each new picture can be checked to keep the original texture
    // rectangle.
    const engine::Rect first_rect = pv->background->texture_rect();
    const engine::Vec2 button = GameHarness::world_position(pv->bg_change_button);

    // After picture 6 the cycle returns to 1, not to the opening picture.
    const int expected[] = {1, 2, 3, 4, 5, 6, 1};
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i + 1);
        h.tap(button.x, button.y);
        EXPECT_EQ(pv->background->texture_file(), lumetta::numbered("Main-BG-%d.png", expected[i]));
        EXPECT_EQ(pv->background->texture_rect(), first_rect);
        EXPECT_EQ(pv->bg_change_button->scale_x(), 0.9f);
        EXPECT_EQ(pv->bg_change_button->scale_y(), 0.9f);
        EXPECT_EQ(h.audio().count_effect("texture_change.mp3"), i + 1);

        // No touch and no key for 0.8 s.
        h.advance(0.7);
        EXPECT_FALSE(lumetta::input_enabled());
        // Still locked at 0.7 s, so neither the tap nor the back key may have an effect: picture,
        // sound count and screen must all stay as they were.
        h.tap(button.x, button.y);
        h.back();
        EXPECT_EQ(pv->background->texture_file(), lumetta::numbered("Main-BG-%d.png", expected[i]));
        EXPECT_EQ(h.audio().count_effect("texture_change.mp3"), i + 1);
        ASSERT_EQ(h.screen_name(), "photo_view_playarea");
        // Brings the wait to 0.8 s, when the lock must be open again; otherwise the next round's
        // tap would be ignored.
        h.advance(0.1);
        EXPECT_TRUE(lumetta::input_enabled());
    }
    EXPECT_EQ(pv->background_number, 1);

    int bursts = 0;
    // Searches the whole tree, so the burst may hang from any parent. Only a lower bound is
    // checked, leaving open how many of the seven taps' bursts are still present.
    for (engine::Node* n : h.all_nodes()) {
        auto* ps = dynamic_cast<engine::ParticleSystem*>(n);
        if (ps != nullptr && ps->file() == "Complete_Star_Blue_Particle.plist") ++bursts;
    }
    EXPECT_GE(bursts, 1);
}

TEST(PhotoViewButtons, VideoButtonAsksForAVideoAndLocksInput) {
    GameHarness h;
    auto* pv = open_photo_view(h);
    ASSERT_NE(pv, nullptr);
    tap_node(h, pv->video_button);
    EXPECT_EQ(h.host().count("displayVideoAds"), 1);
    EXPECT_EQ(h.audio().count_effect("click.mp3"), 1);
    EXPECT_FALSE(lumetta::input_enabled());
    // Tapped while locked, so the request count must stay at 1; the same tap after 0.8 s raises it
    // to 2.
    tap_node(h, pv->video_button);
    EXPECT_EQ(h.host().count("displayVideoAds"), 1);
    h.advance(0.8);
    EXPECT_TRUE(lumetta::input_enabled());
    tap_node(h, pv->video_button);
    EXPECT_EQ(h.host().count("displayVideoAds"), 2);
}

TEST(PhotoViewButtons, BackKeyReturnsToTheHub) {
    GameHarness h;
    ASSERT_NE(open_photo_view(h), nullptr);
    h.back();
    h.frame();
    EXPECT_EQ(h.screen_name(), "level_screen");
    // Leaving the scene must also clear the global panel pointer, which pointed at this view's
    // settings panel while it was open.
    EXPECT_EQ(lumetta::Setting_Playarea1, nullptr);
}
