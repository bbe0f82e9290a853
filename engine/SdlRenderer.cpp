#include "engine/SdlRenderer.h"

#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>

// WebGL 2's copy out of a buffer (no GLES 3 header declares it; the browser
// build's GL library has it).
extern "C" void glGetBufferSubData(GLenum target, GLintptr offset, GLsizeiptr size, void* data);
#endif

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <unordered_set>

#include "engine/DrawList.h"
#include "engine/Log.h"
#include "engine/Texture.h"

namespace engine {

// Owns every SDL texture this renderer uploaded; textures still alive when
// the renderer goes away see their entry expire and leave the SDL object alone.
struct SdlRenderer::State {
    SDL_Renderer* renderer = nullptr;
    bool accelerated = false;
    std::unordered_set<SDL_Texture*> textures;

    // Pieces of textures stretched to the size they are drawn at, mirrored
    // and tinted as they are drawn: SDL's software blitter blends a plain
    // unscaled copy ten times faster than it scales, tints and blends at
    // once. Kept while drawn every frame.
    struct Stretched {
        SDL_Texture* source;
        SDL_Rect src;
        int w, h, flip;
        Color4B tint;
        SDL_Texture* texture;  // null while seen once (drawn through the scratch)
        std::uint64_t used;
    };
    std::vector<Stretched> stretched;
    // Opaque pictures scaled by SDL itself into a texture of the size they
    // are drawn at, for frames that draw only some areas: SDL cuts a scaled
    // copy at a clip rectangle with other roundings than a whole one, and an
    // unscaled copy of this texture cuts exactly. Kept while drawn lately.
    struct Scaled {
        SDL_Texture* source;
        SDL_Rect src;
        int w, h;
        SDL_Texture* texture;
        std::uint64_t used;
    };
    std::vector<Scaled> scaled;
    SDL_Texture* scratch = nullptr;
    int scratch_w = 0, scratch_h = 0;
    std::uint64_t frame = 0;
    std::uint64_t kept_frame = 0;  // the last frame a piece got a texture of its own

    void forget_stretched(SDL_Texture* source) {
        auto dead = std::remove_if(stretched.begin(), stretched.end(), [&](const Stretched& s) {
            if (s.source != source) return false;
            if (s.texture != nullptr) SDL_DestroyTexture(s.texture);
            return true;
        });
        stretched.erase(dead, stretched.end());
        auto gone = std::remove_if(scaled.begin(), scaled.end(), [&](const Scaled& s) {
            if (s.source != source) return false;
            SDL_DestroyTexture(s.texture);
            return true;
        });
        scaled.erase(gone, scaled.end());
    }
    ~State() {
        for (const Scaled& s : scaled) SDL_DestroyTexture(s.texture);
        for (const Stretched& s : stretched)
            if (s.texture != nullptr) SDL_DestroyTexture(s.texture);
        if (scratch != nullptr) SDL_DestroyTexture(scratch);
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
            s->forget_stretched(e.texture);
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
        case BlendMode::None:
            return SDL_BLENDMODE_NONE;
        case BlendMode::Blend:
            return SDL_BLENDMODE_BLEND;
        case BlendMode::Add:
            return SDL_BLENDMODE_ADD;
        case BlendMode::Multiply:
            return SDL_BLENDMODE_MOD;
        case BlendMode::Premultiplied:
            return premultiplied_mode();
    }
    return SDL_BLENDMODE_BLEND;
}

SDL_Color to_sdl(Color4B c) { return SDL_Color{c.r, c.g, c.b, c.a}; }

// What a frame would draw, as numbers: the kind of each SDL call and what it
// is given.
enum KeyKind : std::uint64_t { kKeyFill = 1, kKeyCopy, kKeyTurned, kKeyGeometry, kKeyTriangles };
std::uint64_t bits(float f) {
    std::uint32_t u = 0;
    std::memcpy(&u, &f, sizeof u);
    return u;
}
std::uint64_t bits(double d) {
    std::uint64_t u = 0;
    std::memcpy(&u, &d, sizeof u);
    return u;
}
std::uint64_t packed(Color4B c) {
    return std::uint64_t(c.r) | std::uint64_t(c.g) << 8 | std::uint64_t(c.b) << 16 |
           std::uint64_t(c.a) << 24;
}

// The piece `src` of RGBA pixels scaled to w x h by the nearest texel (pixel
// i of w shows texel floor((i + 0.5) n / w) of n, as SDL's stretch does),
// mirrored as asked and tinted as SDL tints a copy (x * m / 255, rounded down).
void stretch(const std::uint8_t* in, int in_pitch, const SDL_Rect& src, std::uint8_t* out,
             int out_pitch, int w, int h, bool flip_x, bool flip_y, Color4B tint) {
    std::vector<int> column(static_cast<std::size_t>(w));
    for (int i = 0; i < w; ++i) {
        const int k = int((2LL * i + 1) * src.w / (2LL * w));
        column[std::size_t(i)] = 4 * (src.x + (flip_x ? src.w - 1 - k : k));
    }
    const bool plain = tint.r == 255 && tint.g == 255 && tint.b == 255 && tint.a == 255;
    std::uint8_t table[4][256];
    if (!plain) {
        const unsigned m[4] = {tint.r, tint.g, tint.b, tint.a};
        for (int c = 0; c < 4; ++c)
            for (unsigned x = 0; x < 256; ++x) table[c][x] = std::uint8_t(x * m[c] / 255u);
    }
    int previous = -1;
    for (int j = 0; j < h; ++j) {
        const int k = int((2LL * j + 1) * src.h / (2LL * h));
        std::uint8_t* o = out + std::ptrdiff_t(j) * out_pitch;
        if (k == previous) {  // the row above again
            std::memcpy(o, o - out_pitch, std::size_t(w) * 4);
            continue;
        }
        previous = k;
        const std::uint8_t* row =
            in + std::ptrdiff_t(src.y + (flip_y ? src.h - 1 - k : k)) * in_pitch;
        if (plain) {
            for (int i = 0; i < w; ++i) std::memcpy(o + 4 * i, row + column[std::size_t(i)], 4);
        } else {
            for (int i = 0; i < w; ++i) {
                const std::uint8_t* p = row + column[std::size_t(i)];
                o[4 * i] = table[0][p[0]];
                o[4 * i + 1] = table[1][p[1]];
                o[4 * i + 2] = table[2][p[2]];
                o[4 * i + 3] = table[3][p[3]];
            }
        }
    }
}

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
    pixel_width_ = float(pixel_width);
    pixel_height_ = float(pixel_height);
    scale_x_ = design.width > 0 ? float(pixel_width) / design.width : 1.0f;
    scale_y_ = design.height > 0 ? float(pixel_height) / design.height : 1.0f;
}

