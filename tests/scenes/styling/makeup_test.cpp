// The makeup table: the paged category bar, the side panel, item choices,
// the compliment and leaving the scene.

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>
#include <vector>

#include "app/GameLayer.h"
#include "app/GameState.h"
#include "engine/Director.h"
#include "scenes/front/SettingsPanel.h"
#include "scenes/styling/Makeup_screen_playarea.h"
#include "tests/scenes/styling/styling_support.h"

using styling_test::expect_at;
using styling_test::GameHarness;
using styling_test::on_screen;
using styling_test::tap_node;
using C = Makeup_screen_playarea::Category;

namespace {

// Drives the makeup table by taps and simulated time and checks positions, pictures, sounds,
// shared counts and the input lock. A category table supplies the bar page, scale, images and slot
// heights for the parameterised test, while the other tests cover paging, interrupted slides and
// leaving. The usual path is to page the bar to a category, tap its button, page the side panel
// and tap a thumbnail. Opening and choosing lock the input for a while and paging does not, so the
// waits between steps matter.
constexpr std::array<float, 5> kSlots{925, 810, 695, 580, 465};

struct CategoryCase {
    C category;
    const char* name;
    // The bar must show this page before the category's button can be tapped.
    int bar_page;
    // Scale at which the thumbnails are created, and to which a chosen one has to return after its
    // bounce.
    float thumbnail_scale;
    const char* worn_pattern;
    // Kept per category because the earring button plays click.mp3 while the others play
    // tap_sound.mp3.
    const char* open_sound;
    int* count;  // null: the choice is not remembered
    // Null exactly where the count is null, so the test looks at the count alone before reading
    // both.
    int* change;
    std::array<float, 5> first_page;
    std::array<float, 5> second_page;
    // Heights of items 1 to 5 after paging back, which need not equal those on opening: necklace
    // item 1 opens at 925 and returns to 920.
    std::array<float, 5> return_page;
};

void PrintTo(const CategoryCase& c, std::ostream* os) { *os << c.name; }

// Built on first call, so it is ready when the suite instantiation asks for it during test
// registration.
const std::vector<CategoryCase>& category_cases() {
    static const std::vector<CategoryCase> cases{
        {C::lens, "lens", 1, 1.0f, "Lence %d_Use.png", "tap_sound.mp3", &lumetta::lence_count,
         &lumetta::change_lence, kSlots, kSlots, kSlots},
        {C::hair,
         "hair",
         2,
         0.6f,
         "makeupHair %d_Use.png",
         "tap_sound.mp3",
         nullptr,
         nullptr,
         kSlots,
         {915, 800, 685, 570, 455},
         kSlots},
        {C::eye_lash,
         "eye_lash",
         1,
         0.8f,
         "Eye Lash %d_Use.png",
         "tap_sound.mp3",
         &lumetta::lash_count,
         &lumetta::change_lash,
         {915, 810, 695, 580, 465},
         {920, 810, 695, 580, 465},
         {915, 810, 695, 580, 465}},
        {C::eye_shadow, "eye_shadow", 2, 0.7f, "Eye Shadow %d_Use.png", "tap_sound.mp3",
         &lumetta::shadow_count, &lumetta::change_shadow, kSlots, kSlots, kSlots},
        {C::lipstick, "lipstick", 2, 0.6f, "Lips %d_Use.png", "tap_sound.mp3", &lumetta::lips_count,
         &lumetta::change_lips, kSlots, kSlots, kSlots},
        {C::blusher, "blusher", 3, 0.7f, "Blusher %d_Use.png", "tap_sound.mp3",
         &lumetta::blush_count, &lumetta::change_blush, kSlots, kSlots, kSlots},
        {C::earring, "earring", 3, 0.7f, "Earing %d_Use.png", "click.mp3", nullptr, nullptr, kSlots,
         kSlots, kSlots},
        {C::necklace,
         "necklace",
         3,
         0.6f,
         "Neckless %d_Use.png",
         "tap_sound.mp3",
         nullptr,
         nullptr,
         kSlots,
         {915, 810, 695, 580, 450},
         {920, 810, 695, 580, 465}},
    };
    return cases;
}

// Looks the page up in the case table so that it is written down once. A category without a row,
// such as none, gives page 1.
int bar_page_of(C c) {
    for (const auto& k : category_cases()) {
        if (k.category == c) return k.bar_page;
    }
    return 1;
}

/// Every makeup count and flag, to see that a choice wrote only its own.
std::vector<int> makeup_state() {
    // Taken before and after a choice of hair, earring or necklace and compared whole, which shows
    // that none of the ten values changed.
    return {lumetta::lence_count, lumetta::change_lence, lumetta::lash_count,
            lumetta::change_lash, lumetta::shadow_count, lumetta::change_shadow,
            lumetta::lips_count,  lumetta::change_lips,  lumetta::blush_count,
            lumetta::change_blush};
}

class MakeupTest : public ::testing::Test {
protected:
    // GoogleTest calls this before each test body, so a test starts on a freshly built table at
    // bar page 1.
    void SetUp() override { enter(); }

