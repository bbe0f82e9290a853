#include "engine/SdlRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "engine/Log.h"
#include "engine/Texture.h"

namespace engine {

// Owns every SDL texture this renderer uploaded; textures still alive when
// the renderer goes away see their entry expire and leave the SDL object alone.
struct SdlRenderer::State {
    SDL_Renderer* renderer = nullptr;
    bool accelerated = false;
    std::unordered_set<SDL_Texture*> textures;
    ~State() {
        for (SDL_Texture* t : textures) SDL_DestroyTexture(t);
    }
};

namespace {

struct SdlTextureHandle : Texture::BackendHandle {
    struct Entry {
        std::weak_ptr<SdlRenderer::State> owner;
        SDL_Texture* texture = nullptr;
        std::uint64_t version = 0;
    };
    std::vector<Entry> entries;

    ~SdlTextureHandle() override {
        for (Entry& e : entries) release(e);
    }
    static void release(Entry& e) {
        if (auto s = e.owner.lock()) {
            s->textures.erase(e.texture);
            SDL_DestroyTexture(e.texture);
        }
        e.texture = nullptr;
    }
};

SDL_BlendMode premultiplied_mode() {
    static const SDL_BlendMode mode = SDL_ComposeCustomBlendMode(
        SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
        SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
    return mode;
}

SDL_BlendMode to_sdl(BlendMode b) {
    switch (b) {
        case BlendMode::None: return SDL_BLENDMODE_NONE;
        case BlendMode::Blend: return SDL_BLENDMODE_BLEND;
        case BlendMode::Add: return SDL_BLENDMODE_ADD;
        case BlendMode::Multiply: return SDL_BLENDMODE_MOD;
        case BlendMode::Premultiplied: return premultiplied_mode();
    }
    return SDL_BLENDMODE_BLEND;
}

SDL_Color to_sdl(Color4B c) { return SDL_Color{c.r, c.g, c.b, c.a}; }

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, Size design)
    : renderer_(renderer), state_(std::make_shared<State>()), design_(design) {
    state_->renderer = renderer;
    SDL_RendererInfo info;
    if (renderer != nullptr && SDL_GetRendererInfo(renderer, &info) == 0) {
        state_->accelerated = (info.flags & SDL_RENDERER_ACCELERATED) != 0;
    }
    int w = int(design.width), h = int(design.height);
    if (renderer != nullptr) SDL_GetRendererOutputSize(renderer, &w, &h);
    set_mapping(design, w, h);
    vertices_.reserve(1024);
    indices_.reserve(1536);
}

SdlRenderer::~SdlRenderer() = default;

void SdlRenderer::set_mapping(Size design, int pixel_width, int pixel_height) {
    design_ = design;
    pixel_height_ = float(pixel_height);
    scale_x_ = design.width > 0 ? float(pixel_width) / design.width : 1.0f;
    scale_y_ = design.height > 0 ? float(pixel_height) / design.height : 1.0f;
}

void SdlRenderer::begin_frame(Color4B clear) {
    vertices_.clear();
    indices_.clear();
    batch_texture_ = nullptr;
    batch_open_ = false;
    draw_calls_ = 0;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, clear.a);
    SDL_RenderClear(renderer_);
}

void* SdlRenderer::sdl_texture_for(const Texture& texture) {
    auto& slot = const_cast<Texture&>(texture).backend_handle();
    auto* handle = dynamic_cast<SdlTextureHandle*>(slot.get());
    if (handle == nullptr) {
        auto fresh = std::make_unique<SdlTextureHandle>();
        handle = fresh.get();
        slot = std::move(fresh);
    }
    SdlTextureHandle::Entry* entry = nullptr;
    auto& entries = handle->entries;
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [](const SdlTextureHandle::Entry& e) { return e.owner.expired(); }),
                  entries.end());
    for (auto& e : entries) {
        if (e.owner.lock() == state_) entry = &e;
    }
    if (entry != nullptr && entry->version == texture.version() && entry->texture != nullptr) {
        return entry->texture;
    }
    Texture& source = const_cast<Texture&>(texture);
    const Image& img = source.pixels_for_upload();
    if (img.empty() || img.pixels.size() < std::size_t(img.width) * std::size_t(img.height) * 4) {
        return nullptr;
    }
    if (entry == nullptr) {
        entries.push_back({state_, nullptr, 0});
        entry = &entries.back();
    }
    if (entry->texture != nullptr) {
        int w = 0, h = 0;
        SDL_QueryTexture(entry->texture, nullptr, nullptr, &w, &h);
        if (w != img.width || h != img.height) SdlTextureHandle::release(*entry);
    }
    if (entry->texture == nullptr) {
        SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32,
                                           SDL_TEXTUREACCESS_STATIC, img.width, img.height);
        if (t == nullptr) {
            log::error("cannot upload texture '%s' (%dx%d): %s", texture.file().c_str(), img.width,
                       img.height, SDL_GetError());
            entry->version = texture.version();
            return nullptr;
        }
        if (state_->accelerated) SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
        state_->textures.insert(t);
        entry->texture = t;
    }
    SDL_UpdateTexture(entry->texture, nullptr, img.pixels.data(), img.width * 4);
    entry->version = texture.version();
    source.uploaded();
    return entry->texture;
}

