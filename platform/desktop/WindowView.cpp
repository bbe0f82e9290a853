#include "platform/desktop/WindowView.h"

#include <SDL.h>

#include "engine/Log.h"
#include "engine/SdlRenderer.h"
#include "platform/desktop/RendererChoice.h"

namespace desktop {

std::unique_ptr<WindowView> WindowView::create(const std::string& name, int width, int height) {
    SDL_Window* window =
        SDL_CreateWindow("Lumetta Glow-Up", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                         height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window == nullptr) {
        engine::log::error("cannot open the window: %s", SDL_GetError());
        return nullptr;
    }
    SDL_Renderer* renderer = create_window_renderer(window);
    if (renderer == nullptr) {
        engine::log::error("cannot create a renderer for the window: %s", SDL_GetError());
        SDL_DestroyWindow(window);
        return nullptr;
    }
    return std::unique_ptr<WindowView>(new WindowView(name, window, renderer));
}

WindowView::WindowView(std::string name, SDL_Window* window, SDL_Renderer* renderer)
    : View(std::move(name)), window_(window), sdl_renderer_(renderer),
      renderer_(std::make_unique<engine::SdlRenderer>(renderer, design_)) {}

WindowView::~WindowView() {
    renderer_.reset();
    SDL_DestroyRenderer(sdl_renderer_);
    SDL_DestroyWindow(window_);
}

engine::Size WindowView::frame_size() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(sdl_renderer_, &w, &h);
    return {float(w), float(h)};
}

engine::Vec2 WindowView::window_to_pixel(float x, float y) const {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    const engine::Size px = frame_size();
    if (ww <= 0 || wh <= 0) return {x, y};
    return {x * px.width / float(ww), y * px.height / float(wh)};
}

engine::Renderer* WindowView::renderer() { return renderer_.get(); }

void WindowView::begin_frame() {
    const engine::Size px = frame_size();
    renderer_->set_mapping(design_, int(px.width), int(px.height));
    renderer_->begin_frame();
}

void WindowView::end_frame() {
    renderer_->flush();
    if (keep_frames_) {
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
    SDL_RenderPresent(sdl_renderer_);
}

engine::Image WindowView::read_frame() { return last_frame_; }

}  // namespace desktop