#ifdef __EMSCRIPTEN__
namespace {

bool can_read_back_later() {
    static const bool webgl2 = [] {
        const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        return version != nullptr && std::strstr(version, "OpenGL ES 3") != nullptr;
    }();
    return webgl2;
}

// Pixels the GPU copies into a buffer of their own (the bound target's),
// taken once the fence after the copy says they are there: nothing waits for
// the GPU meanwhile.
class GlReadback : public PendingPixels {
public:
    // Null when the context cannot.
    static std::shared_ptr<GlReadback> start(int width, int height) {
        if (!can_read_back_later()) return nullptr;
        while (glGetError() != GL_NO_ERROR) {
            // errors of earlier calls are not this readback's
        }
        auto rb = std::make_shared<GlReadback>();
        rb->width_ = width;
        rb->height_ = height;
        glGenBuffers(1, &rb->buffer_);
        glBindBuffer(GL_PIXEL_PACK_BUFFER, rb->buffer_);
        glBufferData(GL_PIXEL_PACK_BUFFER, GLsizeiptr(width) * height * 4, nullptr, GL_STREAM_READ);
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
        rb->fence_ = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
        if (glGetError() != GL_NO_ERROR || rb->fence_ == nullptr) return nullptr;
        return rb;
    }
    ~GlReadback() override { release(); }

    bool arrived(bool wait) override {
        if (done_) return true;
        const GLenum state = glClientWaitSync(fence_, 0, 0);
        const bool here = state == GL_ALREADY_SIGNALED || state == GL_CONDITION_SATISFIED;
        if (!here && state != GL_WAIT_FAILED && !wait) return false;
        if (state == GL_WAIT_FAILED) {
            log::error("render texture: the graphics context was lost before its pixels");
        } else {
            pixels_.width = width_;
            pixels_.height = height_;
            pixels_.pixels.resize(std::size_t(width_) * std::size_t(height_) * 4);
            glBindBuffer(GL_PIXEL_PACK_BUFFER, buffer_);
            glGetBufferSubData(GL_PIXEL_PACK_BUFFER, 0, GLsizeiptr(pixels_.pixels.size()),
                               pixels_.pixels.data());
            glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
        }
        release();
        done_ = true;
        return true;
    }
    const Image& pixels() const override { return pixels_; }

private:
    void release() {
        if (fence_ != nullptr) glDeleteSync(fence_);
        if (buffer_ != 0) glDeleteBuffers(1, &buffer_);
        fence_ = nullptr;
        buffer_ = 0;
    }
    GLuint buffer_ = 0;
    GLsync fence_ = nullptr;
    int width_ = 0, height_ = 0;
    bool done_ = false;
    Image pixels_;
};

}  // namespace
#endif

bool SdlRenderer::draw_offscreen(int width, int height, const std::function<void(Renderer&)>& draw,
                                 std::uint8_t* pixels, std::shared_ptr<PendingPixels>* later) {
    if (renderer_ == nullptr || SDL_RenderTargetSupported(renderer_) != SDL_TRUE) return false;
    SDL_Texture* target = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32,
                                            SDL_TEXTUREACCESS_TARGET, width, height);
    if (target == nullptr) return false;
    SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
    bool ok = SDL_SetRenderTarget(renderer_, target) == 0;
    if (ok) {
        // The view maps its design space again when its next frame begins.
        set_mapping({float(width), float(height)}, width, height);
        begin_frame({0, 0, 0, 0});
        draw(*this);
        flush();
#ifdef __EMSCRIPTEN__
        SDL_RenderFlush(renderer_);  // the target is drawn (and bound) before it is read
        if (later != nullptr) *later = GlReadback::start(width, height);
        if (later == nullptr || *later == nullptr)
#else
        (void)later;
#endif
            ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, pixels,
                                      width * 4) == 0;
        SDL_SetRenderTarget(renderer_, previous);
    }
    SDL_DestroyTexture(target);
    return ok;
}

