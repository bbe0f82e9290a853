#pragma once
// Turns SDL events into the game's input: the left mouse button (or the
// first finger) is the single touch, in design points; Escape, Backspace and
// the Android back key are the back key; losing focus or minimising sends the
// game to the background, getting them back brings it to the foreground.

#include <functional>

#include "engine/Geometry.h"

union SDL_Event;

namespace engine {
class View;
}

namespace desktop {

class DesktopInput {
public:
    struct Hooks {
        std::function<void()> entered_background;
        std::function<void()> will_enter_foreground;
        std::function<void()> quit;
    };
    explicit DesktopInput(Hooks hooks) : hooks_(std::move(hooks)) {}

    /// Handles one event; `view` maps window points to design points.
    void handle(const SDL_Event& event, const engine::View& view);

    bool touching() const { return touching_; }
    bool in_background() const { return background_; }

    /// Window point (origin top-left) -> design point; set by the window view
    /// to account for high-DPI pixel ratios (identity by default).
    std::function<engine::Vec2(float, float)> window_to_pixel;

private:
    engine::Vec2 design_point(const engine::View& view, float x, float y) const;
    void background(bool on);
    Hooks hooks_;
    bool touching_ = false;
    bool finger_ = false;
    long long finger_id_ = 0;
    bool background_ = false;
};

}  // namespace desktop
