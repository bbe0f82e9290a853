// The wardrobe: the makeup handed on by the hub, the sliding category
// buttons, the side panel, clothing choices and the shared ad counter.

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "app/GameLayer.h"
#include "app/GameState.h"
#include "scenes/front/SettingsPanel.h"
#include "scenes/styling/Dressup_playarea.h"
#include "scenes/styling/Makeup_screen_playarea.h"
#include "tests/scenes/styling/styling_support.h"

using styling_test::expect_at;
using styling_test::GameHarness;
using styling_test::on_screen;
using styling_test::tap_node;
using D = Dressup_playarea::Category;
using M = Makeup_screen_playarea::Category;

namespace {

// Plays the wardrobe through a harness that taps sprites and advances frame time, then compares
// the layer's fields, the lumetta globals, the recorded sounds and the host calls with expected
// values. One table of categories feeds both the slide-in test and the parameterised test that
// opens, pages and chooses. A test either builds the wardrobe directly or reaches it through the
// hub, and after a trip through the hub it has to adopt the layer again before using it. Openings
// and choices lock the input for about a second, so the helpers wait before the next tap.
struct DressCase {
    D category;
    const char* name;
    // Where the button stands once its slide is over. All six share x 70 and differ in height.
    engine::Vec2 rest;
    const char* worn_pattern;
    // Address of the global that must hold the chosen item's number after a tap, so one test body
    // can check six different variables. The flag behind the next pointer must read 1 after the
    // same tap.
    int* count;
    int* change;
    // Slot heights of items 1 to 5 when the category has just been opened. They are kept apart
    // from the return heights because the two can differ: hair item 1 stands at 755 on opening and
    // at 750 after paging back.
    std::array<float, 5> first_page;
    std::array<float, 5> second_page;
    std::array<float, 5> return_page;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the category name for a
// failing case; without it the parameter would be shown as raw bytes.
void PrintTo(const DressCase& c, std::ostream* os) { *os << c.name; }

// The table is a function-local static, built on first call, because the suite instantiation below
// reads it while tests are being registered, before main runs. A namespace-scope table would have
// to be defined ahead of that use.
const std::vector<DressCase>& dress_cases() {
    static const std::array<float, 5> dress_slots{750, 620, 495, 375, 255};
    static const std::array<float, 5> earring_slots{750, 630, 515, 415, 300};
    static const std::array<float, 5> necklace_slots{730, 630, 530, 420, 300};
    static const std::vector<DressCase> cases{
        {D::hair,
         "hair",
         {70, 560},
         "Hair-%d_Use.png",
         &lumetta::hair_count,
         &lumetta::change_hair,
         {755, 650, 530, 400, 280},
         {740, 630, 540, 400, 280},
         {750, 650, 530, 400, 280}},
        {D::dress,
         "dress",
         {70, 820},
         "Dress %d_Use.png",
         &lumetta::dress_count,
         &lumetta::change_dress,
         dress_slots,
         dress_slots,
         dress_slots},
        {D::earring,
         "earring",
         {70, 690},
         "Earing-%d_Use.png",
         &lumetta::earing_count,
         &lumetta::change_earing,
         earring_slots,
         earring_slots,
         earring_slots},
        {D::necklace,
         "necklace",
         {70, 430},
         "Neckless-%d_Use.png",
         &lumetta::neckless_count,
         &lumetta::change_neckless,
         necklace_slots,
         necklace_slots,
         necklace_slots},
        {D::shoe,
         "shoe",
         {70, 300},
         "Shoe %d_use.png",
         &lumetta::shoes_count,
         &lumetta::change_shoes,
         {745, 610, 485, 365, 250},
         {725, 610, 485, 365, 260},
         {740, 610, 485, 365, 250}},
        {D::bracelet,
         "bracelet",
         {70, 170},
         "Braclate %d_Use.png",
         &lumetta::braclate_count,
         &lumetta::change_braclate,
         {745, 610, 485, 365, 250},
         {725, 610, 485, 365, 260},
         {740, 610, 485, 365, 250}},
    };
    return cases;
}

// GoogleTest builds a fresh fixture for each test, so the harness and the layer pointer start
// anew. The pointer is borrowed from the running scene and stays null until adopt() has run.
class DressupTest : public ::testing::Test {
protected:
    /// Builds the wardrobe straight away (the pass values as they stand).
    void enter() {
        // Makeup to be shown must already be in the lumetta pass variables here; the second-visit
        // test sets two of them before calling enter().
        h.run(Dressup_playarea::createScene());
        h.frame();
        adopt();
    }
    // Takes the layer from the scene now running. A test that changes scenes calls this again,
    // since the earlier pointer belongs to the scene that was left.
    void adopt() {
        d = h.layer<Dressup_playarea>();
        ASSERT_NE(d, nullptr);
    }