    void enter() {
        h.run(Makeup_screen_playarea::createScene());
        h.frame();
        m = h.layer<Makeup_screen_playarea>();
        ASSERT_NE(m, nullptr);
    }

    engine::Sprite* button(C c) const { return m->category_buttons[static_cast<std::size_t>(c)]; }
    engine::Sprite* thumb(C c, int item) const {
        return m->thumbnails[static_cast<std::size_t>(c)][static_cast<std::size_t>(item - 1)];
    }
    engine::Sprite* worn(C c) const { return m->worn[static_cast<std::size_t>(c)]; }

    // Walks the categories in enum order, so an expected list has to be written in that order too,
    // whatever the buttons' order on screen.
    std::vector<C> buttons_on_screen() const {
        std::vector<C> out;
        for (int c = 0; c < Makeup_screen_playarea::kCategoryCount; ++c) {
            if (on_screen(button(static_cast<C>(c)))) out.push_back(static_cast<C>(c));
        }
        return out;
    }

    // Pages forward and never back: a target below the current page leaves the bar where it is,
    // and a test that wants to go back taps the back button itself. The loop ends because a tap on
    // next raises bar_page at once, so it must be entered with the input enabled.
    void go_to_bar_page(int page) {
        while (m->bar_page < page) tap_node(h, m->bar_next_button);
    }
    /// Opens a category and lets the slides and the lock run out.
    void open(C c) {
        go_to_bar_page(bar_page_of(c));
        tap_node(h, button(c));
        h.advance(0.9);
    }
    /// Taps a thumbnail in view and lets the lock run out.
    void choose(C c, int item) {
        // A thumbnail on the other side page fails here; this helper does no side paging of its
        // own.
        ASSERT_TRUE(on_screen(thumb(c, item))) << "item " << item;
        tap_node(h, thumb(c, item));
        // Enough for the choice lock, which is still on after 0.65 s.
        h.advance(0.75);
    }

