#include "platform/desktop/WindowView.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/SdlRenderer.h"
#include "platform/desktop/RendererChoice.h"
#include "platform/desktop/StartupNotice.h"

namespace desktop {

namespace {

std::vector<WindowPlace> usable_displays() {
    std::vector<WindowPlace> out;
    // On an error SDL returns a negative count, the loop does not run, and the empty list makes
    // fitted() leave the state alone.
    const int n = SDL_GetNumVideoDisplays();
    for (int i = 0; i < n; ++i) {
        SDL_Rect r{};
        // The full bounds stand in when the usable ones cannot be had; a display that gives
        // neither is left out.
        if (SDL_GetDisplayUsableBounds(i, &r) == 0 || SDL_GetDisplayBounds(i, &r) == 0) {
            out.push_back({r.x, r.y, r.w, r.h});
        }
    }
    return out;
}

bool set_icon(SDL_Window* window) {
    const auto path = engine::FileUtils::instance().resolve_asset(WindowView::kIconFile);
    if (!path) {
        engine::log::debug("window: no %s in the art pack, no icon", WindowView::kIconFile);
        return false;
    }
    SDL_Surface* icon = IMG_Load(path->c_str());
    if (icon == nullptr) {
        engine::log::warning("window: cannot load the icon %s: %s", path->c_str(), IMG_GetError());
        return false;
    }
    SDL_SetWindowIcon(window, icon);
    // SDL keeps its own copy of the icon, so the surface can go at once.
    SDL_FreeSurface(icon);
    return true;
}

}  // namespace

engine::Rect WindowView::letterbox(engine::Size frame, engine::Size design) {
    // Handles an empty frame or design apart, which avoids a division by zero and a negative size.
    if (frame.width <= 0 || frame.height <= 0 || design.width <= 0 || design.height <= 0) {
        return {0.0f, 0.0f, std::max(frame.width, 0.0f), std::max(frame.height, 0.0f)};
    }
    // The tighter direction sets the scale. A 768 x 1024 design in a 1920 x 1080 frame gets
    // min(2.5, 1.0547), so it is 810 x 1080 and starts at x 555.
    const float scale = std::min(frame.width / design.width, frame.height / design.height);
    // Rounding may not exceed the frame or shrink a very thin side to nothing.
    const float w = std::max(1.0f, std::min(frame.width, std::round(design.width * scale)));
    const float h = std::max(1.0f, std::min(frame.height, std::round(design.height * scale)));
    return {std::floor((frame.width - w) / 2.0f), std::floor((frame.height - h) / 2.0f), w, h};
}

std::unique_ptr<WindowView> WindowView::create(const std::string& name, const WindowState& wanted) {
    const WindowState st = wanted.fitted(usable_displays());
    const int x = st.x ? *st.x : int(SDL_WINDOWPOS_CENTERED);
    const int y = st.y ? *st.y : int(SDL_WINDOWPOS_CENTERED);
    // The mouse is a child's finger: the click that brings the window to the
    // front acts too, as a tap on a phone would.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // Shown once it has its icon and its launch id. Asked for at the place of
    // the frame's corner: window managers put the frame there (which is why
    // the place remembered is the frame's, not the inside's).
    SDL_Window* window =
        SDL_CreateWindow("Lumetta Glow-Up", x, y, st.width, st.height,
                         SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN |
                             (st.maximised ? Uint32(SDL_WINDOW_MAXIMIZED) : 0u));
    if (window == nullptr) {
        engine::log::error("cannot open the window: %s", SDL_GetError());
        return nullptr;
    }
    SDL_SetWindowMinimumSize(window, WindowState::kMinWidth, WindowState::kMinHeight);
    SDL_Renderer* renderer = create_window_renderer(window);
    if (renderer == nullptr) {
        engine::log::error("cannot create a renderer for the window: %s", SDL_GetError());
        SDL_DestroyWindow(window);
        return nullptr;
    }
    auto view = std::unique_ptr<WindowView>(new WindowView(name, window, renderer));
    view->normal_ = st;
    view->normal_.maximised = view->normal_.fullscreen = false;
    view->before_normal_ = view->normal_;
    view->has_icon_ = set_icon(window);
    // A plain arrow, shown: the mouse is the player's finger.
    view->cursor_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    if (view->cursor_ != nullptr) SDL_SetCursor(view->cursor_);
    SDL_ShowCursor(SDL_ENABLE);
    StartupNotice launch(window);
    SDL_ShowWindow(window);
    launch.complete();
    SDL_AddEventWatch(&WindowView::on_event, view.get());
    if (st.fullscreen) {
        view->set_fullscreen(true);
        view->maximised_under_fullscreen_ = st.maximised;
    }
    return view;
}

WindowView::WindowView(std::string name, SDL_Window* window, SDL_Renderer* renderer)
    : View(std::move(name)),
      window_(window),
      sdl_renderer_(renderer),
      renderer_(std::make_unique<engine::SdlRenderer>(renderer, design_)) {}

WindowView::~WindowView() {
    SDL_DelEventWatch(&WindowView::on_event, this);
    renderer_.reset();
    SDL_DestroyRenderer(sdl_renderer_);
    SDL_DestroyWindow(window_);
    if (cursor_ != nullptr) SDL_FreeCursor(cursor_);
}

engine::Size WindowView::frame_size() const {
    int w = 0, h = 0;
    // This is the output size in pixels, which on a high-DPI screen is larger than the window size
    // in points.
    SDL_GetRendererOutputSize(sdl_renderer_, &w, &h);
    return {float(w), float(h)};
}

engine::Rect WindowView::viewport() const { return letterbox(frame_size(), design_size()); }

engine::Vec2 WindowView::window_to_pixel(float x, float y) const {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    const engine::Size px = frame_size();
    // A window without a size would mean dividing by zero, so the point passes through unchanged.
    // Otherwise, with 576 points shown on 1152 pixels, x 100 becomes 200.
    if (ww <= 0 || wh <= 0) return {x, y};
    return {x * px.width / float(ww), y * px.height / float(wh)};
}

bool WindowView::fullscreen() const {
    // SDL's desktop-fullscreen mask includes the bit for ordinary fullscreen, so a nonzero result
    // covers both modes.
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

bool WindowView::maximised() const {
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_MAXIMIZED) != 0;
}

void WindowView::sample_normal() {
    constexpr Uint32 kNotNormal = SDL_WINDOW_MAXIMIZED | SDL_WINDOW_FULLSCREEN |
                                  SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_MINIMIZED |
                                  SDL_WINDOW_HIDDEN;
    if ((SDL_GetWindowFlags(window_) & kNotNormal) != 0) return;
    if (maximising_until_ != 0) {
        if (SDL_GetTicks64() < maximising_until_) return;
        maximising_until_ = 0;
    }
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(window_, &x, &y);
    SDL_GetWindowSize(window_, &w, &h);
    // SDL tells the inside's place; the frame's corner is above and left of
    // it by the borders the window manager draws (none on a bare X server;
    // a manager says them a moment after the window is shown, so they are
    // read again at every sample).
    int top = 0, left = 0;
    if (SDL_GetWindowBordersSize(window_, &top, &left, nullptr, nullptr) != 0) top = left = 0;
    WindowState now = normal_;
    now.x = x - left;
    now.y = y - top;
    if (w > 0 && h > 0) {
        now.width = w;
        now.height = h;
    }
    frame_left_ = left;
    frame_top_ = top;
    if (now == normal_) return;
    before_normal_ = normal_;
    normal_ = now;
}

int WindowView::on_event(void* self, SDL_Event* event) {
    auto* view = static_cast<WindowView*>(self);
    if (event->type != SDL_WINDOWEVENT ||
        event->window.windowID != SDL_GetWindowID(view->window_)) {
        return 0;
    }
    if (event->window.event == SDL_WINDOWEVENT_MAXIMIZED) {
        view->maximising_until_ = 0;
        // A window manager that grows the window before it says so has had
        // the maximised size sampled as the normal one: the one before it is.
        int w = 0, h = 0;
        SDL_GetWindowSize(view->window_, &w, &h);
        if (view->normal_.width == w && view->normal_.height == h) {
            view->normal_ = view->before_normal_;
        }
        return 0;
    }
    // Any other news of the window (moved, resized, restored, shown, focused)
    // is a moment to look again.
    view->sample_normal();
    return 0;
}

void WindowView::set_fullscreen(bool on) {
    if (on == fullscreen()) return;
    if (on) {
        sample_normal();
        maximised_under_fullscreen_ = maximised();
        if (SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
            engine::log::warning("window: cannot go fullscreen: %s", SDL_GetError());
        }
        return;
    }
    // On the way out SDL may hand on the fullscreen size as that of a
    // normal window: the normal one is the one from before.
    const WindowState normal = normal_;
    const int left = frame_left_, top = frame_top_;
    if (SDL_SetWindowFullscreen(window_, 0) != 0) {
        engine::log::warning("window: cannot leave fullscreen: %s", SDL_GetError());
        return;
    }
    normal_ = normal;
    if (maximised_under_fullscreen_) {
        maximising_until_ = SDL_GetTicks64() + 1000;
        SDL_MaximizeWindow(window_);
        return;
    }
    // Not every window manager (nor the bare X server) gives the old size
    // and place back by itself. SDL places the inside.
    SDL_SetWindowSize(window_, normal.width, normal.height);
    if (normal.x && normal.y) SDL_SetWindowPosition(window_, *normal.x + left, *normal.y + top);
}

WindowState WindowView::state() {
    sample_normal();
    WindowState st = normal_;
    st.fullscreen = fullscreen();
    st.maximised = st.fullscreen ? maximised_under_fullscreen_ : maximised();
    return st;
}

engine::Renderer* WindowView::renderer() { return renderer_.get(); }

void WindowView::begin_frame() {
    sample_normal();
    const engine::Rect vp = viewport();
    const SDL_Rect rect{int(vp.origin.x), int(vp.origin.y), int(vp.size.width),
                        int(vp.size.height)};
    SDL_RenderSetViewport(sdl_renderer_, &rect);
    renderer_->set_mapping(design_size(), rect.w, rect.h);
    renderer_->begin_frame();  // clears the whole window: the bars stay black
    show_whole_ = true;
}

bool WindowView::begin_partial_frame(const std::vector<engine::Rect>& areas) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(sdl_renderer_, &info) != 0 || (info.flags & SDL_RENDERER_SOFTWARE) == 0)
        return false;
    const engine::Rect vp = viewport();
    const SDL_Rect rect{int(vp.origin.x), int(vp.origin.y), int(vp.size.width),
                        int(vp.size.height)};
    SDL_RenderSetViewport(sdl_renderer_, &rect);
    renderer_->set_mapping(design_size(), rect.w, rect.h);
    renderer_->begin_partial_frame();
    // Added to what waits to be shown (a frame drawn but not shown yet).
    for (engine::Rect a : areas) {
        a.origin.x += vp.origin.x;
        a.origin.y += vp.origin.y;
        shown_areas_.push_back(a);
    }
    return true;
}

