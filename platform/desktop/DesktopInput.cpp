/*
 * Translates SDL events into Director calls and hooks, through one switch in handle(). Mouse and
 * fingers share a single touch: touching_ says whether one is down, finger_ which device began it
 * and finger_id_ which finger, so whichever comes first owns the touch until its own release.
 * Touches are sent with id 0 at a point in design units. Window and app events meet in
 * background(), which drops repeats.
 */
#include "platform/desktop/DesktopInput.h"

#include <SDL.h>

#include "engine/Director.h"
#include "engine/Events.h"
#include "engine/View.h"

namespace desktop {

namespace {
bool is_back(SDL_Keycode k) { return k == SDLK_ESCAPE || k == SDLK_BACKSPACE || k == SDLK_AC_BACK; }
}  // namespace

// Serves the mouse only: its window point goes through window_to_pixel, when that is set, before
// the view maps it.
engine::Vec2 DesktopInput::design_point(const engine::View& view, float x, float y) const {
    const engine::Vec2 px = window_to_pixel ? window_to_pixel(x, y) : engine::Vec2{x, y};
    return view.to_design(px);
}

void DesktopInput::background(bool on) {
    // Minimising can bring several of these events in a row; only the first changes the state and
    // runs a hook. The flag is set first, so in_background() already gives the new state inside
    // the hook.
    if (on == background_) return;
    background_ = on;
    if (on && hooks_.entered_background) hooks_.entered_background();
    if (!on && hooks_.will_enter_foreground) hooks_.will_enter_foreground();
}

void DesktopInput::handle(const SDL_Event& e, const engine::View& view) {
    auto& director = engine::Director::instance();
    switch (e.type) {
        case SDL_QUIT:
            if (hooks_.quit) hooks_.quit();
            break;
        case SDL_MOUSEBUTTONDOWN:
            // SDL can also report a touch as a mouse event with this id; taking both would let the
            // copy compete with the finger for the one touch.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            if (touching_) break;
            touching_ = true;
            finger_ = false;
            director.dispatch_touch(engine::TouchPhase::Began, 0,
                                    design_point(view, float(e.button.x), float(e.button.y)));
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID || !touching_ || finger_) break;
            director.dispatch_touch(engine::TouchPhase::Moved, 0,
                                    design_point(view, float(e.motion.x), float(e.motion.y)));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            if (!touching_ || finger_) break;
            touching_ = false;
            director.dispatch_touch(engine::TouchPhase::Ended, 0,
                                    design_point(view, float(e.button.x), float(e.button.y)));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Finger coordinates are normalised to the window.
            const engine::Size d = view.design_size();
            // SDL's y grows downwards and design y upwards, hence the flip: on a 640 by 960
            // design, finger (0.25, 0.25) becomes (160, 720).
            const engine::Vec2 p{e.tfinger.x * d.width, (1.0f - e.tfinger.y) * d.height};
            if (e.type == SDL_FINGERDOWN) {
                if (touching_) break;
                touching_ = true;
                finger_ = true;
                finger_id_ = e.tfinger.fingerId;
                director.dispatch_touch(engine::TouchPhase::Began, 0, p);
            } else if (touching_ && finger_ && e.tfinger.fingerId == finger_id_) {
                if (e.type == SDL_FINGERMOTION) {
                    director.dispatch_touch(engine::TouchPhase::Moved, 0, p);
                } else {
                    touching_ = false;
                    director.dispatch_touch(engine::TouchPhase::Ended, 0, p);
                }
            }
            break;
        }
        case SDL_KEYDOWN:
            // A held key repeats its down event; dropping the repeats leaves one press for each
            // release.
            if (e.key.repeat != 0) break;
            director.dispatch_key(is_back(e.key.keysym.sym) ? engine::KeyCode::Back : engine::KeyCode::Other, true);
            break;
        case SDL_KEYUP:
            director.dispatch_key(is_back(e.key.keysym.sym) ? engine::KeyCode::Back : engine::KeyCode::Other, false);
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST:
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN: background(true); break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN: background(false); break;
                default: break;
            }
            break;
        case SDL_APP_DIDENTERBACKGROUND: background(true); break;
        case SDL_APP_WILLENTERFOREGROUND: background(false); break;
        default: break;
    }
}

}  // namespace desktop
