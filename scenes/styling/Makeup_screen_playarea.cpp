/*
 * Runs the makeup close-up from a table of eight categories, with two kinds of paging that do not
 * depend on each other. bar_page says which category buttons stand in the bottom bar and is
 * changed by page_bar; side_page belongs to the thumbnails of the open category and is reset by
 * open. Touches try the video button, then the bar arrows, then the inherited panel code, which
 * uses the overrides open, choose and paging_of. A choice changes the worn sprite and, for the
 * categories that have shared variables, records the item there.
 */
#include "scenes/styling/Makeup_screen_playarea.h"

#include "app/GameState.h"
#include "scenes/front/SettingsPanel.h"

using engine::Vec2;
using lumetta::styling::Column;
using lumetta::styling::PagingColumns;

namespace {

/// What one category of the makeup table is made of.
struct CategoryInfo {
    const char* button_image;
    // page_bar has its own copy of these places for the way back to page 1, so lens and eye lash
    // need changing in both.
    Vec2 button_at;  // where the button is built (page 1 in view, the others parked)
    const char* thumbnail_pattern;
    // Differs by category, from 0.6 for hair to 1.0 for lens, so the bounce must end on the
    // entry's own value or the tapped thumbnail would change size.
    float thumbnail_scale;  // also where the bounce ends
    float bounce_low;       // the bounce's first scale
    const char* worn_pattern;
    // Hair, earring and necklace leave both null, so a choice there changes the picture without
    // being recorded. choose tests count alone, so an entry with a count needs a change as well.
    int* count = nullptr;  // shared state written on a choice (null: none)
    int* change = nullptr;
    Column first_page;  // items 1 to 5 on opening
    PagingColumns paging;
    std::array<float, 10> parking;  // heights at x 1500 when built
    // Used when the thumbnails slide away; those that jump go back to the parking heights instead.
    std::array<float, 10> leave;    // heights at x 1500 when another category opens
};

// Five slots, 115 apart from the top down: 925, 810, 695, 580, 465.
constexpr Column kSlots{925, 810, 695, 580, 465};
constexpr float kParkX = 1500;

// These four columns differ in just a few heights: the lens and hair one ends in 580 where the
// lash one ends in 480. Thumbnails parked at the same height overlap out of view.
constexpr std::array<float, 10> kParkLensHair{770, 605, 580, 480, 380, 280, 780, 680, 580, 580};
constexpr std::array<float, 10> kParkLash{770, 605, 580, 480, 380, 280, 780, 680, 580, 480};
constexpr std::array<float, 10> kParkCommon{780, 680, 580, 480, 380, 280, 780, 680, 580, 480};
constexpr std::array<float, 10> kParkLipstick{780, 680, 580, 480, 380, 280, 780, 680, 580, 580};

// Heights for items 1 to 10 on leaving. They need not match the parking heights, since both
// columns lie at x 1500, outside the picture.
constexpr std::array<float, 10> kLeaveCommon{810, 710, 610, 510, 410, 310, 810, 710, 610, 510};
constexpr std::array<float, 10> kLeaveLens{810, 710, 610, 510, 510, 810, 710, 610, 510, 510};
constexpr std::array<float, 10> kLeaveLow{810, 710, 610, 510, 410, 310, 810, 710, 610, 465};

// Shared by blusher and earring; necklace has the same leave heights but its own page columns.
constexpr PagingColumns kPagingJewel{.second_page = kSlots,
                                     .return_page = kSlots,
                                     .first_leave_x = kParkX,
                                     .first_leave = {790, 650, 518, 376, 248},
                                     .second_leave_x = kParkX,
                                     .second_leave = {730, 620, 500, 370, 260}};

/// The categories, in the order their thumbnails are built and tested.
const std::array<CategoryInfo, Makeup_screen_playarea::kCategoryCount> kCategories{{
    {.button_image = "Lence-Tool-Penal.png",
     .button_at = {150, 180},
     .thumbnail_pattern = "Lence %d_Penal.png",
     .thumbnail_scale = 1.0f,
     .bounce_low = 0.8f,
     .worn_pattern = "Lence %d_Use.png",
     .count = &lumetta::lence_count,
     .change = &lumetta::change_lence,
     .first_page = kSlots,
     .paging = {.second_page = kSlots,
                .return_page = kSlots,
                .first_leave_x = kParkX,
                .first_leave = {810, 710, 610, 510, 410},
                .second_leave_x = 7150,
                .second_leave = {925, 810, 695, 580, 580}},
     .parking = kParkLensHair,
     .leave = kLeaveLens},
    {.button_image = "Comb-Tool-penal.png",
     .button_at = {1650, 200},
     .thumbnail_pattern = "Hair %d_Penal.png",
     .thumbnail_scale = 0.6f,
     .bounce_low = 0.5f,
     .worn_pattern = "makeupHair %d_Use.png",
     .first_page = kSlots,
     .paging = {.second_page = {915, 800, 685, 570, 455},
                .return_page = kSlots,
                .first_leave_x = kParkX,
                .first_leave = {780, 680, 580, 480, 380},
                .second_leave_x = kParkX,
                .second_leave = {800, 650, 524, 390, 265}},
     .parking = kParkLensHair,
     .leave = kLeaveCommon},
    {.button_image = "Eye-Lash-Tool-Penal.png",
     .button_at = {620, 230},
     .thumbnail_pattern = "Eye Lash %d_Penal.png",
     .thumbnail_scale = 0.8f,
     .bounce_low = 0.5f,
     .worn_pattern = "Eye Lash %d_Use.png",
     .count = &lumetta::lash_count,
     .change = &lumetta::change_lash,
     .first_page = {915, 810, 695, 580, 465},
     .paging = {.second_page = {920, 810, 695, 580, 465},
                .return_page = {915, 810, 695, 580, 465},
                .first_leave_x = kParkX,
                .first_leave = {770, 605, 455, 295, 380},
                .second_leave_x = kParkX,
                .second_leave = {705, 590, 483, 381, 240}},
     .parking = kParkLash,
     .leave = kLeaveCommon},
    {.button_image = "Eye-Shadow-Tool.png",
     .button_at = {1500, 200},
     .thumbnail_pattern = "Eye Shadow %d_Penal.png",
     .thumbnail_scale = 0.7f,
     .bounce_low = 0.5f,
     .worn_pattern = "Eye Shadow %d_Use.png",
     .count = &lumetta::shadow_count,
     .change = &lumetta::change_shadow,
     .first_page = kSlots,
     .paging = {.second_page = kSlots,
                .return_page = kSlots,
                .first_leave_x = kParkX,
                .first_leave = {800, 650, 524, 414, 265},
                .second_leave_x = kParkX,
                .second_leave = {800, 650, 524, 390, 265}},
     .parking = kParkCommon,
     .leave = kLeaveCommon},
    {.button_image = "Lipstick-Penal.png",
     .button_at = {1500, 150},
     .thumbnail_pattern = "Lip %d_Penal.png",
     .thumbnail_scale = 0.6f,
     .bounce_low = 0.5f,
     .worn_pattern = "Lips %d_Use.png",
     .count = &lumetta::lips_count,
     .change = &lumetta::change_lips,
     .first_page = kSlots,
     .paging = {.second_page = kSlots,
                .return_page = kSlots,
                .first_leave_x = kParkX,
                .first_leave = {780, 680, 580, 480, 380},
                .second_leave_x = kParkX,
                .second_leave = {780, 780, 680, 580, 465}},
     .parking = kParkLipstick,
     .leave = kLeaveLow},
    {.button_image = "Blusher-Tool-Penal.png",
     .button_at = {1500, 150},
     .thumbnail_pattern = "Blusher %d_Penal.png",
     .thumbnail_scale = 0.7f,
     .bounce_low = 0.5f,
     .worn_pattern = "Blusher %d_Use.png",
     .count = &lumetta::blush_count,
     .change = &lumetta::change_blush,
     .first_page = kSlots,
     .paging = kPagingJewel,
     .parking = kParkCommon,
     .leave = kLeaveCommon},
    {.button_image = "Earing-Tool-Penal.png",
     .button_at = {1500, 150},
     .thumbnail_pattern = "Earing %d_Penal 2.png",
     .thumbnail_scale = 0.7f,
     .bounce_low = 0.5f,
     .worn_pattern = "Earing %d_Use.png",
     .first_page = kSlots,
     .paging = kPagingJewel,
     .parking = kParkCommon,
     .leave = kLeaveLow},
    {.button_image = "Neckless-Tool-Penal.png",
     .button_at = {1500, 150},
     .thumbnail_pattern = "Neckless %d_Penal.png",
     .thumbnail_scale = 0.6f,
     .bounce_low = 0.3f,
     .worn_pattern = "Neckless %d_Use.png",
     .first_page = kSlots,
     .paging = {.second_page = {915, 810, 695, 580, 450},
                .return_page = {920, 810, 695, 580, 465},
                .first_leave_x = kParkX,
                .first_leave = {790, 650, 518, 376, 248},
                .second_leave_x = kParkX,
                .second_leave = {730, 620, 500, 370, 260}},
     .parking = kParkCommon,
     .leave = kLeaveLow},
}};

// Null stands for no such category. open and choose return on it, and paging_of falls back to the
// first entry.
const CategoryInfo* info_of(int category) {
    if (category < 0 || category >= Makeup_screen_playarea::kCategoryCount) return nullptr;
    return &kCategories[static_cast<std::size_t>(category)];
}

constexpr float kSlotX = 715;

// The side arrows sit higher than in the dress-up screen, clear of the bottom bar. open places the
// next arrow itself, at 370 for lens and 375 for the others, so changing next_return alone does
// not move it on opening.
constexpr lumetta::styling::SidePanelValues kSidePanel{
    .slot_x = kSlotX,
    .next_parked = {1500, 170},
    .back_shown = {716, 1000},
    .next_sound = "click.mp3",
    .back_parked = {1500, 970},
    .next_return = {726.437134f, 370},
    .back_sound = "click.mp3",
};

// The lock lasts as long as the one open sets, 0.7 s.
constexpr lumetta::styling::ComplimentValues kCompliment{.lock_seconds = 0.7f, .z = 5};

}  // namespace

