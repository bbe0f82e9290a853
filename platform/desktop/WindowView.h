#pragma once
// The desktop window: a resizable portrait SDL window whose renderer shows
// the design space with the exact-fit policy.

#include <memory>
#include <string>

#include "engine/Texture.h"
#include "engine/View.h"

struct SDL_Window;
struct SDL_Renderer;

namespace engine {
class SdlRenderer;
}

namespace desktop {

class WindowView : public engine::View {
public:
    /// Opens the window (SDL video must be initialised). Null on failure.
    static std::unique_ptr<WindowView> create(const std::string& name, int width = 576,
                                              int height = 768);
    ~WindowView() override;

    engine::Size frame_size() const override;
    engine::Renderer* renderer() override;
    void begin_frame() override;
    void end_frame() override;
    /// The last presented frame. Only kept while keep_frames is on (reading
    /// a GPU frame back costs time), otherwise empty.
    engine::Image read_frame() override;
    void set_keep_frames(bool on) { keep_frames_ = on; }

    SDL_Window* window() const { return window_; }
    /// Window coordinates (points) -> renderer pixels (they differ on high-DPI screens).
    engine::Vec2 window_to_pixel(float x, float y) const;

private:
    WindowView(std::string name, SDL_Window* window, SDL_Renderer* renderer);
    SDL_Window* window_;
    SDL_Renderer* sdl_renderer_;
    std::unique_ptr<engine::SdlRenderer> renderer_;
    bool keep_frames_ = false;
    engine::Image last_frame_;
};

}  // namespace desktop
