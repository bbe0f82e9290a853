/*
 * Keeps one window for the view's whole life and two renderers that may come and go: SDL's, and
 * the engine's built on top of it. They are made in that order and released in reverse. While they
 * are gone, begin_frame() and end_frame() return at once.
 */
#include "platform/web/WebView.h"

#include <SDL.h>

#include "app/GameInfo.h"
#include "engine/Log.h"
#include "engine/SdlRenderer.h"

namespace web {

std::unique_ptr<WebView> WebView::create(const std::string& name) {
    // Resizable: the page's style sizes the canvas and SDL keeps its drawing
    // buffer at that size times the device pixel ratio.
    SDL_Window* window =
        SDL_CreateWindow("Lumetta Glow-Up", 0, 0, static_cast<int>(lumetta::kDesignSize.width),
                         static_cast<int>(lumetta::kDesignSize.height),
                         SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window == nullptr) {
        engine::log::error("cannot open the canvas: %s", SDL_GetError());
        return nullptr;
    }
    SDL_Renderer* renderer = make_sdl_renderer(window);
    if (renderer == nullptr) {
        // No WebView owns the window yet, so it must be destroyed here.
        SDL_DestroyWindow(window);
        return nullptr;
    }
    return std::unique_ptr<WebView>(new WebView(name, window, renderer));
}

SDL_Renderer* WebView::make_sdl_renderer(SDL_Window* window) {
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    // Software drawing is tried only when no accelerated renderer can be made.
    if (renderer == nullptr) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (renderer == nullptr) {
        engine::log::error("cannot draw on the canvas: %s", SDL_GetError());
        return nullptr;
    }
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) == 0)
        engine::log::info("canvas renderer: %s", info.name);
    return renderer;
}

void WebView::lose_renderer() {
    // Our textures first (they belong to the SDL renderer), then the renderer
    // itself: with the context gone, their GL calls do nothing.
    renderer_.reset();
    if (sdl_renderer_ != nullptr) SDL_DestroyRenderer(sdl_renderer_);
    sdl_renderer_ = nullptr;
}

bool WebView::restore_renderer() {
    // A restore without a loss before it first drops the old pair, so two renderers never share
    // the window.
    if (sdl_renderer_ != nullptr) lose_renderer();
    sdl_renderer_ = make_sdl_renderer(window_);
    // On failure both renderers stay null, and a later call may try again.
    if (sdl_renderer_ == nullptr) return false;
    renderer_ = std::make_unique<engine::SdlRenderer>(sdl_renderer_, design_);
    return true;
}

WebView::WebView(std::string name, SDL_Window* window, SDL_Renderer* renderer)
    : View(std::move(name)),
      window_(window),
      sdl_renderer_(renderer),
      renderer_(std::make_unique<engine::SdlRenderer>(renderer, design_)) {}

WebView::~WebView() {
    // The renderers go before their window; after an earlier loss this call finds both null and
    // does nothing.
    lose_renderer();
    SDL_DestroyWindow(window_);
}

engine::Size WebView::frame_size() const {
    int w = 0, h = 0;
    // With the renderer lost the size comes from the window, so pointer positions can still be
    // mapped.
    if (sdl_renderer_ != nullptr)
        SDL_GetRendererOutputSize(sdl_renderer_, &w, &h);
    else
        SDL_GL_GetDrawableSize(window_, &w, &h);
    return {float(w), float(h)};
}

engine::Vec2 WebView::window_to_pixel(float x, float y) const {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    const engine::Size px = frame_size();
    // A window without size would mean dividing by zero, so the point passes unchanged. Otherwise,
    // with a 600 point window on a 1200 pixel buffer, x 150 becomes 300.
    if (ww <= 0 || wh <= 0) return {x, y};
    return {x * px.width / float(ww), y * px.height / float(wh)};
}

engine::Renderer* WebView::renderer() { return renderer_.get(); }

void WebView::begin_frame() {
    if (!renderer_) return;
    const engine::Size px = frame_size();
    // Set anew each frame, because the page may have resized the canvas since the last one.
    renderer_->set_mapping(design_size(), int(px.width), int(px.height));
    renderer_->begin_frame();
}

void WebView::end_frame() {
    if (!renderer_) return;
    renderer_->flush();
    SDL_RenderPresent(sdl_renderer_);
    // Runs after the present, and not at all for frames skipped for want of a renderer.
    if (presented_) presented_();
}

engine::Image WebView::read_frame() { return {}; }

}  // namespace web