std::unique_ptr<Makeup_screen_playarea> Makeup_screen_playarea::create() {
    return lumetta::create_layer<Makeup_screen_playarea>();
}

std::unique_ptr<engine::Scene> Makeup_screen_playarea::createScene() {
    return lumetta::create_scene_with<Makeup_screen_playarea>();
}

bool Makeup_screen_playarea::init() {
    if (!Layer::init()) return false;
    set_keypad_enabled(true);

    // Has to agree with the button places in the table, which show page 1: lens at x 150 and eye
    // lash at 620, the rest beyond the right edge.
    bar_page = 1;
    lumetta::makeup_set = 2;
    // The sprite calls below read sx and sy, so this comes first.
    read_win_size();

    background = add_sprite("makeup_I-Pad-Size.png", 384, 512, sx, sy);
    eye_white = add_sprite("Eye-White-Part.png", 375.014343f, 676.729431f, sx, sy);
    // None of the face sprites is given a layer, so the order of these calls matters: the lens
    // goes in before the character and the eye shadow, lashes and lips after it.
    worn[lens] = add_sprite("Lence 1_Use.png", 373.017639f, 674.732727f, sx, sy);
    character = add_sprite("makeup_Character.png", 375, 523, sx, sy);
    worn[eye_shadow] = add_sprite("Eye Shadow 5_Use.png", 375.014343f, 688.709717f, sx, sy);
    worn[eye_lash] = add_sprite("Eye Lash 1_Use.png", 372.019257f, 674.732727f, sx, sy);
    worn[necklace] = add_sprite("Neckless 1_Use.png", 386.99469f, 214.491959f, sx, sy);
    worn[blusher] = add_sprite("Blusher 1_Use.png", 376.012695f, 550.936035f, sx, sy);
    // Hair and eye shadow start with item 5, the others with item 1. These starting items are not
    // written to the shared counts; a choice does that.
    worn[hair] = add_sprite("makeupHair 5_Use.png", 386.99469f, 504.009827f, sx, sy);
    worn[earring] = add_sprite("Earing 1_Use.png", 380.004486f, 523.980286f, sx, sy);
    worn[lipstick] = add_sprite("Lips 1_Use.png", 375.014343f, 524.978699f, sx, sy);

    // The same image is placed twice. With its anchor at the middle of the lower edge, this one
    // rises from y -10 and fills the strip below the bar, which is centred at about 140.
    bottom_strip = add_sprite("Bottom-Penall.png", 384, -10, sx, sy);
    bottom_strip->set_anchor_point({0.5f, 0.0f});
    bottom_bar = add_sprite("Bottom-Penall.png", 384, 140.637901f, sx, sy);
    bar_next_button = add_sprite("down_panal_next_button.png", 735.422363f, 270.334534f, sx, sy);
    // Waits at x -30, over the left edge, because page 1 has nothing before it; page_bar brings it
    // to 30.
    bar_back_button = add_sprite("down_panal_back_button.png", -30, 300, sx, sy);

    // The category buttons, built in the bar's order.
    for (Category c : {lens, eye_lash, eye_shadow, hair, lipstick, blusher, earring, necklace}) {
        // Each button is stored by category number and not by its place in the bar: hair is built
        // fourth but goes to index 1, its place in the table.
        const CategoryInfo& info = kCategories[static_cast<std::size_t>(c)];
        category_buttons[static_cast<std::size_t>(c)] =
            add_sprite(info.button_image, info.button_at.x, info.button_at.y, sx, sy);
    }

    side_panel = add_sprite("Side-Penal.png", 1500, 520, sx, sy * 0.9f);
    side_next_button = add_sprite("dress_up_next_button.png", 1500, 140, sx, sy);
    side_back_button = add_sprite("dress_up_back_button.png", 1500, 905, sx, sy);

    for (std::size_t c = 0; c < kCategories.size(); ++c) {
        const CategoryInfo& info = kCategories[c];
        // Eight categories of ten give 80 thumbnails, each set at its category's scale.
        thumbnails[c] =
            add_thumbnails(info.thumbnail_pattern, info.thumbnail_scale, kParkX, info.parking);
    }

    video_button = add_sprite("video_ads_button.png", 60.430603f, 830.25061f, sx * 0.9f, sy * 0.9f);
    settings = add(Setting_Playarea::create(), 500);

    use_panels(kSidePanel);
    // A touch reads the arrows, buttons and thumbnails, so listening starts after they are built.
    register_touch_listener();
    register_key_listeners();
    return true;
}

