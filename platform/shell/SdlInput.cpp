/*
 * Sorts each SDL event into one of three paths: the single touch, the key dispatch or the window
 * state. A press is mapped to a design point, which may be refused, and then goes through touch()
 * to the director. touching_, finger_ and finger_id_ record who holds the touch, so the other kind
 * of pointer or a second finger is ignored until it ends. Background and minimised are separate
 * flags, because losing focus sets only the first.
 */
#include "platform/shell/SdlInput.h"

#include <SDL.h>

#include <algorithm>

#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/View.h"

namespace shell {

namespace {
bool is_back(SDL_Keycode k) { return k == SDLK_ESCAPE || k == SDLK_BACKSPACE || k == SDLK_AC_BACK; }

// F11 counts only without modifiers and Enter only with Alt alone, so Ctrl+Alt+Enter reaches the
// game as an ordinary key. Caps Lock and Num Lock are not in the masks and change nothing.
bool is_fullscreen_key(const SDL_Keysym& k) {
    if (k.sym == SDLK_F11) return (k.mod & (KMOD_CTRL | KMOD_ALT | KMOD_SHIFT | KMOD_GUI)) == 0;
    return (k.sym == SDLK_RETURN || k.sym == SDLK_KP_ENTER) && (k.mod & KMOD_ALT) != 0 &&
           (k.mod & (KMOD_CTRL | KMOD_SHIFT | KMOD_GUI)) == 0;
}
}  // namespace

// Returns no point only when `starting` is true, so moves and releases may dereference the result
// unchecked. With a viewport from x 100 to 700, a press at 750 is refused, while a drag to 750 is
// held at 700.
std::optional<engine::Vec2> SdlInput::design_point(const engine::View& view, engine::Vec2 px,
                                                   bool starting) const {
    if (!view.in_viewport(px)) {
        if (starting) return std::nullopt;
        // Slid off the game into a bar: held on the game's edge.
        const engine::Rect vp = view.viewport();
        px.x = std::clamp(px.x, vp.origin.x, vp.origin.x + vp.size.width);
        px.y = std::clamp(px.y, vp.origin.y, vp.origin.y + vp.size.height);
    }
    return view.to_design(px);
}

// The viewport is tested in pixels, so window points are converted first: at a pixel ratio of 2,
// (300, 200) becomes (600, 400).
std::optional<engine::Vec2> SdlInput::mouse_point(const engine::View& view, float x, float y,
                                                  bool starting) const {
    const engine::Vec2 px = window_to_pixel ? window_to_pixel(x, y) : engine::Vec2{x, y};
    return design_point(view, px, starting);
}

// The touch id is always 0, so the director sees mouse and finger as the same touch. The point is
// stored first, so last_point() is already current while the game handles the event.
void SdlInput::touch(engine::TouchPhase phase, engine::Vec2 p) {
    last_point_ = p;
    engine::Director::instance().dispatch_touch(phase, 0, p);
}

// Only a change calls a hook: a minimise that brings both a focus loss and a minimised event
// enters the background once. The flag is set before the hook, which therefore sees the new
// in_background().
void SdlInput::background(bool on) {
    if (on == background_) return;
    background_ = on;
    if (on && hooks_.entered_background) hooks_.entered_background();
    if (!on && hooks_.will_enter_foreground) hooks_.will_enter_foreground();
}

void SdlInput::minimise(bool on) {
    if (on == minimised_) return;
    minimised_ = on;
    engine::Audio::instance().backend().set_suspended(on);
}

void SdlInput::handle(const SDL_Event& e, const engine::View& view) {
    auto& director = engine::Director::instance();
    switch (e.type) {
        case SDL_QUIT:
            if (hooks_.quit) hooks_.quit();
            break;
        case SDL_MOUSEBUTTONDOWN: {
            // SDL can also report a finger as a mouse. Those copies are dropped here and below,
            // since the finger events already carry the touch.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            if (touching_) break;
            const auto p = mouse_point(view, float(e.button.x), float(e.button.y), true);
            if (!p) break;
            // Ownership is recorded before the dispatch, so touching() is already true while the
            // game handles Began; likewise it is cleared before Ended.
            touching_ = true;
            finger_ = false;
            touch(engine::TouchPhase::Began, *p);
            break;
        }
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID || !touching_ || finger_) break;
            touch(engine::TouchPhase::Moved,
                  *mouse_point(view, float(e.motion.x), float(e.motion.y), false));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            if (!touching_ || finger_) break;
            touching_ = false;
            touch(engine::TouchPhase::Ended,
                  *mouse_point(view, float(e.button.x), float(e.button.y), false));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Finger coordinates are normalised to the window.
            const engine::Size frame = view.frame_size();
            // Scaling by the frame size gives pixels directly, so window_to_pixel is not applied:
            // 0.5 across a 1200 pixel frame is 600.
            const engine::Vec2 px{e.tfinger.x * frame.width, e.tfinger.y * frame.height};
            if (e.type == SDL_FINGERDOWN) {
                if (touching_) break;
                const auto p = design_point(view, px, true);
                if (!p) break;
                touching_ = true;
                finger_ = true;
                finger_id_ = e.tfinger.fingerId;
                touch(engine::TouchPhase::Began, *p);
            } else if (touching_ && finger_ && e.tfinger.fingerId == finger_id_) {
                const engine::Vec2 p = *design_point(view, px, false);
                if (e.type == SDL_FINGERMOTION) {
                    touch(engine::TouchPhase::Moved, p);
                } else {
                    touching_ = false;
                    touch(engine::TouchPhase::Ended, p);
                }
            }
            break;
        }
        case SDL_KEYDOWN:
            // Auto-repeat is dropped, so a held key is one press to the game.
            if (e.key.repeat != 0) break;
            if (is_fullscreen_key(e.key.keysym)) {
                if (hooks_.toggle_fullscreen) hooks_.toggle_fullscreen();
                break;
            }
            director.dispatch_key(
                is_back(e.key.keysym.sym) ? engine::KeyCode::Back : engine::KeyCode::Other, true);
            break;
        case SDL_KEYUP:
            if (is_fullscreen_key(e.key.keysym)) break;
            director.dispatch_key(
                is_back(e.key.keysym.sym) ? engine::KeyCode::Back : engine::KeyCode::Other, false);
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    minimise(true);
                    background(true);
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    background(true);
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                    minimise(false);
                    background(false);
                    break;
                // Maximising resumes the sound but leaves the background flag alone; that waits
                // for a focus, restored or shown event.
                case SDL_WINDOWEVENT_MAXIMIZED:
                    minimise(false);
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    background(false);
                    break;
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_DISPLAY_CHANGED:
                    if (hooks_.redraw) hooks_.redraw();
                    break;
                default:
                    break;
            }
            break;
        case SDL_APP_DIDENTERBACKGROUND:
            background(true);
            break;
        case SDL_APP_WILLENTERFOREGROUND:
            background(false);
            break;
        default:
            break;
    }
}

}  // namespace shell