void SdlRenderer::begin_frame(Color4B clear) {
    start_frame();
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, clear.a);
    SDL_RenderClear(renderer_);
}

void SdlRenderer::begin_partial_frame() { start_frame(); }

bool SdlRenderer::redraw_area(const Rect* area) {
    if (state_->accelerated) return false;
    flush();
    if (area == nullptr) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        area_.reset();
        return true;
    }
    const SDL_Rect clip{int(area->origin.x), int(area->origin.y), int(area->size.width),
                        int(area->size.height)};
    area_ = Area{clip.x, clip.y, clip.w, clip.h};
    SDL_RenderSetClipRect(renderer_, &clip);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderFillRect(renderer_, &clip);
    return true;
}

void SdlRenderer::start_frame() {
    vertices_.clear();
    indices_.clear();
    batch_texture_ = nullptr;
    batch_open_ = false;
    draw_calls_ = 0;
    // Stretched pieces not drawn in the frame before go.
    ++state_->frame;
    auto& stretched = state_->stretched;
    stretched.erase(std::remove_if(stretched.begin(), stretched.end(),
                                   [&](const State::Stretched& e) {
                                       if (e.used + 1 >= state_->frame) return false;
                                       if (e.texture != nullptr) SDL_DestroyTexture(e.texture);
                                       return true;
                                   }),
                    stretched.end());
    // Pictures scaled for partial frames last a second unused (full frames
    // come between partial ones).
    auto& scaled = state_->scaled;
    scaled.erase(std::remove_if(scaled.begin(), scaled.end(),
                                [&](const State::Scaled& e) {
                                    if (e.used + 60 >= state_->frame) return false;
                                    SDL_DestroyTexture(e.texture);
                                    return true;
                                }),
                 scaled.end());
}

void* SdlRenderer::scaled_by_sdl(void* source, const SDL_Rect& src, int w, int h) {
    auto* tex = static_cast<SDL_Texture*>(source);
    for (State::Scaled& e : state_->scaled) {
        if (e.source == tex && e.w == w && e.h == h && e.src.x == src.x && e.src.y == src.y &&
            e.src.w == src.w && e.src.h == src.h) {
            e.used = state_->frame;
            return e.texture;
        }
    }
    SDL_Texture* out =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, w, h);
    if (out == nullptr) return nullptr;
    flush();
    SDL_Texture* target = SDL_GetRenderTarget(renderer_);
    if (SDL_SetRenderTarget(renderer_, out) != 0) {
        SDL_DestroyTexture(out);
        return nullptr;
    }
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
    SDL_RenderCopy(renderer_, tex, &src, nullptr);
    SDL_SetRenderTarget(renderer_, target);
    state_->scaled.push_back({tex, src, w, h, out, state_->frame});
    return out;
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
    entries.erase(
        std::remove_if(entries.begin(), entries.end(),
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
        SDL_Texture* t = SDL_CreateTexture(
            renderer_, SDL_PIXELFORMAT_RGBA32,
            // Software textures are read back for stretched copies.
            state_->accelerated ? SDL_TEXTUREACCESS_STATIC : SDL_TEXTUREACCESS_STREAMING, img.width,
            img.height);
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
    state_->forget_stretched(entry->texture);
    SDL_UpdateTexture(entry->texture, nullptr, img.pixels.data(), img.width * 4);
    entry->version = texture.version();
    source.uploaded();
    return entry->texture;
}

void* SdlRenderer::stretched_copy(void* source, const SDL_Rect& src, int w, int h, int flip,
                                  Color4B tint) {
    auto* tex = static_cast<SDL_Texture*>(source);
    State::Stretched* seen = nullptr;
    for (State::Stretched& e : state_->stretched) {
        if (e.source == tex && e.w == w && e.h == h && e.flip == flip && e.tint == tint &&
            e.src.x == src.x && e.src.y == src.y && e.src.w == src.w && e.src.h == src.h) {
            if (e.texture != nullptr) {
                e.used = state_->frame;
                return e.texture;
            }
            seen = &e;
            break;
        }
    }
    // A piece drawn the same in the frame before gets a texture of its own;
    // one that changes every frame (a growing popup, a fade) goes through a
    // scratch texture as large as the target, so that nothing is allocated
    // frame after frame.
    SDL_Texture* out = nullptr;
    // One a frame: a fresh texture costs its pages (a millisecond for a
    // screenful), and a popup coming to rest brings several at once.
    const bool keep =
        seen != nullptr && seen->used + 1 == state_->frame && state_->kept_frame != state_->frame;
    if (keep) {
        state_->kept_frame = state_->frame;
        out =
            SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, w, h);
    } else {
        const int tw = std::max(w, int(pixel_width_)), th = std::max(h, int(pixel_height_));
        if (state_->scratch == nullptr || state_->scratch_w < tw || state_->scratch_h < th) {
            if (state_->scratch != nullptr) SDL_DestroyTexture(state_->scratch);
            state_->scratch = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32,
                                                SDL_TEXTUREACCESS_STREAMING, tw, th);
            state_->scratch_w = state_->scratch != nullptr ? tw : 0;
            state_->scratch_h = state_->scratch != nullptr ? th : 0;
        }
        out = state_->scratch;
    }
    if (out == nullptr) return nullptr;
    void* in = nullptr;
    int in_pitch = 0;
    void* pixels = nullptr;
    int pitch = 0;
    const SDL_Rect area{0, 0, w, h};
    // Locking flushes what SDL queued from either texture.
    if (SDL_LockTexture(tex, nullptr, &in, &in_pitch) != 0) {
        if (keep) SDL_DestroyTexture(out);
        return nullptr;
    }
    if (SDL_LockTexture(out, &area, &pixels, &pitch) != 0) {
        SDL_UnlockTexture(tex);
        if (keep) SDL_DestroyTexture(out);
        return nullptr;
    }
    stretch(static_cast<const std::uint8_t*>(in), in_pitch, src, static_cast<std::uint8_t*>(pixels),
            pitch, w, h, (flip & SDL_FLIP_HORIZONTAL) != 0, (flip & SDL_FLIP_VERTICAL) != 0, tint);
    SDL_UnlockTexture(out);
    SDL_UnlockTexture(tex);
    if (seen != nullptr) {
        seen->used = state_->frame;
        if (keep) seen->texture = out;
    } else {
        state_->stretched.push_back({tex, src, w, h, flip, tint, nullptr, state_->frame});
    }
    return out;
}