void Makeup_screen_playarea::on_touch_began(Vec2 point) {
    // Every test runs for every touch, in this order; one touch may do several.
    touch_video_button(point);
    // Both arrows are tested whatever the page; page_bar itself turns away a step past either end.
    if (hit(bar_next_button, point)) page_bar(true);
    if (hit(bar_back_button, point)) page_bar(false);
    touch_panels(point);
}

const PagingColumns& Makeup_screen_playarea::paging_of(int category) const {
    const CategoryInfo* info = info_of(category);
    // An invalid number gets the paging of lens, because the caller needs a reference to a lasting
    // object.
    return info != nullptr ? info->paging : kCategories.front().paging;
}

void Makeup_screen_playarea::page_bar(bool next) {
    // No page before the first or after the last.
    if (next ? bar_page >= kBarPages : bar_page <= 1) return;
    play_effect("click.mp3");
    // Changed before the branches, which therefore test the page arrived at: next on page 1 makes
    // it 2 and runs the first branch.
    bar_page += next ? 1 : -1;
    // Bar changes are jumps to design points, with no slide. Each branch lists the buttons that
    // leave as well as those that arrive; one left out would stay on the new page.
    auto put = [this](engine::Node* node, float x, float y) { jump_to(node, {x, y}); };
    auto button = [this](Category c) { return category_buttons[static_cast<std::size_t>(c)]; };

    if (next && bar_page == 2) {
        // Page 2 is the first with a page before it, so the back arrow comes in. Lens and lash go
        // off to the left; eye shadow, hair and lipstick take x 160, 380 and 650.
        put(bar_back_button, 30, 270.334534f);
        put(button(lens), -1500, 200);
        put(button(eye_lash), -370, 230);
        put(button(eye_shadow), 160, 230);
        put(button(hair), 380, 200);
        put(button(lipstick), 650, 220);
    } else if (next && bar_page == 3) {
        // The last page: the next arrow goes far to the right, where it cannot be tapped.
        put(bar_next_button, 7350.422363f, 270.334534f);
        put(button(eye_shadow), -1500, 200);
        put(button(hair), -1500, 200);
        put(button(lipstick), -3800, 230);
        put(button(blusher), 160, 200);
        put(button(earring), 380, 200);
        put(button(necklace), 650, 190);
    } else if (!next && bar_page == 2) {
        // Coming back from page 3 restores the next arrow and sends the three buttons of that page
        // off to the right. The places are written out separately for this direction: hair stands
        // at 370 here and at 380 when coming from page 1.
        put(bar_next_button, 735.422363f, 270.334534f);
        put(button(earring), 1500, 200);
        put(button(necklace), 6500, 200);
        put(button(blusher), 1500, 200);
        put(button(eye_shadow), 160, 230);
        put(button(hair), 370, 200);
        put(button(lipstick), 650, 220);
    } else if (!next && bar_page == 1) {
        // Page 1 again: the back arrow withdraws and lens and lash return to where init built
        // them.
        put(bar_back_button, -30, 270.334534f);
        put(button(hair), 1500, 200);
        put(button(lipstick), 3700, 200);
        put(button(eye_shadow), 6500, 200);
        put(button(lens), 150, 180);
        put(button(eye_lash), 620, 230);
    }
}