    engine::Sprite* button(D c) const { return d->category_buttons[static_cast<std::size_t>(c)]; }
    // Items are numbered from 1, as in the image names, while the array starts at 0: item 7 is
    // element 6.
    engine::Sprite* thumb(D c, int item) const {
        return d->thumbnails[static_cast<std::size_t>(c)][static_cast<std::size_t>(item - 1)];
    }
    engine::Sprite* worn(D c) const { return d->worn[static_cast<std::size_t>(c)]; }

    /// Opens a category once the buttons have arrived, and lets the lock end.
    void open(D c) {
        tap_node(h, button(c));
        // Just longer than the opening lock, which the category test finds still on after 0.95 s
        // and gone after 1.05 s.
        h.advance(1.05);
    }

    /// In the makeup table: opens a category and chooses one of its items.
    void choose_makeup(M category, int item) {
        // Looked up on each call because the fixture keeps a pointer to the wardrobe layer and
        // none to the makeup table.
        auto* m = h.layer<Makeup_screen_playarea>();
        ASSERT_NE(m, nullptr);
        // The bar page that carries the category's button. Choosing lipstick from page 1 takes one
        // tap on next to reach page 2; choosing lens afterwards takes one tap back.
        const int page =
            (category == M::lens || category == M::eye_lash)                                ? 1
            : (category == M::eye_shadow || category == M::hair || category == M::lipstick) ? 2
                                                                                            : 3;
        while (m->bar_page < page) tap_node(h, m->bar_next_button);
        while (m->bar_page > page) tap_node(h, m->bar_back_button);
        const auto c = static_cast<std::size_t>(category);
        // An open category ignores its own button, so the tap and the wait are skipped when the
        // wanted one is already showing.
        if (m->open_category != category) {
            tap_node(h, m->category_buttons[c]);
            h.advance(0.9);
        }
        // Items 6 to 10 sit on the second side page. For lens item 10 the side page is 0 after
        // opening, so one tap on next brings the item into view.
        if (item > 5 && m->side_page == 0) {
            tap_node(h, m->side_next_button);
            h.advance(0.9);
        }
        if (item <= 5 && m->side_page == 1) {
            tap_node(h, m->side_back_button);
            h.advance(0.9);
        }
        // Checked before the tap: if the paging above went wrong, the failure is reported here and
        // not as a missing choice later.
        engine::Sprite* t = m->thumbnails[c][static_cast<std::size_t>(item - 1)];
        ASSERT_TRUE(on_screen(t));
        tap_node(h, t);
        // Outlasts the makeup table's choice lock, which is shorter than the wardrobe's.
        h.advance(0.75);
    }

