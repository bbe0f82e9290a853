/*
 * Runs the full-length dress-up screen from a table of six categories. init places the figure, the
 * category buttons, the side panel and the thumbnails, then registers the listeners. Touches go to
 * the inherited panel code, which works back through the overrides open, choose and paging_of. One
 * category number indexes the table, the buttons, the worn sprites and the thumbnails, so the
 * table must keep the order of the Category enum. A choice is written to shared lumetta variables
 * and then shown on the figure.
 */
#include "scenes/styling/Dressup_playarea.h"

#include <string>

#include "app/GameState.h"
#include "engine/Action.h"
#include "scenes/front/SettingsPanel.h"

using engine::Vec2;
using lumetta::styling::Column;
using lumetta::styling::PagingColumns;

namespace {

/// What one category of the wardrobe is made of.
struct CategoryInfo {
    // The image names and patterns go to the loader as written, so their uneven spaces, hyphens
    // and spellings must match the image files.
    const char* button_image;
    // The button is built at the first point and slides to the second. The dress button goes from
    // (-1500, 750) to (70, 820), so it also climbs 70 units on the way.
    Vec2 button_from;
    Vec2 button_rest;
    float pulse_step;  // seconds of each of the button's two pulse steps
    const char* thumbnail_pattern;
    const char* worn_pattern;
    // Both must point at a variable: choose writes through them without a null test.
    int* count;
    int* change;
    Column first_page;  // items 1 to 5 on opening
    // Handed out by paging_of, while open uses first_page. The two may differ slightly: hair opens
    // with item 1 at 755 but has 750 in return_page.
    PagingColumns paging;
    std::array<float, 10> parking;  // heights at x 1500 when built
};

// The background is centred on (384, 512), so x 1500 lies far to its right and parked sprites stay
// in the scene out of sight.
constexpr float kParkX = 1500;
constexpr float kSlotX = 715;
// Used both to build the thumbnails and as the end of the bounce, so a tapped thumbnail returns to
// its own size.
constexpr float kThumbnailScale = 0.6f;
constexpr float kBounceLow = 0.5f;

// Heights run from item 1 to item 10. Repeats such as 580 for items 3 and 9 do no harm, because
// parked thumbnails are out of view.
constexpr std::array<float, 10> kParkHair{770, 605, 580, 480, 380, 280, 780, 680, 580, 480};
constexpr std::array<float, 10> kParkCommon{780, 680, 580, 480, 380, 280, 780, 680, 580, 480};
/// Heights at x 1500 of every thumbnail of the categories left closed.
constexpr std::array<float, 10> kLeave{810, 710, 610, 510, 410, 310, 810, 710, 610, 510};

// This column and the next two each serve as opening, second and return page of one category, so
// its slots stay put while paging.
constexpr Column kDressSlots{750, 620, 495, 375, 255};
constexpr Column kEarringSlots{750, 630, 515, 415, 300};
constexpr Column kNecklaceSlots{730, 630, 530, 420, 300};
// Shared by shoe and bracelet; a change here moves both.
constexpr PagingColumns kShoePaging{.second_page = {725, 610, 485, 365, 260},
                                    .return_page = {740, 610, 485, 365, 250},
                                    .first_leave_x = kParkX,
                                    .first_leave = {760, 610, 500, 375, 250},
                                    .second_leave_x = kParkX,
                                    .second_leave = {760, 610, 500, 375, 250}};

/// The categories, in the order their thumbnails are built and tested.
const std::array<CategoryInfo, Dressup_playarea::kCategoryCount> kCategories{{
    {.button_image = "Hair_button.png",
     .button_from = {-1500, 500},
     .button_rest = {70, 560},
     .pulse_step = 0.5f,
     .thumbnail_pattern = "Hair %d_Penal.png",
     .worn_pattern = "Hair-%d_Use.png",
     .count = &lumetta::hair_count,
     .change = &lumetta::change_hair,
     .first_page = {755, 650, 530, 400, 280},
     .paging = {.second_page = {740, 630, 540, 400, 280},
                .return_page = {750, 650, 530, 400, 280},
                .first_leave_x = kParkX,
                .first_leave = {770, 605, 455, 295, 380},
                .second_leave_x = kParkX,
                .second_leave = {705, 590, 483, 381, 240}},
     .parking = kParkHair},
    {.button_image = "Dress button.png",
     .button_from = {-1500, 750},
     .button_rest = {70, 820},
     .pulse_step = 0.2f,
     .thumbnail_pattern = "Dress %d_Penal.png",
     .worn_pattern = "Dress %d_Use.png",
     .count = &lumetta::dress_count,
     .change = &lumetta::change_dress,
     .first_page = kDressSlots,
     .paging = {.second_page = kDressSlots,
                .return_page = kDressSlots,
                .first_leave_x = kParkX,
                .first_leave = {800, 650, 524, 414, 265},
                .second_leave_x = kParkX,
                .second_leave = {800, 650, 524, 390, 265}},
     .parking = kParkCommon},
    {.button_image = "Earing Button.png",
     .button_from = {-1500, 680},
     .button_rest = {70, 690},
     .pulse_step = 0.2f,
     .thumbnail_pattern = "Earing %d_Penal.png",
     .worn_pattern = "Earing-%d_Use.png",
     .count = &lumetta::earing_count,
     .change = &lumetta::change_earing,
     .first_page = kEarringSlots,
     .paging = {.second_page = kEarringSlots,
                .return_page = kEarringSlots,
                .first_leave_x = kParkX,
                .first_leave = {780, 680, 580, 480, 380},
                .second_leave_x = kParkX,
                .second_leave = {280, 780, 680, 580, 480}},
     .parking = kParkCommon},
    {.button_image = "Neckless button.png",
     .button_from = {-1500, 340},
     .button_rest = {70, 430},
     .pulse_step = 0.2f,
     .thumbnail_pattern = "Neckless %d_Penal.png",
     .worn_pattern = "Neckless-%d_Use.png",
     .count = &lumetta::neckless_count,
     .change = &lumetta::change_neckless,
     .first_page = kNecklaceSlots,
     .paging = {.second_page = kNecklaceSlots,
                .return_page = kNecklaceSlots,
                .first_leave_x = kParkX,
                .first_leave = {780, 680, 580, 480, 380},
                .second_leave_x = kParkX,
                .second_leave = {780, 780, 680, 580, 480}},
     .parking = kParkCommon},
    {.button_image = "shoe Buttoon.png",
     .button_from = {-1500, 80},
     .button_rest = {70, 300},
     .pulse_step = 0.2f,
     .thumbnail_pattern = "Shoe_panel_%d.png",
     .worn_pattern = "Shoe %d_use.png",
     .count = &lumetta::shoes_count,
     .change = &lumetta::change_shoes,
     .first_page = {745, 610, 485, 365, 250},
     .paging = kShoePaging,
     .parking = kParkCommon},
    {.button_image = "Braclate Button.png",
     .button_from = {-1500, 80},
     .button_rest = {70, 170},
     .pulse_step = 0.2f,
     .thumbnail_pattern = "Braclate %d_Penal.png",
     .worn_pattern = "Braclate %d_Use.png",
     .count = &lumetta::braclate_count,
     .change = &lumetta::change_braclate,
     .first_page = {745, 610, 485, 365, 250},
     .paging = kShoePaging,
     .parking = kParkHair},
}};

// Gives null for none (-1) and for numbers past the table. The test has to come before the cast,
// which would turn -1 into a huge index.
const CategoryInfo* info_of(int category) {
    if (category < 0 || category >= Dressup_playarea::kCategoryCount) return nullptr;
    return &kCategories[static_cast<std::size_t>(category)];
}

// next_return and back_parked repeat the arrow places that open uses, so the two need changing
// together.
constexpr lumetta::styling::SidePanelValues kSidePanel{
    .slot_x = kSlotX,
    .next_parked = {1500, 170},
    .back_shown = {716, 839.46051f},
    .next_sound = "click.mp3",
    .back_parked = {1500, 820},
    .next_return = {726.437134f, 171.559189f},
    .back_sound = "tap_sound.mp3",
};

// Layer 25 is above the highest clothing layer, the earring's 10, and below the settings panel at
// 500.
constexpr lumetta::styling::ComplimentValues kCompliment{.lock_seconds = 1.0f, .z = 25};

}  // namespace

