#pragma once
// What the makeup table and the wardrobe share: the side panel that shows a
// category's ten thumbnails five at a time and pages between them, the
// slides and bounces of the panels, and the compliment that follows every
// item choice. Each scene brings its own values.

#include <array>
#include <span>
#include <string>

#include "app/GameLayer.h"

class Setting_Playarea;

namespace engine {
class ParticleSystem;
}

namespace lumetta::styling {

/// Heights of a column of five thumbnails (top to bottom), in design units.
using Column = std::array<float, 5>;

/// One category's ten thumbnails, item i at index i - 1.
using Thumbnails = std::array<engine::Sprite*, 10>;

/// Where one category's thumbnails go when the side panel pages.
struct PagingColumns {
    Column second_page;    // items 6 to 10 in view
    Column return_page;    // items 1 to 5 in view again after paging back
    float first_leave_x;   // items 1 to 5 leaving on next...
    Column first_leave;    // ...at these heights
    float second_leave_x;  // items 6 to 10 leaving on back...
    Column second_leave;   // ...at these heights
};

/// The side panel's own values in one scene.
struct SidePanelValues {
    float slot_x;              // the column of thumbnails
    engine::Vec2 next_parked;  // next button while items 6 to 10 show
    engine::Vec2 back_shown;   // back button while items 6 to 10 show
    const char* next_sound;
    engine::Vec2 back_parked;  // back button on paging back
    engine::Vec2 next_return;  // next button on paging back
    const char* back_sound;
};

/// The compliment's own values in one scene.
struct ComplimentValues {
    float lock_seconds;
    int z;
};

/// The three compliments: a sound and its particle effect.
struct Compliment {
    const char* sound;
    const char* effect;
};
inline constexpr std::array<Compliment, 3> kCompliments{{
    {.sound = "pretty.mp3", .effect = "like.plist"},
    {.sound = "ohwow.mp3", .effect = "ToolCompleteParticle.plist"},
    {.sound = "Perfect.mp3", .effect = "dress.plist"},
}};

/// Seconds of the timed moves.
inline constexpr float kButtonSlide = 0.5f;
inline constexpr float kThumbnailSlide = 0.8f;

/// Base of the two styling scenes.
class StylingLayer : public GameLayer {
public:
    /// One-shot timer callback: input back on.
    void set_touch_enable(float);

    /// 0 shows items 1 to 5 of the open category, 1 items 6 to 10. The
    /// side-panel buttons change it by one and only within 0..1: a second tap
    /// on a button still sliding away does nothing.
    int side_page = 0;
    /// The most recent compliment effect.
    engine::ParticleSystem* last_effect = nullptr;

    engine::Sprite* background = nullptr;
    engine::Sprite* eye_white = nullptr;
    engine::Sprite* character = nullptr;
    engine::Sprite* side_panel = nullptr;
    engine::Sprite* side_next_button = nullptr;
    engine::Sprite* side_back_button = nullptr;
    engine::Sprite* video_button = nullptr;
    ::Setting_Playarea* settings = nullptr;

protected:
    /// The device back key: a new activity hub.
    void on_key_released(engine::KeyCode key) override;

    /// Gives the shared touch steps the scene's categories, by category
    /// index (the buttons and the thumbnails), and its side-panel values.
    /// The spans view arrays of the scene itself, so they live as long as it.
    void use_panels(std::span<engine::Sprite* const> buttons, std::span<const Thumbnails> items,
                    const SidePanelValues& side);

    /// The scene's own side of the shared touch steps.
    virtual int open_index() const = 0;  // the open category, -1 while none is
    virtual const PagingColumns& paging_of(int category) const = 0;
    virtual void open(int category) = 0;
    virtual void choose(int category, int item) = 0;

    /// The first touch step of both scenes: the video-ad button plays
    /// "click.mp3", asks the host for a video and locks input for 0.8 s.
    void touch_video_button(engine::Vec2 point);
    /// The last touch steps of both scenes, every test made, in this order:
    /// the side panel's next and back buttons, the category buttons (the
    /// open category's button not tested) and every thumbnail, category by
    /// category, items 1 to 10.
    void touch_panels(engine::Vec2 point);

    /// Input off now, back on through set_touch_enable after `seconds`.
    void lock_touches(float seconds);

    /// A design point placed with the scene's factors.
    engine::Vec2 design(float x, float y) const { return {x * sx, y * sy}; }
    engine::Vec2 design(engine::Vec2 p) const { return design(p.x, p.y); }
    /// Timed move to a design point (a move still running on the node is
    /// replaced, so the last move asked for is where the node ends).
    void slide_to(engine::Node* node, float seconds, engine::Vec2 target);
    /// Instant move to a design point (stops a move still running).
    void jump_to(engine::Node* node, engine::Vec2 target);
    /// One category's ten thumbnails, `pattern` filled with 1 to 10, at
    /// scale x`scale`, parked at design x and the heights of items 1 to 10.
    Thumbnails add_thumbnails(const char* pattern, float scale, float x,
                              const std::array<float, 10>& heights);
    /// Slides `count` thumbnails from item `first` to x at `heights`.
    void slide_items(const Thumbnails& items, int first, float x, const float* heights, int count,
                     float seconds);

    /// A thumbnail's bounce after a choice: to a x m, then back to its
    /// creation scale (b x sx, b x sy), 0.2 s each.
    void bounce(engine::Sprite* thumbnail, float a, float b);
    /// Gives a worn sprite another image through the image cache: position,
    /// scale, z and texture rectangle stay.
    static void replace_worn_image(engine::Sprite* worn, const std::string& file);

    /// The compliment: input locked, one of the three compliments drawn at
    /// random, its sound played and its effect placed at the raw point
    /// `position` with scale x1 and added at the scene's z.
    void show_compliment(const ComplimentValues& values, engine::Vec2 position);

private:
    /// The side panel's next and back buttons: each pages only from the
    /// other page (next from 0, back from 1) and is ignored otherwise.
    void side_panel_next();
    void side_panel_back();

    std::span<engine::Sprite* const> buttons_;
    std::span<const Thumbnails> items_;
    const SidePanelValues* side_ = nullptr;
};

/// A styling scene of `Count` categories: by category, the worn sprite, the
/// category button and the ten thumbnails, which the shared touch steps use.
template <int Count>
class StylingScreen : public StylingLayer {
public:
    static constexpr int kCategoryCount = Count;

    std::array<engine::Sprite*, Count> worn{};
    std::array<engine::Sprite*, Count> category_buttons{};
    std::array<Thumbnails, Count> thumbnails{};

protected:
    /// Hands the categories and the scene's side-panel values to the shared
    /// touch steps.
    void use_panels(const SidePanelValues& side) {
        StylingLayer::use_panels(category_buttons, thumbnails, side);
    }
};

}  // namespace lumetta::styling
