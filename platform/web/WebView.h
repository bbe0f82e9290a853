#pragma once
// The page's canvas as the game's view: an SDL window on the canvas, sized by
// the page (a 3:4 box in device pixels), drawn through SDL's GLES2 renderer.
// When the browser takes the WebGL context away the renderer goes (nothing is
// drawn meanwhile); when it gives the context back a new renderer is made and
// every picture is uploaded again as it is next drawn.

#include <functional>
#include <memory>
#include <string>

#include "engine/Texture.h"
#include "engine/View.h"

struct SDL_Window;
struct SDL_Renderer;

namespace engine {
class SdlRenderer;
}

namespace web {

class WebView : public engine::View {
public:
    /// Opens the window on the page's canvas (SDL video must be initialised).
    /// Null on failure.
    static std::unique_ptr<WebView> create(const std::string& name);
    ~WebView() override;

    engine::Size frame_size() const override;
    engine::Renderer* renderer() override;
    void begin_frame() override;
    void end_frame() override;
    /// Empty: the browser build keeps no frames (the page's own screenshot
    /// shows what is on the canvas).
    engine::Image read_frame() override;

    /// Canvas point (CSS pixels, origin top-left) -> drawing-buffer pixel.
    engine::Vec2 window_to_pixel(float x, float y) const;
    /// The WebGL context is gone: the renderer and everything uploaded
    /// through it are let go; nothing is drawn until restore_renderer().
    void lose_renderer();
    /// The context is back: a fresh renderer. False when none can be made.
    bool restore_renderer();
    bool has_renderer() const { return renderer_ != nullptr; }
    /// Called after every presented frame.
    void set_presented(std::function<void()> fn) { presented_ = std::move(fn); }

private:
    WebView(std::string name, SDL_Window* window, SDL_Renderer* renderer);
    static SDL_Renderer* make_sdl_renderer(SDL_Window* window);
    SDL_Window* window_;
    SDL_Renderer* sdl_renderer_;
    std::unique_ptr<engine::SdlRenderer> renderer_;
    std::function<void()> presented_;
};

}  // namespace web