    GameHarness h;
    Dressup_playarea* d = nullptr;
};

// The starting hair is picture 2, while the other clothing and the makeup start at picture 1. A
// wrong default would therefore show up for hair even if a loader simply used the first picture
// throughout.
TEST_F(DressupTest, NothingPassedShowsTheDefaultMakeupAndClothing) {
    enter();
    EXPECT_EQ(lumetta::dress_set, 2);
    EXPECT_EQ(d->lens_sprite->texture_file(), "Lence-1_Use.png");
    EXPECT_EQ(d->eye_shadow_sprite->texture_file(), "Eye-Shadow-1_Use.png");
    EXPECT_EQ(d->eye_lash_sprite->texture_file(), "Eye Lash 1_Use.png");
    EXPECT_EQ(d->blusher_sprite->texture_file(), "Blusher-1_Use.png");
    EXPECT_EQ(d->lips_sprite->texture_file(), "Lips 1_Use.png");
    EXPECT_FLOAT_EQ(d->lips_sprite->scale_x(), 0.25f);
    EXPECT_FLOAT_EQ(d->lips_sprite->scale_y(), 0.25f);
    EXPECT_FLOAT_EQ(d->eye_lash_sprite->scale_x(), 0.25f);
    EXPECT_FLOAT_EQ(d->eye_lash_sprite->scale_y(), 0.25f);
    EXPECT_EQ(worn(D::shoe)->texture_file(), "Shoe 1_use.png");
    EXPECT_EQ(worn(D::dress)->texture_file(), "Dress 1_Use.png");
    EXPECT_EQ(worn(D::necklace)->texture_file(), "Neckless-1_Use.png");
    EXPECT_EQ(worn(D::bracelet)->texture_file(), "Braclate 1_Use.png");
    EXPECT_EQ(worn(D::hair)->texture_file(), "Hair-2_Use.png");
    EXPECT_EQ(worn(D::earring)->texture_file(), "Earing-1_Use.png");
    // Passing none as the exception leaves no category out, so all sixty thumbnails must be off
    // screen.
    EXPECT_EQ(styling_test::thumbnails_on_screen_except(*d, D::none), 0);
    EXPECT_FALSE(on_screen(d->side_panel));
    ASSERT_NE(d->settings, nullptr);
    EXPECT_EQ(d->settings->local_z_order(), 500);
}

// Follows the makeup along its whole route: a choice at the table writes the shared state, the
// back key leads to the hub, and the hub's level 4 picture opens the wardrobe with the passed
// items. Lipstick and lens are chosen and the rest is left alone, so both passed and default
// makeup are seen in one visit.
TEST_F(DressupTest, MakeupChosenAtTheTableArrivesThroughTheHub) {
    h.run(Makeup_screen_playarea::createScene());
    h.frame();
    choose_makeup(M::lipstick, 4);
    choose_makeup(M::lens, 10);
    h.back();
    ASSERT_EQ(h.screen_name(), "level_screen");
    styling_test::open_from_hub(h, "Level-4.png");
    ASSERT_EQ(h.screen_name(), "Dressup_playarea");
    // enter() was never called in this test, so the layer pointer is still null until this line.
    adopt();
    EXPECT_EQ(d->lips_sprite->texture_file(), "Lips 4_Use.png");
    // A passed lip picture is drawn at the same quarter scale as the default one.
    EXPECT_FLOAT_EQ(d->lips_sprite->scale_x(), 0.25f);
    EXPECT_FLOAT_EQ(d->lips_sprite->scale_y(), 0.25f);
    // A passed tenth item is item 10, not the default.
    EXPECT_EQ(d->lens_sprite->texture_file(), "Lence-10_Use.png");
    // Nothing else was passed.
    EXPECT_EQ(d->eye_shadow_sprite->texture_file(), "Eye-Shadow-1_Use.png");
    EXPECT_EQ(d->blusher_sprite->texture_file(), "Blusher-1_Use.png");
}

TEST_F(DressupTest, CategoryButtonsSlideInFromTheLeft) {
    enter();
    for (const auto& k : dress_cases()) EXPECT_FALSE(on_screen(button(k.category))) << k.name;
    h.advance(0.5);
    for (const auto& k : dress_cases()) expect_at(button(k.category), k.rest.x, k.rest.y, k.name);
}

class DressupCategoryTest : public DressupTest, public ::testing::WithParamInterface<DressCase> {};

TEST_P(DressupCategoryTest, OpensPagesAndDressesTheGirl) {
    const DressCase& k = GetParam();
    enter();
    h.advance(0.5);
    // Drops the sounds recorded so far, so that the exact list comparison below sees the sound of
    // this tap alone.
    h.audio().clear();
    tap_node(h, button(k.category));
    EXPECT_EQ(d->open_category, k.category);
    EXPECT_EQ(h.audio().effects_played(), std::vector<std::string>{"tap_sound.mp3"});
    EXPECT_FALSE(lumetta::input_enabled());
    // The two checks bracket the lock: still on after 0.95 s, off after 0.1 s more. Changing the
    // lock's length beyond that window fails one of them.
    h.advance(0.95);
    EXPECT_FALSE(lumetta::input_enabled());
    h.advance(0.1);
    EXPECT_TRUE(lumetta::input_enabled());
    // The pulse ends where the button started.
    EXPECT_EQ(button(k.category)->scale_x(), 1.0f);
    EXPECT_EQ(button(k.category)->scale_y(), 1.0f);

    expect_at(d->side_panel, 700, 500, "side panel");
    // On opening, the dress category puts this button one unit lower than the others do. After
    // paging back it stands at 171.559189 for all six, as the last line of the test expects.
    expect_at(d->side_next_button, 726.437134f, k.category == D::dress ? 170.559189f : 171.559189f,
              "side next");
    EXPECT_FALSE(on_screen(d->side_back_button));
    styling_test::expect_column(*d, k.category, 0, k.first_page, k.name);

    h.audio().clear();
    tap_node(h, d->side_next_button);
    EXPECT_EQ(d->side_page, 1);
    EXPECT_EQ(h.audio().effects_played(), std::vector<std::string>{"click.mp3"});
    h.advance(0.9);
    styling_test::expect_column(*d, k.category, 1, k.second_page, k.name);
    expect_at(d->side_back_button, 716, 839.46051f, "side back");
    EXPECT_FALSE(on_screen(d->side_next_button));

    // Item 7: the shared state, the worn image, the compliment on the item.
    const engine::Rect rect_before = worn(k.category)->texture_rect();
    const engine::Vec2 worn_at = worn(k.category)->position();
    h.audio().clear();
    tap_node(h, thumb(k.category, 7));
    EXPECT_EQ(*k.count, 7);
    EXPECT_EQ(*k.change, 1);
    EXPECT_EQ(worn(k.category)->texture_file(), lumetta::numbered(k.worn_pattern, 7));
    EXPECT_EQ(worn(k.category)->texture_rect(), rect_before);
    EXPECT_EQ(worn(k.category)->position(), worn_at);
    // The effect's coordinates are whole numbers, cut off and not rounded: shoes standing at
    // 462.870026, 138.613297 give 462 and 138.
    EXPECT_EQ(d->effect_x, static_cast<int>(worn_at.x));
    EXPECT_EQ(d->effect_y, static_cast<int>(worn_at.y));
    ASSERT_NE(d->last_effect, nullptr);
    expect_at(d->last_effect, float(d->effect_x), float(d->effect_y), "compliment");
    EXPECT_EQ(d->last_effect->local_z_order(), 25);
    // Which compliment plays is not fixed, so the test first finds the one that was played and
    // then requires the particle effect that belongs to it.
    const std::string sound = styling_test::compliment_sound(h.audio().effects_played());
    EXPECT_EQ(h.audio().effects_played(), (std::vector<std::string>{"texture_change.mp3", sound}));
    EXPECT_EQ(d->last_effect->file(), styling_test::effect_for(sound));
    h.advance(0.45);
    EXPECT_EQ(thumb(k.category, 7)->scale(), engine::Vec2(0.6f, 0.6f));
    // Together with the 0.45 s above this makes 1.05 s, enough for the lock to end before the back
    // button is tapped.
    h.advance(0.6);
    ASSERT_TRUE(lumetta::input_enabled());

    h.audio().clear();
    tap_node(h, d->side_back_button);
    EXPECT_EQ(d->side_page, 0);
    EXPECT_EQ(h.audio().effects_played(), std::vector<std::string>{"tap_sound.mp3"});
    h.advance(0.9);
    styling_test::expect_column(*d, k.category, 0, k.return_page, k.name);
    expect_at(d->side_next_button, 726.437134f, 171.559189f, "side next");
}

// The generated test names come from the table. GoogleTest accepts letters, digits and underscores
// there and wants no duplicates, so a new row needs a name of that kind.
INSTANTIATE_TEST_SUITE_P(AllCategories, DressupCategoryTest, ::testing::ValuesIn(dress_cases()),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// Repeats one case with literal numbers, where the parameterised test derives the effect's place
// from the sprite itself. A shoe moved by mistake passes there and fails here.
TEST_F(DressupTest, ShoeSevenIsRecordedShownAndComplimentedOnTheShoe) {
    enter();
    h.advance(0.5);
    open(D::shoe);
    tap_node(h, d->side_next_button);
    h.advance(0.9);
    tap_node(h, thumb(D::shoe, 7));
    EXPECT_EQ(lumetta::shoes_count, 7);
    EXPECT_EQ(lumetta::change_shoes, 1);
    EXPECT_EQ(h.sprite_with_image("Shoe 7_use.png"), worn(D::shoe));
    ASSERT_NE(d->last_effect, nullptr);
    expect_at(d->last_effect, 462, 138, "compliment on the shoe");
    EXPECT_FALSE(lumetta::input_enabled());
    h.advance(0.95);
    EXPECT_FALSE(lumetta::input_enabled());
    h.advance(0.1);
    EXPECT_TRUE(lumetta::input_enabled());
}

// The wardrobe's movements end on their frames: the side panel and its
// buttons slide in for 0.5 s, the thumbnails for 0.8 s; a chosen thumbnail
// dips to half size in 0.2 s and comes back to 0.6 in 0.2 s more.
TEST_F(DressupTest, ItsMovementsEndOnTheirFrames) {
    // The tap uses up one frame before measuring starts, so a 0.5 s slide has 0.5 - 1/60, about
    // 0.483 s, left. The tolerance of half a frame makes an error of one whole frame fail.
    constexpr double kFrame = 1.0 / 60.0;
    enter();
    h.advance(0.5);
    tap_node(h, button(D::dress));  // a tap takes a frame
    EXPECT_NEAR(h.advance_until([&] { return d->side_panel->number_of_running_actions() == 0; }),
                0.5 - kFrame, kFrame / 2);
    expect_at(d->side_panel, 700, 500, "the side panel");
    // Measured from the moment the panel stopped: 0.5 s plus this 0.3 s gives the full 0.8 s.
    EXPECT_NEAR(
        h.advance_until([&] { return thumb(D::dress, 1)->number_of_running_actions() == 0; }), 0.3,
        kFrame / 2)
        << "the thumbnails 0.8 s in all";
    h.advance(0.3);  // the lock
    engine::Sprite* t = thumb(D::dress, 2);
    tap_node(h, t);
    EXPECT_NEAR(h.advance_until([&] { return t->scale().x == 0.5f; }), 0.2 - kFrame, kFrame / 2);
    // Counted from the half-size moment, not from the tap, so no frame is subtracted this time.
    EXPECT_NEAR(h.advance_until([&] { return t->number_of_running_actions() == 0; }), 0.2,
                kFrame / 2);
    EXPECT_EQ(t->scale(), engine::Vec2(0.6f, 0.6f));
}

TEST_F(DressupTest, PulseStepsLastLongerOnTheHairButton) {
    enter();
    h.advance(0.5);
    tap_node(h, button(D::hair));
    h.advance(0.45);
    EXPECT_LT(button(D::hair)->scale_x(), 1.0f) << "the hair pulse takes 0.5 s a step";
    // By now 1.05 s have passed, which covers both half-second steps and the lock, so the dress
    // button can be tapped next.
    h.advance(0.6);
    EXPECT_EQ(button(D::hair)->scale(), engine::Vec2(1.0f, 1.0f));
    tap_node(h, button(D::dress));
    h.advance(0.4);
    EXPECT_EQ(button(D::dress)->scale(), engine::Vec2(1.0f, 1.0f));
}

// Counts running actions as well as comparing the scale, since a pulse that had only just begun
// might still show a scale close to 1.
TEST_F(DressupTest, TheOpenCategoryButtonDoesNothing) {
    enter();
    h.advance(0.5);
    open(D::dress);
    h.audio().clear();
    tap_node(h, button(D::dress));
    EXPECT_TRUE(h.audio().effects_played().empty());
    EXPECT_TRUE(lumetta::input_enabled());
    EXPECT_EQ(button(D::dress)->number_of_running_actions(), 0u);
    EXPECT_EQ(button(D::dress)->scale(), engine::Vec2(1.0f, 1.0f));
}

TEST_F(DressupTest, VideoButtonAsksForTheVideoAndLocks) {
    enter();
    h.advance(0.5);
    tap_node(h, d->video_button);
    EXPECT_EQ(h.host().calls(), std::vector<std::string>{"displayVideoAds"});
    EXPECT_EQ(h.audio().effects_played(), std::vector<std::string>{"click.mp3"});
    EXPECT_EQ(d->open_category, D::none);
    EXPECT_FALSE(lumetta::input_enabled());
    // Pressed while the input is locked, so the wardrobe must stay. The lock after a video request
    // ends between 0.75 and 0.85 s, sooner than the lock after a choice.
    h.back();
    EXPECT_EQ(h.screen_name(), "Dressup_playarea");
    h.advance(0.75);
    EXPECT_FALSE(lumetta::input_enabled());
    h.advance(0.1);
    EXPECT_TRUE(lumetta::input_enabled());
}

TEST_F(DressupTest, BackKeyShowsTheHub) {
    enter();
    h.back();
    EXPECT_EQ(h.screen_name(), "level_screen");
}

TEST_F(DressupTest, ASecondVisitShowsDefaultClothingWithTheCurrentMakeup) {
    // Written directly, as if the hub had passed them on. Both must still be in force after the
    // later trip through the hub, in which no new makeup is chosen.
    lumetta::pass_lips_count = 4;
    lumetta::pass_blush_count = 2;
    enter();
    h.advance(0.5);
    open(D::dress);
    tap_node(h, thumb(D::dress, 3));
    h.advance(1.05);
    open(D::hair);
    tap_node(h, thumb(D::hair, 5));
    h.advance(1.05);
    EXPECT_EQ(worn(D::dress)->texture_file(), "Dress 3_Use.png");
    h.back();
    ASSERT_EQ(h.screen_name(), "level_screen");
    styling_test::open_from_hub(h, "Level-4.png");
    ASSERT_EQ(h.screen_name(), "Dressup_playarea");
    adopt();
    EXPECT_EQ(worn(D::dress)->texture_file(), "Dress 1_Use.png");
    EXPECT_EQ(worn(D::hair)->texture_file(), "Hair-2_Use.png");
    EXPECT_EQ(d->lips_sprite->texture_file(), "Lips 4_Use.png");
    EXPECT_EQ(d->blusher_sprite->texture_file(), "Blusher-2_Use.png");
    EXPECT_EQ(d->open_category, D::none);
    EXPECT_EQ(lumetta::dress_count, 3) << "the shared state keeps the choice";
    EXPECT_EQ(lumetta::hair_count, 5);
}

TEST_F(DressupTest, TheAdvertisementCounterRunsAcrossBothStylingScenes) {
    // 20 choices at the makeup table, the rest in the wardrobe: the 31st
    // choice of the run asks for the advertisement, the 61st for the next.
    std::set<std::string> compliments;
    h.run(Makeup_screen_playarea::createScene());
    h.frame();
    auto* m = h.layer<Makeup_screen_playarea>();
    ASSERT_NE(m, nullptr);
    tap_node(h, m->category_buttons[M::lens]);
    h.advance(0.9);
    // The index n % 5 runs 1, 2, 3, 4, 0 and round again, so the twenty choices stay among the
    // five thumbnails of the first side page and need no paging.
    for (int n = 1; n <= 20; ++n) {
        h.audio().clear();
        tap_node(h, m->thumbnails[M::lens][static_cast<std::size_t>(n % 5)]);
        compliments.insert(styling_test::compliment_sound(h.audio().effects_played()));
        h.advance(0.75);
    }
    EXPECT_EQ(lumetta::FullScreen_ad, 20);
    h.back();
    ASSERT_EQ(h.screen_name(), "level_screen");
    styling_test::open_from_hub(h, "Level-4.png");
    adopt();
    h.advance(0.5);
    open(D::bracelet);
    int choices = 20;
    // The item is worked out before the count goes up: 20 gives item 1, 24 gives item 5, 25 gives
    // item 1 again.
    auto choose_once = [&] {
        h.audio().clear();
        tap_node(h, thumb(D::bracelet, 1 + choices % 5));
        compliments.insert(styling_test::compliment_sound(h.audio().effects_played()));
        ++choices;
        h.advance(1.05);
    };
    while (choices < 30) choose_once();
    EXPECT_EQ(h.host().count("AppLovin_FullAd"), 0);
    choose_once();  // the 31st
    EXPECT_EQ(h.host().count("AppLovin_FullAd"), 1);
    // The counter starts over at 1, not 0, because the choice that asked for the advertisement is
    // itself counted. Thirty more choices then lead to the next request, at the 61st.
    EXPECT_EQ(lumetta::FullScreen_ad, 1);
    while (choices < 60) choose_once();
    EXPECT_EQ(h.host().count("AppLovin_FullAd"), 1);
    choose_once();  // the 61st
    EXPECT_EQ(h.host().count("AppLovin_FullAd"), 2);
    // Every compliment turned up over the 61 draws.
    EXPECT_EQ(compliments, (std::set<std::string>{"pretty.mp3", "ohwow.mp3", "Perfect.mp3"}));
}

}  // namespace