std::unique_ptr<Dressup_playarea> Dressup_playarea::create() {
    return lumetta::create_layer<Dressup_playarea>();
}

std::unique_ptr<engine::Scene> Dressup_playarea::createScene() {
    return lumetta::create_scene_with<Dressup_playarea>();
}

bool Dressup_playarea::init() {
    if (!Layer::init()) return false;
    set_keypad_enabled(true);

    lumetta::dress_set = 2;
    // Must stay ahead of the sprites, whose calls read sx and sy.
    read_win_size();

    background = add_sprite("Dress_I Pad Size.png", 384, 512, sx, sy);
    eye_white = add_sprite("dress_Eye-White-Part.png", 395.979919f, 919.330933f, sx, sy);
    // The pass_ values are read once, here; changing them later does not alter the figure on this
    // screen.
    lens_sprite = add_sprite(
        lumetta::passed_image(lumetta::pass_lence_count, "Lence-%d_Use.png", "Lence-1_Use.png"),
        395.979919f, 917.334229f, sx, sy);
    character = add_sprite("dress_Character.png", 384, 520, sx, sy);
    eye_shadow_sprite =
        add_sprite(lumetta::passed_image(lumetta::pass_shadow_count, "Eye-Shadow-%d_Use.png",
                                         "Eye-Shadow-1_Use.png"),
                   395.979919f, 919.330933f, sx, sy);
    // Lashes and lips use the same image files as the makeup close-up, which shows them at full
    // scale. The quarter scale fits them to the smaller face here.
    eye_lash_sprite = add_sprite(lumetta::passed_image(lumetta::pass_lash_count,
                                                       "Eye Lash %d_Use.png", "Eye Lash 1_Use.png"),
                                 395.979919f, 916.335876f, sx * 0.25f, sy * 0.25f);
    blusher_sprite = add_sprite(
        lumetta::passed_image(lumetta::pass_blush_count, "Blusher-%d_Use.png", "Blusher-1_Use.png"),
        397.976654f, 889.380188f, sx, sy);
    lips_sprite = add_sprite(
        lumetta::passed_image(lumetta::pass_lips_count, "Lips %d_Use.png", "Lips 1_Use.png"),
        395.979919f, 878.398193f, sx * 0.25f, sy * 0.25f);

    // The clothing always starts with the default items.
    worn[shoe] = add_sprite("Shoe 1_use.png", 462.870026f, 138.613297f, sx, sy, 0);
    // The last argument is the layer: shoe 0, dress and necklace 5, hair 6, bracelet 7, earring
    // 10. Long hair therefore covers the dress and leaves the earrings visible.
    worn[dress] = add_sprite("Dress 1_Use.png", 397.976654f, 451.100067f, sx, sy, 5);
    worn[necklace] = add_sprite("Neckless-1_Use.png", 398.974976f, 789.544128f, sx, sy, 5);
    worn[bracelet] = add_sprite("Braclate 1_Use.png", 526.765137f, 736.631042f, sx, sy, 7);
    worn[hair] = add_sprite("Hair-2_Use.png", 399.973328f, 873.406433f, sx, sy, 6);
    worn[earring] = add_sprite("Earing-1_Use.png", 396.978241f, 875.403137f, sx, sy, 10);

    // The six buttons slide in from the left as the wardrobe opens.
    for (Category c : {dress, earring, hair, necklace, shoe, bracelet}) {
        // The buttons are built in a different order from the table, so each is stored by category
        // number: hair comes third here but goes to index 0.
        const CategoryInfo& info = kCategories[static_cast<std::size_t>(c)];
        engine::Sprite* button =
            add_sprite(info.button_image, info.button_from.x, info.button_from.y, sx, sy);
        // The action takes a screen position, so the design point is converted here, unlike the
        // plain design points given to slide_to.
        button->run_action(engine::act::move_to(0.5f, design(info.button_rest)));
        category_buttons[static_cast<std::size_t>(c)] = button;
    }

    side_panel = add_sprite("Side-Penal.png", 1500, 520, sx, sy * 0.9f);
    side_next_button = add_sprite("dress_up_next_button.png", 1500, 150, sx, sy);
    side_back_button = add_sprite("dress_up_back_button.png", 1500, 905, sx, sy);

    for (std::size_t c = 0; c < kCategories.size(); ++c) {
        const CategoryInfo& info = kCategories[c];
        // Six categories of ten give 60 thumbnails, built once. Opening a category afterwards just
        // moves them.
        thumbnails[c] =
            add_thumbnails(info.thumbnail_pattern, kThumbnailScale, kParkX, info.parking);
    }

    video_button = add_sprite("video_ads_button.png", 200, 820, sx * 0.7f, sy * 0.7f);
    settings = add(Setting_Playarea::create(), 500);

    use_panels(kSidePanel);
    // The listeners come last, when the sprites a touch works on exist.
    register_touch_listener();
    register_key_listeners();
    return true;
}