    GameHarness h;
    Makeup_screen_playarea* m = nullptr;
};

TEST_F(MakeupTest, FreshTableShowsPageOneAndNoSidePanel) {
    EXPECT_EQ(lumetta::makeup_set, 2);
    EXPECT_EQ(m->bar_page, 1);
    EXPECT_EQ(m->open_category, C::none);
    EXPECT_EQ(buttons_on_screen(), (std::vector<C>{C::lens, C::eye_lash}));
    EXPECT_FALSE(on_screen(m->side_panel));
    EXPECT_FALSE(on_screen(m->side_next_button));
    EXPECT_FALSE(on_screen(m->side_back_button));
    EXPECT_EQ(styling_test::thumbnails_on_screen_except(*m, C::none), 0);
    // The side panel alone is drawn at unequal scales.
    EXPECT_FLOAT_EQ(m->side_panel->scale_x(), 1.0f);
    EXPECT_FLOAT_EQ(m->side_panel->scale_y(), 0.9f);
    // The settings overlay lies over everything.
    ASSERT_NE(m->settings, nullptr);
    EXPECT_EQ(m->settings->local_z_order(), 500);
}

TEST_F(MakeupTest, BarPagesThroughThreePagesAndBack) {
    // Each step holds the direction, true for next, and the buttons expected afterwards. The page
    // numbers in the list below belong to the same steps by index.
    const std::vector<std::pair<bool, std::vector<C>>> steps{
        {true, {C::hair, C::eye_shadow, C::lipstick}},
        {true, {C::blusher, C::earring, C::necklace}},
        {false, {C::hair, C::eye_shadow, C::lipstick}},
        {false, {C::lens, C::eye_lash}},
    };
    const std::vector<int> pages{2, 3, 2, 1};
    for (std::size_t s = 0; s < steps.size(); ++s) {
        h.audio().clear();
        tap_node(h, steps[s].first ? m->bar_next_button : m->bar_back_button);
        EXPECT_EQ(m->bar_page, pages[s]) << "step " << s;
        // Read straight after the tap with no further wait, so the bar's buttons have to change
        // places at once and not slide.
        EXPECT_EQ(buttons_on_screen(), steps[s].second) << "page " << pages[s];
        EXPECT_EQ(h.audio().count_effect("click.mp3"), 1);
        // The back button shows on pages 2 and 3, the next button on 1 and 2.
        EXPECT_EQ(on_screen(m->bar_next_button), pages[s] != 3) << "page " << pages[s];
        // Uses the position and not on_screen(), because on page 1 the button is parked at x -30
        // and its box may still reach a little way into the screen.
        EXPECT_EQ(m->bar_back_button->position_x() > 0, pages[s] != 1) << "page " << pages[s];
    }
    // The hair button comes back to page 2 a little left of where it was.
    tap_node(h, m->bar_next_button);
    expect_at(button(C::hair), 380, 200, "hair from page 1");
    tap_node(h, m->bar_next_button);
    tap_node(h, m->bar_back_button);
    expect_at(button(C::hair), 370, 200, "hair from page 3");
    expect_at(m->bar_back_button, 30, 270.334534f, "bar back button");
}

// The bar's back button, parked at the left edge on page 1 (its box at most
// a sliver into the screen, as wide as the art draws it), takes no page off
// when a touch meets its box: the bar stays, and the next tap on next shows
// page 2.
TEST_F(MakeupTest, TheBarStaysWithinItsThreePages) {
    const engine::Rect back = m->bar_back_button->bounding_box();
    ASSERT_LT(back.min_x(), 0.0f) << "the bar back button is parked at the left edge on page 1";
    std::vector<engine::Vec2> before;
    for (int c = 0; c < Makeup_screen_playarea::kCategoryCount; ++c) {
        before.push_back(button(static_cast<C>(c))->position());
    }
    // One unit inside the right edge of the box, the part closest to the screen, so the touch does
    // land on the parked button.
    h.tap(back.max_x() - 1.0f, back.mid_y());
    EXPECT_EQ(m->bar_page, 1);
    // No click sound either: the touch must be ignored altogether, not handled and then undone.
    EXPECT_EQ(h.audio().count_effect("click.mp3"), 0);
    for (int c = 0; c < Makeup_screen_playarea::kCategoryCount; ++c) {
        EXPECT_EQ(button(static_cast<C>(c))->position(), before[static_cast<std::size_t>(c)]);
    }
    tap_node(h, m->bar_next_button);
    EXPECT_EQ(m->bar_page, 2);
    EXPECT_EQ(buttons_on_screen(), (std::vector<C>{C::hair, C::eye_shadow, C::lipstick}));
}

class MakeupCategoryTest : public MakeupTest, public ::testing::WithParamInterface<CategoryCase> {};

// Goes through one category from opening to paging back. The steps build on each other: item 7 can
// be tapped because the second side page is open, and the back button because the choice lock has
// run out.
TEST_P(MakeupCategoryTest, OpensPagesAndDressesTheFace) {
    const CategoryCase& k = GetParam();
    go_to_bar_page(k.bar_page);
    h.audio().clear();
    tap_node(h, button(k.category));
    EXPECT_EQ(m->open_category, k.category);
    EXPECT_EQ(h.audio().effects_played(), std::vector<std::string>{k.open_sound});
    EXPECT_FALSE(lumetta::input_enabled());
    // Still locked at 0.65 s and free at 0.9 s. The longer second wait also lets the slides
    // finish, so that the exact positions below hold.
    h.advance(0.65);
    EXPECT_FALSE(lumetta::input_enabled());
    h.advance(0.25);
    EXPECT_TRUE(lumetta::input_enabled());

    // Items 1 to 5 in the slots, nothing else of any category.
    expect_at(m->side_panel, 700, 680, "side panel");
    // On opening, lens puts the button five units lower than the other categories. After paging
    // back it stands at 726.437134, 370 for all of them.
    expect_at(m->side_next_button, 725.437134f, k.category == C::lens ? 370 : 375, "side next");
    EXPECT_FALSE(on_screen(m->side_back_button));
    styling_test::expect_column(*m, k.category, 0, k.first_page, k.name);

    // Items 6 to 10.
    h.audio().clear();
    tap_node(h, m->side_next_button);
    EXPECT_EQ(m->side_page, 1);
    EXPECT_EQ(h.audio().effects_played(), std::vector<std::string>{"click.mp3"});
    EXPECT_TRUE(lumetta::input_enabled()) << "side paging does not lock";
    h.advance(0.9);
    styling_test::expect_column(*m, k.category, 1, k.second_page, k.name);
    EXPECT_FALSE(on_screen(m->side_next_button));
    expect_at(m->side_back_button, 716, 1000, "side back");

    // Choosing item 7: the worn image, the shared state of the five makeup
    // categories only, and a bounce that ends at the creation scale.
    const std::vector<int> state_before = makeup_state();
    const engine::Rect rect_before = worn(k.category)->texture_rect();
    h.audio().clear();
    tap_node(h, thumb(k.category, 7));
    EXPECT_EQ(worn(k.category)->texture_file(), lumetta::numbered(k.worn_pattern, 7));
    EXPECT_EQ(worn(k.category)->texture_rect(), rect_before) << "the cached image keeps the rect";
    if (k.count != nullptr) {
        EXPECT_EQ(*k.count, 7);
        EXPECT_EQ(*k.change, 1);
    } else {
        EXPECT_EQ(makeup_state(), state_before) << "only the picture changes";
    }
    // Opening and paging do not count towards the advertisement; the single choice does, and so
    // does one in a picture-only category.
    EXPECT_EQ(lumetta::FullScreen_ad, 1);
    // The compliment that follows varies from run to run, so the first sound alone is compared
    // here.
    EXPECT_EQ(h.audio().effects_played().front(), "texture_change.mp3");
    h.advance(0.45);
    EXPECT_EQ(thumb(k.category, 7)->scale_x(), k.thumbnail_scale);
    EXPECT_EQ(thumb(k.category, 7)->scale_y(), k.thumbnail_scale);
    // With the 0.45 s above this makes 0.75 s, which takes the test past the choice lock before
    // the next tap.
    h.advance(0.3);

    // Back to items 1 to 5.
    tap_node(h, m->side_back_button);
    EXPECT_EQ(m->side_page, 0);
    h.advance(0.9);
    styling_test::expect_column(*m, k.category, 0, k.return_page, k.name);
    expect_at(m->side_next_button, 726.437134f, 370, "side next");
    EXPECT_FALSE(on_screen(m->side_back_button));
}

INSTANTIATE_TEST_SUITE_P(AllCategories, MakeupCategoryTest, ::testing::ValuesIn(category_cases()),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(MakeupTest, OpeningAnotherCategorySendsTheFirstAway) {
    // Hair first, then lens as soon as the lock ends, while the hair
    // thumbnails are still sliding in: they jump home and must not be
    // carried back into view by their slide.
    go_to_bar_page(2);
    tap_node(h, button(C::hair));
    // Falls in a narrow gap: the lock has ended but the hair thumbnails are still moving. A longer
    // wait would let the slides finish, and the test would no longer cover the interruption.
    h.advance(0.72);
    ASSERT_TRUE(lumetta::input_enabled());
    // The lens button is on page 1, so the bar has to go back before it can be tapped.
    tap_node(h, m->bar_back_button);
    ASSERT_EQ(m->bar_page, 1);
    tap_node(h, button(C::lens));
    ASSERT_EQ(m->open_category, C::lens);
    h.advance(0.9);
    EXPECT_EQ(styling_test::thumbnails_on_screen_except(*m, C::lens), 0);
    for (int i = 1; i <= 10; ++i) {
        // Compared exactly with the parking x, since a leftover slide would leave a thumbnail
        // somewhere short of it.
        EXPECT_EQ(thumb(C::hair, i)->position_x(), 1500.0f) << "hair item " << i;
    }
    for (int i = 1; i <= 5; ++i) EXPECT_TRUE(on_screen(thumb(C::lens, i))) << i;
}

TEST_F(MakeupTest, TheOpenCategoryButtonDoesNothing) {
    open(C::lens);
    h.audio().clear();
    tap_node(h, button(C::lens));
    EXPECT_TRUE(h.audio().effects_played().empty());
    EXPECT_TRUE(lumetta::input_enabled());
    EXPECT_EQ(m->side_page, 0);
}

// The bar's page and the open category are separate: turning to page 2 takes the lens button away
// but leaves its thumbnails and the panel in place.
TEST_F(MakeupTest, PagingTheBarKeepsTheSidePanelOpen) {
    open(C::lens);
    tap_node(h, m->bar_next_button);
    h.advance(0.9);
    EXPECT_EQ(m->open_category, C::lens);
    for (int i = 1; i <= 5; ++i) EXPECT_TRUE(on_screen(thumb(C::lens, i))) << i;
    expect_at(m->side_panel, 700, 680, "side panel");
}

// A second tap on a side-panel button still sliding away does nothing: the
// counter stays on its page, and the other button pages back as ever.
TEST_F(MakeupTest, ADoubleTapOnASlidingSideButtonKeepsTheCounterOnItsPage) {
    open(C::eye_shadow);
    tap_node(h, m->side_next_button);
    // Makes sure the button is still within reach. Were it already gone, the second tap would miss
    // it and the test would pass without showing anything.
    ASSERT_TRUE(on_screen(m->side_next_button));
    h.audio().clear();
    tap_node(h, m->side_next_button);  // still sliding away
    // A second count would have made it 2, a page that does not exist in the two pages of five
    // items.
    EXPECT_EQ(m->side_page, 1);
    EXPECT_TRUE(h.audio().effects_played().empty());
    h.advance(0.9);
    for (int i = 6; i <= 10; ++i) EXPECT_TRUE(on_screen(thumb(C::eye_shadow, i))) << i;
    tap_node(h, m->side_back_button);
    EXPECT_EQ(m->side_page, 0);
    ASSERT_TRUE(on_screen(m->side_back_button));
    tap_node(h, m->side_back_button);  // the back button too, mid-slide
    EXPECT_EQ(m->side_page, 0);
    h.advance(0.9);
    for (int i = 1; i <= 5; ++i) EXPECT_TRUE(on_screen(thumb(C::eye_shadow, i))) << i;
    for (int i = 6; i <= 10; ++i) EXPECT_FALSE(on_screen(thumb(C::eye_shadow, i))) << i;
    // And items 6 to 10 are in reach again.
    tap_node(h, m->side_next_button);
    EXPECT_EQ(m->side_page, 1);
    h.advance(0.9);
    for (int i = 6; i <= 10; ++i) EXPECT_TRUE(on_screen(thumb(C::eye_shadow, i))) << i;
}

TEST_F(MakeupTest, ChoosingLipstickFourRecordsItAndCompliments) {
    open(C::lipstick);
    // Held from before the choice, so the later checks show that this very sprite changed its
    // picture and was not replaced by a new one.
    engine::Sprite* lips = worn(C::lipstick);
    h.audio().clear();
    tap_node(h, thumb(C::lipstick, 4));
    EXPECT_EQ(lumetta::lips_count, 4);
    EXPECT_EQ(lumetta::change_lips, 1);
    EXPECT_EQ(lips->texture_file(), "Lips 4_Use.png");
    EXPECT_EQ(h.sprite_with_image("Lips 4_Use.png"), lips);
    expect_at(lips, 375.014343f, 524.978699f, "lips keep their place");

    const std::vector<std::string> played = h.audio().effects_played();
    const std::string sound = styling_test::compliment_sound(played);
    ASSERT_FALSE(sound.empty());
    EXPECT_EQ(played, (std::vector<std::string>{"texture_change.mp3", sound}));
    ASSERT_NE(m->last_effect, nullptr);
    EXPECT_EQ(m->last_effect->file(), styling_test::effect_for(sound));
    expect_at(m->last_effect, 358, 560, "compliment");
    EXPECT_EQ(m->last_effect->local_z_order(), 5);
    // The effect is a child of the layer itself, so its position is in the layer's coordinates.
    EXPECT_EQ(m->last_effect->parent(), m);

    EXPECT_FALSE(lumetta::input_enabled());
    // The lock ends between 0.65 and 0.75 s, a window that the waits in the choosing helpers rely
    // on.
    h.advance(0.65);
    EXPECT_FALSE(lumetta::input_enabled());
    h.advance(0.1);
    EXPECT_TRUE(lumetta::input_enabled());

    // The same item again repeats the whole choice.
    engine::ParticleSystem* first_effect = m->last_effect;
    tap_node(h, thumb(C::lipstick, 4));
    // Choosing what is already worn counts as a choice: the counter goes from 1 to 2 and another
    // effect is created.
    EXPECT_EQ(lumetta::FullScreen_ad, 2);
    EXPECT_NE(m->last_effect, first_effect);
    h.advance(0.5);
    EXPECT_EQ(thumb(C::lipstick, 4)->scale(), engine::Vec2(0.6f, 0.6f));
}

TEST_F(MakeupTest, VideoButtonAsksForTheVideoAndLocks) {
    tap_node(h, m->video_button);
    EXPECT_EQ(h.host().count("displayVideoAds"), 1);
    EXPECT_EQ(h.audio().count_effect("click.mp3"), 1);
    EXPECT_FALSE(lumetta::input_enabled());
    // A video request locks for longer than a choice does: the input is still off after 0.75 s,
    // when a choice would have released it.
    h.advance(0.75);
    EXPECT_FALSE(lumetta::input_enabled());
    h.advance(0.1);
    EXPECT_TRUE(lumetta::input_enabled());
}

TEST_F(MakeupTest, BackKeyShowsTheHubButNotWhileLocked) {
    open(C::lens);
    tap_node(h, thumb(C::lens, 2));
    // Pressed right after the choice, while its lock is on, so the screen must not change. The 0.8
    // s below outlasts the lock, and the same key then works.
    h.back();
    EXPECT_EQ(h.screen_name(), "Makeup_screen_playarea");
    h.advance(0.8);
    h.back();
    EXPECT_EQ(h.screen_name(), "level_screen");
}

TEST_F(MakeupTest, ASecondVisitShowsTheDefaultItemsAgain) {
    open(C::lipstick);
    choose(C::lipstick, 4);
    // Changes nothing, since opening lipstick already brought the bar to page 2, where the hair
    // button is too.
    go_to_bar_page(2);
    tap_node(h, button(C::hair));
    h.advance(0.9);
    choose(C::hair, 3);
    EXPECT_EQ(worn(C::hair)->texture_file(), "makeupHair 3_Use.png");
    h.back();
    ASSERT_EQ(h.screen_name(), "level_screen");
    styling_test::open_from_hub(h, "Level-3.png");
    ASSERT_EQ(h.screen_name(), "Makeup_screen_playarea");
    // The old pointer belongs to the scene that was left, so the new layer has to be fetched
    // before anything is read from it.
    m = h.layer<Makeup_screen_playarea>();
    EXPECT_EQ(m->bar_page, 1);
    EXPECT_EQ(m->open_category, C::none);
    // Eye shadow and hair start with picture 5, the other six with picture 1. Both lips and hair
    // were changed before leaving, so a table that kept its old pictures would fail here.
    const std::vector<std::pair<C, std::string>> defaults{
        {C::lens, "Lence 1_Use.png"},        {C::eye_shadow, "Eye Shadow 5_Use.png"},
        {C::eye_lash, "Eye Lash 1_Use.png"}, {C::necklace, "Neckless 1_Use.png"},
        {C::blusher, "Blusher 1_Use.png"},   {C::hair, "makeupHair 5_Use.png"},
        {C::earring, "Earing 1_Use.png"},    {C::lipstick, "Lips 1_Use.png"},
    };
    for (const auto& [c, image] : defaults) EXPECT_EQ(worn(c)->texture_file(), image);
    EXPECT_EQ(lumetta::lips_count, 4) << "the shared state keeps the choice";
    EXPECT_EQ(buttons_on_screen(), (std::vector<C>{C::lens, C::eye_lash}));
}

}  // namespace