// The software renderer draws into the window's own picture: a partial frame
// is shown by handing the system only its areas (what a whole present would
// copy again is the same pixels). Anything else, or a picture the system has
// let go of (a resize under way), is presented whole.
void WindowView::show() {
    std::vector<SDL_Rect> rects;
    if (!show_whole_) {
        rects.reserve(shown_areas_.size());
        for (const engine::Rect& a : shown_areas_) {
            rects.push_back(
                {int(a.origin.x), int(a.origin.y), int(a.size.width), int(a.size.height)});
        }
    }
    show_whole_ = false;
    shown_areas_.clear();
    if (!rects.empty()) {
        SDL_RenderFlush(sdl_renderer_);
        if (SDL_UpdateWindowSurfaceRects(window_, rects.data(), int(rects.size())) == 0) return;
    }
    SDL_RenderPresent(sdl_renderer_);
}

void WindowView::end_frame() {
    renderer_->flush();
    if (keep_frames_) {
        // The whole window, bars included, as the player sees it.
        SDL_RenderSetViewport(sdl_renderer_, nullptr);
        const engine::Size px = frame_size();
        engine::Image img;
        img.width = int(px.width);
        img.height = int(px.height);
        img.pixels.resize(std::size_t(img.width) * std::size_t(img.height) * 4);
        if (SDL_RenderReadPixels(sdl_renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, img.pixels.data(),
                                 img.width * 4) == 0) {
            last_frame_ = std::move(img);
        }
    }
    if (present_on_call_) {
        SDL_RenderFlush(sdl_renderer_);  // the drawing itself happens now
        frame_waiting_ = true;
        return;
    }
    show();
}

void WindowView::present() {
    if (!frame_waiting_) return;
    frame_waiting_ = false;
    show();
}

// Returns a copy, so the kept frame can be asked for again.
engine::Image WindowView::read_frame() { return last_frame_; }

}  // namespace desktop