void SdlRenderer::begin_batch(const Texture* texture, BlendMode blend) {
    if (!batch_open_ || texture != batch_texture_ || blend != batch_blend_) {
        flush();
        batch_texture_ = texture;
        batch_blend_ = blend;
        batch_open_ = true;
        ++draw_calls_;
    }
}

void SdlRenderer::flush() {
    if (indices_.empty()) {
        vertices_.clear();
        return;
    }
    SDL_Texture* tex = nullptr;
    const SDL_BlendMode mode = to_sdl(batch_blend_);
    if (batch_texture_ != nullptr) {
        tex = static_cast<SDL_Texture*>(sdl_texture_for(*batch_texture_));
        if (tex == nullptr) {
            vertices_.clear();
            indices_.clear();
            return;
        }
        if (SDL_SetTextureBlendMode(tex, mode) != 0) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        // The vertex colours modulate; a blit's modulation must not linger.
        SDL_SetTextureColorMod(tex, 255, 255, 255);
        SDL_SetTextureAlphaMod(tex, 255);
    } else if (SDL_SetRenderDrawBlendMode(renderer_, mode) != 0) {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    }
    SDL_RenderGeometry(renderer_, tex, vertices_.data(), int(vertices_.size()), indices_.data(),
                       int(indices_.size()));
    vertices_.clear();
    indices_.clear();
}

