/*
 * Draws frames in memory: SdlRenderer works through an SDL software renderer whose target is a
 * surface the view owns. A frame runs from begin_frame or begin_partial_frame through the drawing
 * to end_frame, and read_frame copies the pixels out.
 */
#include "engine/HeadlessView.h"

#include <SDL.h>

#include <cstring>

#include "engine/Log.h"
#include "engine/SdlRenderer.h"
#include "engine/Texture.h"

namespace engine {

std::unique_ptr<HeadlessView> HeadlessView::create(const std::string& name, int width, int height) {
    // At the largest size allowed the pixels take 16384 * 16384 * 4 bytes, 1 GiB.
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) {
        log::error("headless view: bad size %dx%d", width, height);
        return nullptr;
    }
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) {
        log::error("headless view: cannot create a %dx%d surface: %s", width, height,
                   SDL_GetError());
        return nullptr;
    }
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (renderer == nullptr) {
        log::error("headless view: cannot create a software renderer: %s", SDL_GetError());
        // No view owns the surface yet, so it is freed by hand; once the view is built, its
        // destructor does this.
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return std::unique_ptr<HeadlessView>(new HeadlessView(name, surface, renderer));
}

HeadlessView::HeadlessView(std::string name, SDL_Surface* surface, SDL_Renderer* renderer)
    : View(std::move(name)),
      surface_(surface),
      sdl_renderer_(renderer),
      renderer_(std::make_unique<SdlRenderer>(renderer, design_)) {}

HeadlessView::~HeadlessView() {
    // The order matters: renderer_ uses the SDL renderer, which draws on the surface. Left to
    // itself, renderer_ would be destroyed after this body, when both are already gone.
    renderer_.reset();
    SDL_DestroyRenderer(sdl_renderer_);
    SDL_FreeSurface(surface_);
}

Size HeadlessView::frame_size() const { return {float(surface_->w), float(surface_->h)}; }

Renderer* HeadlessView::renderer() { return renderer_.get(); }

void HeadlessView::begin_frame() {
    renderer_->set_mapping(design_size(), surface_->w, surface_->h);
    renderer_->begin_frame();
}

// The areas are not used: the mapping is set as for a whole frame and the answer is true whatever
// they are.
bool HeadlessView::begin_partial_frame(const std::vector<Rect>&) {
    renderer_->set_mapping(design_size(), surface_->w, surface_->h);
    renderer_->begin_partial_frame();
    return true;
}

void HeadlessView::end_frame() {
    renderer_->flush();
    SDL_RenderPresent(sdl_renderer_);
}

Image HeadlessView::read_frame() {
    renderer_->flush();
    Image img;
    img.width = surface_->w;
    img.height = surface_->h;
    img.pixels.resize(std::size_t(img.width) * std::size_t(img.height) * 4);
    if (SDL_RenderReadPixels(sdl_renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, img.pixels.data(),
                             img.width * 4) != 0) {
        // When SDL cannot read back, the surface is copied directly; it was created in the same
        // RGBA32 format. Rows go one by one because its pitch may exceed width * 4, while the
        // image's rows are packed.
        SDL_LockSurface(surface_);
        for (int y = 0; y < img.height; ++y) {
            std::memcpy(img.pixels.data() + std::size_t(y) * std::size_t(img.width) * 4,
                        static_cast<const std::uint8_t*>(surface_->pixels) +
                            std::size_t(y) * std::size_t(surface_->pitch),
                        std::size_t(img.width) * 4);
        }
        SDL_UnlockSurface(surface_);
    }
    return img;
}

}  // namespace engine
