/*
 * Draws a node tree off screen into a cached texture that a child sprite shows. render asks the
 * view's renderer first and falls back to a software renderer, built when first needed and then
 * kept. The pixels either go straight into the texture or are awaited through pending_, which
 * update polls until take_pending stores them. A new render drops the read it was waiting for, and
 * the destructor tries to collect one before the texture leaves the cache.
 */
#include "engine/RenderTexture.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/PictureSaver.h"
#include "engine/SdlRenderer.h"
#include "engine/Sprite.h"
#include "engine/TextureCache.h"

namespace engine {

// An off-screen surface and a software renderer of the target's own, for
// when the view's renderer cannot draw off-screen (or there is no view).
struct RenderTexture::Target {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* sdl = nullptr;
    std::unique_ptr<SdlRenderer> renderer;
    // Torn down from the top: the wrapper uses the SDL renderer, which in turn draws into the
    // surface, so each goes before what it depends on.
    ~Target() {
        renderer.reset();
        if (sdl != nullptr) SDL_DestroyRenderer(sdl);
        if (surface != nullptr) SDL_FreeSurface(surface);
    }
};

namespace {
constexpr int kMaxEdge = 8192;
}  // namespace

std::unique_ptr<RenderTexture> RenderTexture::create(int width, int height) {
    if (width <= 0 || height <= 0 || width > kMaxEdge || height > kMaxEdge) {
        log::error("render texture: bad size %dx%d", width, height);
        return nullptr;
    }
    return std::make_unique<RenderTexture>(width, height);
}

// Called directly, this clamps a size that create would refuse: 0 becomes 1 and 9000 becomes 8192.
RenderTexture::RenderTexture(int width, int height)
    : width_(std::clamp(width, 1, kMaxEdge)), height_(std::clamp(height, 1, kMaxEdge)) {
    static std::atomic<unsigned> serial{0};
    // The serial gives each target its own cache key, so removing one target's texture leaves the
    // others registered.
    key_ = "render-texture:" + std::to_string(serial.fetch_add(1));
    set_content_size({float(width_), float(height_)});
    Image clear;
    clear.width = width_;
    clear.height = height_;
    clear.pixels.assign(std::size_t(width_) * std::size_t(height_) * 4, 0);
    texture_ = TextureCache::instance().add_texture(key_, std::move(clear));
    {
        auto sprite = Sprite::create_with_texture(texture_);
        if (sprite) {
            sprite->set_anchor_point({0.0f, 0.0f});
            sprite->set_position(0.0f, 0.0f);
            sprite_ = add(std::move(sprite));
        }
    }
}

RenderTexture::~RenderTexture() {
    // Whatever shows the picture keeps its texture: it gets the pixels.
    if (pending_ && pending_->arrived(true)) take_pending();
    if (sprite_ != nullptr) {
        remove_all_children();
        sprite_ = nullptr;
    }
    TextureCache::instance().remove(key_);
}

void RenderTexture::render(Node& root) {
    // visit is given the transform of root's parent, so a node nested in a scene lands where its
    // ancestors place it; a detached root starts from identity.
    const Affine parent =
        root.parent() != nullptr ? root.parent()->node_to_world_transform() : Affine::identity();
    // Read into a fresh picture that then becomes the texture's pixels: the
    // target holds one copy, not two.
    Image shot;
    shot.width = width_;
    shot.height = height_;
    shot.pixels.resize(std::size_t(width_) * std::size_t(height_) * 4);
    auto draw = [&](Renderer& r) { root.visit(r, parent); };
    pending_.reset();  // a save waiting for them still gets them
    std::shared_ptr<PendingPixels> later;
    Renderer* view_renderer = Director::instance().renderer();
    bool drawn = view_renderer != nullptr &&
                 view_renderer->draw_offscreen(width_, height_, draw, shot.pixels.data(), &later);
    if (drawn && later) {
        // The pixels come later; until then the target shows it is cleared.
        pending_ = std::move(later);
        std::fill(shot.pixels.begin(), shot.pixels.end(), std::uint8_t{0});
        texture_->set_image(std::move(shot));
        set_update_enabled(true);
        return;
    }
    if (!drawn) {
        // The new target is stored only once complete. If the surface or its renderer cannot be
        // made, the local pointer frees what exists, target_ stays null and the next render tries
        // again.
        if (!target_) {
            auto target = std::make_unique<Target>();
            target->surface =
                SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_RGBA32);
            if (target->surface != nullptr)
                target->sdl = SDL_CreateSoftwareRenderer(target->surface);
            if (target->sdl == nullptr) {
                log::error("render texture: cannot create a %dx%d target: %s", width_, height_,
                           SDL_GetError());
                return;
            }
            target->renderer =
                std::make_unique<SdlRenderer>(target->sdl, Size{float(width_), float(height_)});
            target_ = std::move(target);
        }
        SdlRenderer& r = *target_->renderer;
        r.set_mapping({float(width_), float(height_)}, width_, height_);
        r.begin_frame({0, 0, 0, 0});
        draw(r);
        // Anything the renderer still holds back must reach the surface before the pixels are
        // read.
        r.flush();
        drawn = SDL_RenderReadPixels(target_->sdl, nullptr, SDL_PIXELFORMAT_RGBA32,
                                     shot.pixels.data(), width_ * 4) == 0;
    }
    if (!drawn) {
        log::error("render texture: cannot read the pixels back: %s", SDL_GetError());
        return;
    }
    // Reached only with a complete picture; the error returns above leave the texture's earlier
    // pixels in place.
    texture_->set_image(std::move(shot));
}

const Image& RenderTexture::image() const { return texture_->image(); }

void RenderTexture::update(float) {
    if (pending_ && pending_->arrived(false)) take_pending();
}

void RenderTexture::take_pending() {
    // Empty pixels leave the cleared picture showing. Either way the wait is over, and updates
    // stay off until a render defers its pixels again.
    if (!pending_->pixels().empty()) texture_->set_image(pending_->pixels());
    pending_.reset();
    set_update_enabled(false);
}

void RenderTexture::save_to_file(const std::string& file_name, std::function<void(bool)> done) {
    // The saver shares ownership of the pending pixels, so a later render or this node's
    // destruction does not take them from the save.
    if (pending_) {
        PictureSaver::instance().save(file_name, pending_, std::move(done));
        return;
    }
    PictureSaver::instance().save(file_name, image(), std::move(done));
}

}  // namespace engine