void SdlRenderer::push_quad(const Texture* texture, BlendMode blend, const Vec2 corners[4],
                            const Vec2 uvs[4], Color4B color) {
    begin_batch(texture, blend);
    Vec2 px[4];
    for (int i = 0; i < 4; ++i) px[i] = to_pixel(corners[i]);
    if (!state_->accelerated && copy_quad(texture, px, uvs, color)) return;
    const int base = int(vertices_.size());
    const SDL_Color c = to_sdl(color);
    // SDL's software renderer turns axis-aligned quads into plain copies but
    // gets quarter turns wrong (it ignores that u runs along the screen's y).
    // Such a quad is moved by a thousandth of a pixel so that it is drawn as
    // two triangles instead.
    if (std::fabs(px[1].x - px[0].x) < 1e-3f && std::fabs(px[1].y - px[0].y) > 1e-3f) {
        px[2].x += 1.0f / 1024.0f;
    }
    for (int i = 0; i < 4; ++i) {
        vertices_.push_back(SDL_Vertex{SDL_FPoint{px[i].x, px[i].y}, c, SDL_FPoint{uvs[i].x, uvs[i].y}});
    }
    const int idx[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
    indices_.insert(indices_.end(), idx, idx + 6);
}

// An upright quad (u along the screen's x) drawn as a blit, after whatever
// the batch already holds. False when the quad is not upright.
bool SdlRenderer::copy_quad(const Texture* texture, const Vec2 px[4], const Vec2 uvs[4], Color4B color) {
    const bool upright = px[0].y == px[1].y && px[1].x == px[2].x && px[2].y == px[3].y && px[3].x == px[0].x;
    if (!upright) return false;
    flush();
    const float x0 = std::min(px[0].x, px[1].x), x1 = std::max(px[0].x, px[1].x);
    const float y0 = std::min(px[0].y, px[3].y), y1 = std::max(px[0].y, px[3].y);
    const SDL_FRect dst{x0, y0, x1 - x0, y1 - y0};
    if (dst.w <= 0 || dst.h <= 0) return true;
    const SDL_BlendMode mode = to_sdl(batch_blend_);
    if (texture == nullptr) {
        if (SDL_SetRenderDrawBlendMode(renderer_, mode) != 0) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
        SDL_RenderFillRectF(renderer_, &dst);
        return true;
    }
    auto* tex = static_cast<SDL_Texture*>(sdl_texture_for(*texture));
    if (tex == nullptr) return true;
    // Texture coordinates at the left, right, top and bottom edges.
    const float u_left = px[0].x <= px[1].x ? uvs[0].x : uvs[1].x;
    const float u_right = px[0].x <= px[1].x ? uvs[1].x : uvs[0].x;
    const float v_top = px[3].y <= px[0].y ? uvs[3].y : uvs[0].y;
    const float v_bottom = px[3].y <= px[0].y ? uvs[0].y : uvs[3].y;
    const float tw = float(texture->width()), th = float(texture->height());
    const SDL_Rect src{int(std::lround(std::min(u_left, u_right) * tw)), int(std::lround(std::min(v_top, v_bottom) * th)),
                       int(std::lround(std::fabs(u_right - u_left) * tw)),
                       int(std::lround(std::fabs(v_bottom - v_top) * th))};
    if (src.w <= 0 || src.h <= 0) return true;
    int flip = SDL_FLIP_NONE;
    if (u_left > u_right) flip |= SDL_FLIP_HORIZONTAL;
    if (v_top > v_bottom) flip |= SDL_FLIP_VERTICAL;
    if (SDL_SetTextureBlendMode(tex, mode) != 0) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(tex, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(tex, color.a);
    SDL_RenderCopyExF(renderer_, tex, &src, &dst, 0.0, nullptr, static_cast<SDL_RendererFlip>(flip));
    return true;
}

void SdlRenderer::draw_textured_quad(const Texture& texture, const Rect& tex_rect, Size size,
                                     const Affine& to_world, Color4B color, BlendMode blend,
                                     bool flip_x, bool flip_y) {
    if (color.a == 0 && blend != BlendMode::None) return;
    const float tw = float(texture.width()), th = float(texture.height());
    if (tw <= 0 || th <= 0) return;
    float u0 = tex_rect.origin.x / tw, u1 = (tex_rect.origin.x + tex_rect.size.width) / tw;
    float v0 = tex_rect.origin.y / th, v1 = (tex_rect.origin.y + tex_rect.size.height) / th;
    if (flip_x) std::swap(u0, u1);
    if (flip_y) std::swap(v0, v1);
    const Vec2 corners[4] = {to_world.apply(Vec2{0, 0}), to_world.apply(Vec2{size.width, 0}),
                             to_world.apply(Vec2{size.width, size.height}),
                             to_world.apply(Vec2{0, size.height})};
    const Vec2 uvs[4] = {{u0, v1}, {u1, v1}, {u1, v0}, {u0, v0}};
    push_quad(&texture, blend, corners, uvs, color);
}

void SdlRenderer::fill_quad(Size size, const Affine& to_world, Color4B color) {
    if (color.a == 0) return;
    const Vec2 corners[4] = {to_world.apply(Vec2{0, 0}), to_world.apply(Vec2{size.width, 0}),
                             to_world.apply(Vec2{size.width, size.height}),
                             to_world.apply(Vec2{0, size.height})};
    const Vec2 uvs[4] = {};
    push_quad(nullptr, BlendMode::Blend, corners, uvs, color);
}

void SdlRenderer::draw_triangles(const Texture* texture, const Vertex* vertices, int vertex_count,
                                 const int* indices, int index_count, BlendMode blend) {
    if (vertices == nullptr || vertex_count <= 0 || indices == nullptr || index_count <= 0) return;
    begin_batch(texture, blend);
    const int base = int(vertices_.size());
    for (int i = 0; i < vertex_count; ++i) {
        const Vec2 p = to_pixel(vertices[i].position);
        vertices_.push_back(SDL_Vertex{SDL_FPoint{p.x, p.y}, to_sdl(vertices[i].color),
                                       SDL_FPoint{vertices[i].uv.x, vertices[i].uv.y}});
    }
    for (int i = 0; i + 2 < index_count; i += 3) {
        const int a = indices[i], b = indices[i + 1], c = indices[i + 2];
        if (a < 0 || b < 0 || c < 0 || a >= vertex_count || b >= vertex_count || c >= vertex_count) {
            continue;
        }
        indices_.push_back(base + a);
        indices_.push_back(base + b);
        indices_.push_back(base + c);
    }
}

}  // namespace engine