void Dressup_playarea::on_touch_began(Vec2 point) {
    // Every test runs for every touch, in this order; one touch may do several.
    touch_video_button(point);
    touch_panels(point);
}

const PagingColumns& Dressup_playarea::paging_of(int category) const {
    // A reference has to refer to something, so an invalid number gets the paging of hair, the
    // first entry. The table is static, which keeps the reference valid.
    const CategoryInfo* info = info_of(category);
    return info != nullptr ? info->paging : kCategories.front().paging;
}

void Dressup_playarea::open(int category) {
    const CategoryInfo* info = info_of(category);
    if (info == nullptr) return;
    open_category = static_cast<Category>(category);
    // One second covers the longest button pulse, two steps of 0.5 s for hair; the others take 0.4
    // s.
    lock_touches(1.0f);
    play_effect("tap_sound.mp3");

    // The pulse uses plain scales, whatever the design factors.
    engine::Sprite* button = category_buttons[static_cast<std::size_t>(category)];
    button->run_action(engine::act::sequence(engine::act::scale_to(info->pulse_step, 0.9f),
                                             engine::act::scale_to(info->pulse_step, 1.0f)));

    // Page 0 matches what follows: the first five items come in, the next arrow is shown and the
    // back arrow is parked.
    side_page = 0;
    slide_to(side_panel, lumetta::styling::kButtonSlide, {700, 500});
    slide_to(side_next_button, lumetta::styling::kButtonSlide,
             {726.437134f, category == dress ? 170.559189f : 171.559189f});
    slide_to(side_back_button, lumetta::styling::kButtonSlide, {1500, 820});

    // Starts at item 1 and moves five. For dress they go to x 715 at heights 750, 620, 495, 375
    // and 255.
    slide_items(thumbnails[static_cast<std::size_t>(category)], 1, kSlotX, info->first_page.data(),
                5, lumetta::styling::kThumbnailSlide);
    for (int c = 0; c < kCategoryCount; ++c) {
        if (c == category) continue;
        // The other categories are sent away whether or not they were open, so the result does not
        // depend on what was shown before.
        slide_items(thumbnails[static_cast<std::size_t>(c)], 1, kParkX, kLeave.data(), 10,
                    lumetta::styling::kThumbnailSlide);
    }
}

void Dressup_playarea::choose(int category, int item) {
    const CategoryInfo* info = info_of(category);
    if (info == nullptr || item < 1 || item > 10) return;
    *info->count = item;
    *info->change = 1;

    engine::Sprite* worn_sprite = worn[static_cast<std::size_t>(category)];
    // The sprite's own position is already in screen units, and the cast drops the fraction:
    // 462.87 is kept as 462.
    effect_x = static_cast<int>(worn_sprite->position_x());
    effect_y = static_cast<int>(worn_sprite->position_y());

    lumetta::count_item_choice();
    play_effect("texture_change.mp3");
    // Items count from 1 and the array from 0, so item 10 is at index 9.
    bounce(thumbnails[static_cast<std::size_t>(category)][static_cast<std::size_t>(item - 1)],
           kBounceLow, kThumbnailScale);
    replace_worn_image(worn_sprite, lumetta::numbered(info->worn_pattern, item));
    // A direct call: the compliment starts at once and the 0.1 delays nothing.
    finel_particle(0.1f);
}

void Dressup_playarea::finel_particle(float) {
    // The stored point needs no design() conversion, having been read from a placed sprite.
    show_compliment(kCompliment, {static_cast<float>(effect_x), static_cast<float>(effect_y)});
}