void Makeup_screen_playarea::open(int category) {
    const CategoryInfo* info = info_of(category);
    if (info == nullptr) return;
    open_category = static_cast<Category>(category);
    // A category opens on its first page, even if the one before was left on its second.
    side_page = 0;
    // Keeps touches off while the panel, arrows and thumbnails are moving.
    lock_touches(0.7f);
    play_effect(category == earring ? "click.mp3" : "tap_sound.mp3");

    slide_to(side_panel, lumetta::styling::kButtonSlide, {700, 680});
    slide_to(side_next_button, lumetta::styling::kButtonSlide,
             {725.437134f, category == lens ? 370.0f : 375.0f});
    slide_to(side_back_button, lumetta::styling::kButtonSlide, {1500, 970});

    const auto& items = thumbnails[static_cast<std::size_t>(category)];
    // Brings in items 1 to 5 at x 715. For lash they take heights 915, 810, 695, 580 and 465.
    slide_items(items, 1, kSlotX, info->first_page.data(), 5, lumetta::styling::kThumbnailSlide);

    for (int c = 0; c < kCategoryCount; ++c) {
        // The opening category is skipped, or this loop would send its thumbnails straight back
        // out.
        if (c == category) continue;
        const CategoryInfo& other = kCategories[static_cast<std::size_t>(c)];
        const auto& others = thumbnails[static_cast<std::size_t>(c)];
        // The hair thumbnails (or, while hair opens, the eye-lash ones) go
        // straight back to where they were built instead of sliding.
        const bool jump = (c == hair) || (c == eye_lash && category == hair);
        for (std::size_t i = 0; i < 10; ++i) {
            if (jump) {
                // Opening lens makes hair jump, with item 1 at (1500, 770), while the lashes
                // slide. Opening hair makes the lashes jump and the other six slide.
                jump_to(others[i], {kParkX, other.parking[i]});
            } else {
                slide_to(others[i], lumetta::styling::kThumbnailSlide, {kParkX, other.leave[i]});
            }
        }
    }
}

