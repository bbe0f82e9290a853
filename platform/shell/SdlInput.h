#pragma once
// Turns SDL events into the game's input: the left mouse button (or the
// first finger) is the single touch, in design points; Escape, Backspace and
// the Android back key are the back key; losing focus or minimising sends the
// game to the background, getting them back brings it to the foreground.
// A touch that starts in the letterbox bars does nothing; one that started in
// the game and slides into them stays on the game's edge. F11 and Alt+Enter
// ask for fullscreen. While the window is minimised (or hidden) the audio
// backend is suspended: the platform pauses the sound, not the game. An
// expose, a resize or a move to another display asks for the picture again,
// focused or not, paused or not.

#include <functional>
#include <optional>

#include "engine/Events.h"
#include "engine/Geometry.h"

union SDL_Event;

namespace engine {
class View;
}

namespace shell {

class SdlInput {
public:
    struct Hooks {
        std::function<void()> entered_background;
        std::function<void()> will_enter_foreground;
        std::function<void()> quit;
        std::function<void()> toggle_fullscreen;
        /// The window's picture was lost or its size changed (exposed,
        /// resized, moved to another display): draw it again now.
        std::function<void()> redraw;
    };
    explicit SdlInput(Hooks hooks) : hooks_(std::move(hooks)) {}

    /// Handles one event; `view` maps window points to design points.
    void handle(const SDL_Event& event, const engine::View& view);

    bool touching() const { return touching_; }
    bool in_background() const { return background_; }
    bool minimised() const { return minimised_; }
    /// The design point of the last touch handed to the game.
    engine::Vec2 last_point() const { return last_point_; }

    /// Window point (origin top-left) -> design point; set by the window view
    /// to account for high-DPI pixel ratios (identity by default).
    std::function<engine::Vec2(float, float)> window_to_pixel;

private:
    /// Window pixel -> design point; none when a touch would start in a bar.
    std::optional<engine::Vec2> design_point(const engine::View& view, engine::Vec2 pixel,
                                             bool starting) const;
    std::optional<engine::Vec2> mouse_point(const engine::View& view, float x, float y,
                                            bool starting) const;
    void touch(engine::TouchPhase phase, engine::Vec2 p);
    void background(bool on);
    void minimise(bool on);
    Hooks hooks_;
    bool touching_ = false;
    bool finger_ = false;
    long long finger_id_ = 0;
    bool background_ = false;
    bool minimised_ = false;
    engine::Vec2 last_point_;
};

}  // namespace shell
