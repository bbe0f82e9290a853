#pragma once
// A view without a window: a software renderer on an off-screen RGBA
// surface. Needs neither SDL_Init nor a display; rendering is deterministic.

#include <memory>
#include <string>

#include "engine/View.h"

struct SDL_Surface;
struct SDL_Renderer;

namespace engine {

class SdlRenderer;

class HeadlessView : public View {
public:
    /// Null (error logged) when the surface or renderer cannot be made.
    static std::unique_ptr<HeadlessView> create(const std::string& name, int width, int height);
    ~HeadlessView() override;

    Size frame_size() const override;
    Renderer* renderer() override;
    void begin_frame() override;
    bool begin_partial_frame(const std::vector<Rect>& areas) override;
    void end_frame() override;
    Image read_frame() override;

    /// The surface the frames land on (RGBA bytes in memory order).
    SDL_Surface* surface() const { return surface_; }

private:
    HeadlessView(std::string name, SDL_Surface* surface, SDL_Renderer* renderer);
    SDL_Surface* surface_;
    SDL_Renderer* sdl_renderer_;
    std::unique_ptr<SdlRenderer> renderer_;
};

}  // namespace engine