void Makeup_screen_playarea::choose(int category, int item) {
    const CategoryInfo* info = info_of(category);
    // Checked before anything is written or indexed: item 0 would give index -1 and item 11 would
    // run past the ten thumbnails.
    if (info == nullptr || item < 1 || item > 10) return;
    // Without this test a choice of hair, earring or necklace would write through a null pointer.
    if (info->count != nullptr) {
        *info->count = item;
        *info->change = 1;
    }
    lumetta::count_item_choice();
    play_effect("texture_change.mp3");
    // For lens the bounce goes to 0.8 and ends at 1.0; for necklace it goes to 0.3 and ends at
    // 0.6.
    bounce(thumbnails[static_cast<std::size_t>(category)][static_cast<std::size_t>(item - 1)],
           info->bounce_low, info->thumbnail_scale);
    // The number is put into the pattern, so lipstick item 3 becomes "Lips 3_Use.png".
    replace_worn_image(worn[static_cast<std::size_t>(category)],
                       lumetta::numbered(info->worn_pattern, item));
    // Called directly, not through a timer, so the compliment belongs to the same touch as the
    // choice.
    finel_particle(0.1f);
}

void Makeup_screen_playarea::finel_particle(float) {
    // One fixed design point on the face serves all categories, converted to screen units here.
    // The dress-up screen uses the position of the worn item instead.
    show_compliment(kCompliment, design(358, 560));
}