void SdlRenderer::begin_batch(const Texture* texture, BlendMode blend, bool nearest) {
    if (!batch_open_ || texture != batch_texture_ || blend != batch_blend_ ||
        nearest != batch_nearest_) {
        flush();
        batch_texture_ = texture;
        batch_blend_ = blend;
        batch_nearest_ = nearest;
        batch_open_ = true;
        ++draw_calls_;
    }
}

// The SDL texture set up for one draw: blend mode, modulation and, on an
// accelerated renderer, the filter. SDL's GL renderers set a filter at once
// (not in their command queue), so what is queued is drawn first.
void* SdlRenderer::texture_for_draw(const Texture& texture, BlendMode blend, Color4B color,
                                    bool nearest) {
    texture.note_drawn();
    auto* tex = static_cast<SDL_Texture*>(sdl_texture_for(texture));
    if (tex == nullptr) return nullptr;
    if (state_->accelerated) {
        const SDL_ScaleMode want = nearest ? SDL_ScaleModeNearest : SDL_ScaleModeLinear;
        SDL_ScaleMode now = SDL_ScaleModeLinear;
        if (SDL_GetTextureScaleMode(tex, &now) == 0 && now != want) {
            SDL_RenderFlush(renderer_);
            SDL_SetTextureScaleMode(tex, want);
        }
    }
    const SDL_BlendMode mode = to_sdl(blend);
    if (SDL_SetTextureBlendMode(tex, mode) != 0) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(tex, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(tex, color.a);
    return tex;
}

void SdlRenderer::flush() {
    if (indices_.empty()) {
        vertices_.clear();
        return;
    }
    SDL_Texture* tex = nullptr;
    if (batch_texture_ != nullptr) {
        // The vertex colours modulate; a blit's modulation must not linger.
        tex = static_cast<SDL_Texture*>(texture_for_draw(
            *batch_texture_, batch_blend_, Color4B{255, 255, 255, 255}, batch_nearest_));
        if (tex == nullptr) {
            vertices_.clear();
            indices_.clear();
            return;
        }
    } else if (SDL_SetRenderDrawBlendMode(renderer_, to_sdl(batch_blend_)) != 0) {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    }
    SDL_RenderGeometry(renderer_, tex, vertices_.data(), int(vertices_.size()), indices_.data(),
                       int(indices_.size()));
    vertices_.clear();
    indices_.clear();
}

namespace {

constexpr float kEdge = 1e-3f;  // pixels: what counts as "the same" for corners

// Pixel bounds of a quad, for culling.
struct Bounds {
    float x0, y0, x1, y1;
};
Bounds bounds_of(const Vec2 px[4]) {
    Bounds b{px[0].x, px[0].y, px[0].x, px[0].y};
    for (int i = 1; i < 4; ++i) {
        b.x0 = std::min(b.x0, px[i].x);
        b.y0 = std::min(b.y0, px[i].y);
        b.x1 = std::max(b.x1, px[i].x);
        b.y1 = std::max(b.y1, px[i].y);
    }
    return b;
}

// One piece of a copy along one axis: target pixels [dst0, dst1) show the
// texels [src0, src1), reversed when `flip`.
struct Span {
    long long dst0, dst1;
    int src0, src1;
    bool flip;
};

long long ceil_div(long long a, long long b) { return a >= 0 ? (a + b - 1) / b : -((-a) / b); }

// Whole target pixels from the edges [e0, e1) of a copy of n texels, cut
// as SDL cuts its rectangles (start and width truncated), except that a copy
// at one texel a pixel keeps exactly n (a width of 379.9999 stays 380 and
// the copy is not scaled).
void pixel_span(float e0, float e1, int n, long long& start, long long& width) {
    constexpr double kFar = 1e12;  // beyond any target; keeps clip_axis's sums within long long
    const double a = std::clamp(double(e0), -kFar, kFar), b = std::clamp(double(e1), -kFar, kFar);
    start = static_cast<long long>(a);
    width = std::fabs((b - a) - double(n)) < 0.01 ? n : static_cast<long long>(b - a);
}

// A copy along one axis, w target pixels from a0 showing the texels
// [s0, s1) (pixel i of w shows texel floor((i + 0.5) n / w) of n, as SDL's
// software stretch does), cut to the target's [0, limit). When the copy
// leaves the target it comes back as at most three pieces that stay inside:
// the texel the edge cuts, the texels shown whole (at the copy's own scale),
// the texel the other edge cuts. Returns how many pieces.
int clip_axis(long long a0, long long w, int s0, int s1, bool flip, int limit, Span out[3]) {
    const long long n = s1 - s0;
    if (w <= 0 || n <= 0) return 0;
    if (a0 >= 0 && a0 + w <= limit) {
        out[0] = {a0, a0 + w, s0, s1, flip};
        return 1;
    }
    const long long a = std::max(0LL, -a0), b = std::min(w, limit - a0);
    if (a >= b) return 0;
    auto texel_at = [&](long long i) { return (2 * i + 1) * n / (2 * w); };
    // The first pixel showing texel m or a later one.
    auto first_pixel = [&](long long m) {
        return m <= 0 ? 0 : ceil_div(ceil_div(2 * m * w, n) - 1, 2);
    };
    auto piece = [&](long long p0, long long p1, long long t0, long long t1) {
        return Span{a0 + p0, a0 + p1, flip ? int(s1 - t1) : int(s0 + t0),
                    flip ? int(s1 - t0) : int(s0 + t1), flip && t1 - t0 > 1};
    };
    const long long k0 = texel_at(a), k1 = texel_at(b - 1);
    const bool head_whole = first_pixel(k0) == a;
    const bool tail_whole = first_pixel(k1 + 1) == b;
    if (k0 == k1 && !(head_whole && tail_whole)) {
        out[0] = piece(a, b, k0, k0 + 1);
        return 1;
    }
    const long long lo = head_whole ? k0 : k0 + 1, hi = tail_whole ? k1 + 1 : k1;
    int count = 0;
    if (!head_whole) out[count++] = piece(a, first_pixel(k0 + 1), k0, k0 + 1);
    if (hi > lo) out[count++] = piece(first_pixel(lo), first_pixel(hi), lo, hi);
    if (!tail_whole) out[count++] = piece(first_pixel(k1), b, k1, k1 + 1);
    return count;
}

}  // namespace

void SdlRenderer::push_quad(const Texture* texture, BlendMode blend, const Vec2 corners[4],
                            const Vec2 uvs[4], Color4B color) {
    Vec2 px[4];
    for (int i = 0; i < 4; ++i) px[i] = to_pixel(corners[i]);
    const Bounds box = bounds_of(px);
    if (!(box.x1 > 0 && box.y1 > 0 && box.x0 < pixel_width_ && box.y0 < pixel_height_))
        return;  // off the target

    const bool upright =
        px[0].y == px[1].y && px[1].x == px[2].x && px[2].y == px[3].y && px[3].x == px[0].x;
    if (!state_->accelerated) {
        if (upright) {
            if (key_ == nullptr) begin_batch(texture, blend, false);
            copy_quad(texture, blend, px, uvs, color);
            return;
        }
        if (texture != nullptr && turned_copy(*texture, blend, px, uvs, color)) return;
    }
    // One texel a pixel, upright: the nearest texel is the exact one.
    bool nearest = false;
    if (state_->accelerated && upright && texture != nullptr) {
        const float w = std::fabs(px[1].x - px[0].x), h = std::fabs(px[3].y - px[0].y);
        const float tw = std::fabs(uvs[1].x - uvs[0].x) * float(texture->width());
        const float th = std::fabs(uvs[3].y - uvs[0].y) * float(texture->height());
        nearest = std::fabs(w - tw) < 0.01f && std::fabs(h - th) < 0.01f;
    }
    // SDL's software renderer turns axis-aligned quads into plain copies but
    // gets quarter turns wrong (it ignores that u runs along the screen's y).
    // Such a quad is moved by a thousandth of a pixel so that it is drawn as
    // two triangles instead.
    if (std::fabs(px[1].x - px[0].x) < kEdge && std::fabs(px[1].y - px[0].y) > kEdge) {
        px[2].x += 1.0f / 1024.0f;
    }
    if (key_ != nullptr) {
        key_bounds(box.x0 - 1, box.y0 - 1, box.x1 + 1, box.y1 + 1);
        // SDL steps through triangles from their corner: cut at an area's
        // edge they may round otherwise than whole.
        pieces_->back().exact = false;
        pieces_->back().whole_frame = true;
        key_texture(texture, blend, color);
        key_->insert(key_->end(), {kKeyGeometry, std::uint64_t(nearest)});
        for (int i = 0; i < 4; ++i) {
            key_->insert(key_->end(), {bits(px[i].x) << 32 | bits(px[i].y),
                                       bits(uvs[i].x) << 32 | bits(uvs[i].y)});
        }
        return;
    }
    begin_batch(texture, blend, nearest);
    const int base = int(vertices_.size());
    const SDL_Color c = to_sdl(color);
    for (int i = 0; i < 4; ++i) {
        vertices_.push_back(
            SDL_Vertex{SDL_FPoint{px[i].x, px[i].y}, c, SDL_FPoint{uvs[i].x, uvs[i].y}});
    }
    const int idx[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
    indices_.insert(indices_.end(), idx, idx + 6);
}

// An upright quad (u along the screen's x) drawn as blits, after whatever
// the batch already holds, cut to the target.
bool SdlRenderer::copy_quad(const Texture* texture, BlendMode blend, const Vec2 px[4],
                            const Vec2 uvs[4], Color4B color) {
    if (key_ == nullptr) flush();
    const float x0 = std::min(px[0].x, px[1].x), x1 = std::max(px[0].x, px[1].x);
    const float y0 = std::min(px[0].y, px[3].y), y1 = std::max(px[0].y, px[3].y);
    if (x1 - x0 <= 0 || y1 - y0 <= 0) return true;
    const SDL_BlendMode mode = to_sdl(blend);
    if (texture == nullptr) {
        if (key_ != nullptr) {
            key_bounds(std::floor(x0), std::floor(y0), std::ceil(x1), std::ceil(y1));
            key_texture(nullptr, blend, color);
            key_->insert(key_->end(),
                         {kKeyFill, bits(x0) << 32 | bits(y0), bits(x1) << 32 | bits(y1)});
            return true;
        }
        if (SDL_SetRenderDrawBlendMode(renderer_, mode) != 0)
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
        // SDL cuts fills to the target itself; only keep the numbers small.
        const SDL_FRect dst{std::max(x0, -1.0f), std::max(y0, -1.0f),
                            std::min(x1, pixel_width_ + 1.0f) - std::max(x0, -1.0f),
                            std::min(y1, pixel_height_ + 1.0f) - std::max(y0, -1.0f)};
        SDL_RenderFillRectF(renderer_, &dst);
        return true;
    }
    // Texture coordinates at the left, right, top and bottom edges.
    const float u_left = px[0].x <= px[1].x ? uvs[0].x : uvs[1].x;
    const float u_right = px[0].x <= px[1].x ? uvs[1].x : uvs[0].x;
    const float v_top = px[3].y <= px[0].y ? uvs[3].y : uvs[0].y;
    const float v_bottom = px[3].y <= px[0].y ? uvs[0].y : uvs[3].y;
    const float tw = float(texture->width()), th = float(texture->height());
    const int sx0 = int(std::lround(std::min(u_left, u_right) * tw));
    const int sy0 = int(std::lround(std::min(v_top, v_bottom) * th));
    const int sx1 = sx0 + int(std::lround(std::fabs(u_right - u_left) * tw));
    const int sy1 = sy0 + int(std::lround(std::fabs(v_bottom - v_top) * th));
    if (sx1 <= sx0 || sy1 <= sy0) return true;
    long long ax = 0, wx = 0, ay = 0, wy = 0;
    pixel_span(x0, x1, sx1 - sx0, ax, wx);
    pixel_span(y0, y1, sy1 - sy0, ay, wy);
    Span xs[3], ys[3];
    const int nx = clip_axis(ax, wx, sx0, sx1, u_left > u_right, int(pixel_width_), xs);
    const int ny = clip_axis(ay, wy, sy0, sy1, v_top > v_bottom, int(pixel_height_), ys);
    if (nx == 0 || ny == 0) return true;
    if (key_ != nullptr) {
        key_bounds(float(xs[0].dst0), float(ys[0].dst0), float(xs[nx - 1].dst1),
                   float(ys[ny - 1].dst1));
        // A copy cut at the target's edge is drawn in pieces that may not
        // cut again exactly at an area's edge.
        if (ax < 0 || ay < 0 || ax + wx > static_cast<long long>(pixel_width_) ||
            ay + wy > static_cast<long long>(pixel_height_))
            pieces_->back().exact = false;
        key_texture(texture, blend, color);
        key_->insert(key_->end(), {kKeyCopy, std::uint64_t(nx) << 8 | std::uint64_t(ny)});
        for (const Span* spans : {xs, ys}) {
            for (int i = 0; i < (spans == xs ? nx : ny); ++i) {
                key_->insert(key_->end(),
                             {std::uint64_t(spans[i].dst0), std::uint64_t(spans[i].dst1),
                              std::uint64_t(std::uint32_t(spans[i].src0)) << 32 |
                                  std::uint32_t(spans[i].src1),
                              std::uint64_t(spans[i].flip)});
            }
        }
        return true;
    }
    auto* tex = static_cast<SDL_Texture*>(texture_for_draw(*texture, blend, color, false));
    if (tex == nullptr) return true;
    const bool tinted = color.r != 255 || color.g != 255 || color.b != 255 || color.a != 255;
    auto prepare = [&](SDL_Texture* t, Color4B c) {
        if (SDL_SetTextureBlendMode(t, mode) != 0) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureColorMod(t, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(t, c.a);
    };
    for (int j = 0; j < ny; ++j) {
        for (int i = 0; i < nx; ++i) {
            const SDL_Rect src{xs[i].src0, ys[j].src0, xs[i].src1 - xs[i].src0,
                               ys[j].src1 - ys[j].src0};
            const SDL_Rect dst{int(xs[i].dst0), int(ys[j].dst0), int(xs[i].dst1 - xs[i].dst0),
                               int(ys[j].dst1 - ys[j].dst0)};
            int flip = SDL_FLIP_NONE;
            if (xs[i].flip) flip |= SDL_FLIP_HORIZONTAL;
            if (ys[j].flip) flip |= SDL_FLIP_VERTICAL;
            // Tinted, mirrored, or scaled and blended: stretched, mirrored and
            // tinted alone first, then copied unscaled.
            const bool scaled = src.w != dst.w || src.h != dst.h;
            if (tinted || flip != SDL_FLIP_NONE || (scaled && blend != BlendMode::None)) {
                if (auto* s = static_cast<SDL_Texture*>(
                        stretched_copy(tex, src, dst.w, dst.h, flip, color))) {
                    prepare(s, Color4B{255, 255, 255, 255});
                    const SDL_Rect piece{0, 0, dst.w, dst.h};
                    SDL_RenderCopy(renderer_, s, &piece, &dst);
                    continue;
                }
            }
            // Drawing an area again, an opaque scaled copy is scaled whole by
            // SDL first: SDL would cut it at the area's edge with other
            // roundings than a whole one.
            if (scaled && area_) {
                if (auto* s = static_cast<SDL_Texture*>(scaled_by_sdl(tex, src, dst.w, dst.h))) {
                    prepare(s, color);
                    const SDL_Rect piece{0, 0, dst.w, dst.h};
                    SDL_RenderCopy(renderer_, s, &piece, &dst);
                    continue;
                }
            }
            prepare(tex, color);
            SDL_RenderCopyEx(renderer_, tex, &src, &dst, 0.0, nullptr,
                             static_cast<SDL_RendererFlip>(flip));
        }
    }
    return true;
}

// A turned quad that is still a rectangle, drawn with SDL's rotated copy.
// False when it is sheared, or so large that SDL's temporary surfaces
// would outgrow the target: then it goes as triangles.
bool SdlRenderer::turned_copy(const Texture& texture, BlendMode blend, const Vec2 px[4],
                              const Vec2 uvs[4], Color4B color) {
    const Vec2 along_u{px[1].x - px[0].x, px[1].y - px[0].y};  // corner 0 -> 1
    const Vec2 along_v{px[0].x - px[3].x, px[0].y - px[3].y};  // corner 3 -> 0: down the texture
    const float w = std::hypot(along_u.x, along_u.y), h = std::hypot(along_v.x, along_v.y);
    if (w < 1.0f || h < 1.0f) return false;
    const float dot = (along_u.x * along_v.x + along_u.y * along_v.y) / (w * h);
    if (std::fabs(dot) > 1e-4f) return false;  // sheared: not a rotated copy
    const Bounds box = bounds_of(px);
    if (box.x1 - box.x0 > pixel_width_ || box.y1 - box.y0 > pixel_height_) return false;
    const float du = uvs[1].x - uvs[0].x, dv = uvs[0].y - uvs[3].y;
    if (du == 0.0f || dv == 0.0f) return true;
    // Screen directions of the texture's right and down.
    const Vec2 right{along_u.x * (du > 0 ? 1.0f : -1.0f) / w,
                     along_u.y * (du > 0 ? 1.0f : -1.0f) / w};
    const Vec2 down{along_v.x * (dv > 0 ? 1.0f : -1.0f) / h,
                    along_v.y * (dv > 0 ? 1.0f : -1.0f) / h};
    // SDL flips first, then turns clockwise about the centre; a mirror image
    // is a vertical flip turned the same way as the texture's right.
    const bool mirrored = right.x * down.y - right.y * down.x < 0;
    const double angle =
        std::atan2(double(right.y), double(right.x)) * 180.0 / 3.14159265358979323846;
    const float tw = float(texture.width()), th = float(texture.height());
    const SDL_Rect src{int(std::lround(std::min(uvs[0].x, uvs[1].x) * tw)),
                       int(std::lround(std::min(uvs[0].y, uvs[3].y) * th)),
                       int(std::lround(std::fabs(du) * tw)), int(std::lround(std::fabs(dv) * th))};
    if (src.w <= 0 || src.h <= 0) return true;
    // Whole pixels, placed so that SDL's turned picture lies where the
    // quad's triangles would be (its rotation rounds half a pixel down-right).
    const float cx = (px[0].x + px[2].x) * 0.5f, cy = (px[0].y + px[2].y) * 0.5f;
    const float rw = std::round(w), rh = std::round(h);
    const SDL_FRect dst{std::floor(cx - rw * 0.5f - 0.5f), std::floor(cy - rh * 0.5f - 0.5f), rw,
                        rh};
    if (key_ != nullptr) {
        const Bounds turned = bounds_of(px);
        key_bounds(turned.x0 - 2, turned.y0 - 2, turned.x1 + 2, turned.y1 + 2);
        // SDL turns (and scales) into a picture of its own that it then
        // places: cut at an area's edge it may round otherwise than whole.
        pieces_->back().exact = false;
        key_texture(&texture, blend, color);
        key_->insert(key_->end(),
                     {kKeyTurned, std::uint64_t(std::uint32_t(src.x)) << 32 | std::uint32_t(src.y),
                      std::uint64_t(std::uint32_t(src.w)) << 32 | std::uint32_t(src.h),
                      bits(dst.x) << 32 | bits(dst.y), bits(dst.w) << 32 | bits(dst.h), bits(angle),
                      std::uint64_t(mirrored)});
        return true;
    }
    flush();
    auto* tex = static_cast<SDL_Texture*>(texture_for_draw(texture, blend, color, false));
    if (tex == nullptr) return true;
    SDL_RenderCopyExF(renderer_, tex, &src, &dst, angle, nullptr,
                      mirrored ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE);
    return true;
}

void SdlRenderer::draw_textured_quad(const Texture& texture, const Rect& tex_rect, Size size,
                                     const Affine& to_world, Color4B color, BlendMode blend,
                                     bool flip_x, bool flip_y) {
    if (key_ != nullptr) key_piece();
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
    // An opaque image at full opacity covers what is below: no blending.
    if (blend == BlendMode::Blend && color.a == 255 && texture.opaque()) blend = BlendMode::None;
    push_quad(&texture, blend, corners, uvs, color);
}

void SdlRenderer::fill_quad(Size size, const Affine& to_world, Color4B color) {
    if (key_ != nullptr) key_piece();
    if (color.a == 0) return;
    const Vec2 corners[4] = {to_world.apply(Vec2{0, 0}), to_world.apply(Vec2{size.width, 0}),
                             to_world.apply(Vec2{size.width, size.height}),
                             to_world.apply(Vec2{0, size.height})};
    const Vec2 uvs[4] = {};
    push_quad(nullptr, color.a == 255 ? BlendMode::None : BlendMode::Blend, corners, uvs, color);
}

void SdlRenderer::draw_triangles(const Texture* texture, const Vertex* vertices, int vertex_count,
                                 const int* indices, int index_count, BlendMode blend) {
    if (key_ != nullptr) key_piece();
    if (vertices == nullptr || vertex_count <= 0 || indices == nullptr || index_count <= 0) return;
    if (key_ != nullptr) {
        key_texture(texture, blend, {255, 255, 255, 255});
        key_->push_back(kKeyTriangles);
        pieces_->back().exact = false;
        pieces_->back().whole_frame = true;
        for (int i = 0; i + 2 < index_count; i += 3) {
            const int a = indices[i], b = indices[i + 1], c = indices[i + 2];
            if (a < 0 || b < 0 || c < 0 || a >= vertex_count || b >= vertex_count ||
                c >= vertex_count) {
                continue;
            }
            for (int k : {a, b, c}) {
                const Vec2 p = to_pixel(vertices[k].position);
                key_bounds(p.x - 1, p.y - 1, p.x + 1, p.y + 1);
                key_->insert(key_->end(), {bits(p.x) << 32 | bits(p.y), packed(vertices[k].color),
                                           bits(vertices[k].uv.x) << 32 | bits(vertices[k].uv.y)});
            }
        }
        return;
    }
    begin_batch(texture, blend, false);
    const int base = int(vertices_.size());
    for (int i = 0; i < vertex_count; ++i) {
        const Vec2 p = to_pixel(vertices[i].position);
        vertices_.push_back(SDL_Vertex{SDL_FPoint{p.x, p.y}, to_sdl(vertices[i].color),
                                       SDL_FPoint{vertices[i].uv.x, vertices[i].uv.y}});
    }
    for (int i = 0; i + 2 < index_count; i += 3) {
        const int a = indices[i], b = indices[i + 1], c = indices[i + 2];
        if (a < 0 || b < 0 || c < 0 || a >= vertex_count || b >= vertex_count ||
            c >= vertex_count) {
            continue;
        }
        indices_.push_back(base + a);
        indices_.push_back(base + b);
        indices_.push_back(base + c);
    }
}

void SdlRenderer::key_texture(const Texture* texture, BlendMode blend, Color4B color) {
    key_->insert(key_->end(), {reinterpret_cast<std::uintptr_t>(texture),
                               texture != nullptr ? texture->version() : 0,
                               std::uint64_t(blend) << 32 | packed(color)});
}

void SdlRenderer::key_piece() {
    if (!pieces_->empty()) pieces_->back().end = key_->size();
    pieces_->push_back({key_->size(), Rect{}, true, false});
}

void SdlRenderer::key_bounds(float x0, float y0, float x1, float y1) {
    x0 = std::max(x0, 0.0f);
    y0 = std::max(y0, 0.0f);
    x1 = std::min(x1, pixel_width_);
    y1 = std::min(y1, pixel_height_);
    if (!(x1 > x0 && y1 > y0)) return;
    Rect& b = pieces_->back().bounds;
    if (b.size.width <= 0 || b.size.height <= 0) {
        b = Rect{x0, y0, x1 - x0, y1 - y0};
        return;
    }
    const float bx1 = std::max(b.origin.x + b.size.width, x1);
    const float by1 = std::max(b.origin.y + b.size.height, y1);
    b.origin.x = std::min(b.origin.x, x0);
    b.origin.y = std::min(b.origin.y, y0);
    b.size.width = bx1 - b.origin.x;
    b.size.height = by1 - b.origin.y;
}

bool SdlRenderer::picture_key(const DrawList& list, PictureKey& key) {
    key.words.clear();
    key.pieces.clear();
    key.keeps_pixels = !state_->accelerated;
    key.words.insert(key.words.end(), {bits(pixel_width_) << 32 | bits(pixel_height_),
                                       bits(design_.width) << 32 | bits(design_.height),
                                       std::uint64_t(state_->accelerated)});
    key_ = &key.words;
    pieces_ = &key.pieces;
    list.replay(*this);
    if (!key.pieces.empty()) key.pieces.back().end = key.words.size();
    key_ = nullptr;
    pieces_ = nullptr;
    return true;
}

}  // namespace engine
