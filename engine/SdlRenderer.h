#pragma once
// The Renderer over an SDL_Renderer: maps the design space (y up) onto the
// target's pixels with the exact-fit policy and batches quads that share a
// texture, blend mode and filter into one SDL_RenderGeometry call.
//
// On the software renderer, upright quads go straight to SDL's blitter
// instead (SDL 2.26's software geometry path rasterises them as triangles,
// ten times slower), cut to the target first: SDL scales a copy that leaves
// the target into a temporary surface of its whole size. Turned quads that
// stay rectangles go through SDL's rotated copy, five times faster than
// triangles. Opaque images are copied without blending.
//
// On an accelerated renderer, draws shown at one texel a pixel sample the
// nearest texel; scaled or turned ones filter linearly.

#include <memory>
#include <optional>
#include <vector>

#include "engine/Renderer.h"

struct SDL_Rect;
struct SDL_Renderer;
struct SDL_Vertex;

namespace engine {

class SdlRenderer : public Renderer {
public:
    /// Draws through `renderer` (not owned; it must outlive this object or
    /// be released with it). `design` is the design size mapped onto the
    /// renderer's output (until set_mapping says otherwise).
    SdlRenderer(SDL_Renderer* renderer, Size design);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    void draw_textured_quad(const Texture& texture, const Rect& tex_rect, Size size,
                            const Affine& to_world, Color4B color, BlendMode blend, bool flip_x,
                            bool flip_y) override;
    void fill_quad(Size size, const Affine& to_world, Color4B color) override;
    void draw_triangles(const Texture* texture, const Vertex* vertices, int vertex_count,
                        const int* indices, int index_count, BlendMode blend) override;
    /// Batches (runs of one texture and blend mode) since the frame began.
    int draw_calls() const override { return draw_calls_; }
    void prepare(const Texture& texture) override { sdl_texture_for(texture); }
    /// The SDL calls `list` would make (textures and versions, source and
    /// target rectangles in whole pixels, turns, pixel vertices, colours,
    /// blend modes), made into numbers instead of drawn; the mapping is the
    /// one of the last frame begun.
    bool picture_key(const DrawList& list, PictureKey& key) override;
    /// Software targets only (an accelerated one's back buffer is not kept).
    bool redraw_area(const Rect* area) override;
    /// Starts a frame that keeps the target's pixels (see View::begin_partial_frame).
    void begin_partial_frame();
    /// Through a target texture of the SDL renderer, where it has them: the
    /// textures it uploaded already serve as they are. In the browser on
    /// WebGL 2 the GPU copies the pixels into a buffer of their own, taken
    /// once its fence says they are there.
    bool draw_offscreen(int width, int height, const std::function<void(Renderer&)>& draw,
                        std::uint8_t* pixels, std::shared_ptr<PendingPixels>* later) override;

    /// Starts a frame: clears the target to `clear` and zeroes the counter.
    void begin_frame(Color4B clear = {0, 0, 0, 255});
    /// Sends the pending batch to SDL.
    void flush();

    /// The design size and the pixel size it is mapped onto.
    void set_mapping(Size design, int pixel_width, int pixel_height);
    Size design_size() const { return design_; }
    SDL_Renderer* sdl() const { return renderer_; }

    /// The SDL texture for `texture` on this renderer, uploaded on first use
    /// and again whenever the texture's version changes (the texture may
    /// then drop its decoded pixels). Null on failure.
    void* sdl_texture_for(const Texture& texture);

    /// Internal: what uploaded textures refer back to.
    struct State;

private:
    void push_quad(const Texture* texture, BlendMode blend, const Vec2 corners[4],
                   const Vec2 uvs[4], Color4B color);
    Vec2 to_pixel(Vec2 design_point) const {
        return {design_point.x * scale_x_, pixel_height_ - design_point.y * scale_y_};
    }

    SDL_Renderer* renderer_;
    std::shared_ptr<State> state_;
    Size design_;
    float pixel_width_ = 0.0f;
    float pixel_height_ = 0.0f;
    float scale_x_ = 1.0f;
    float scale_y_ = 1.0f;
    int draw_calls_ = 0;

    void begin_batch(const Texture* texture, BlendMode blend, bool nearest);
    bool copy_quad(const Texture* texture, BlendMode blend, const Vec2 px[4], const Vec2 uvs[4],
                   Color4B color);
    bool turned_copy(const Texture& texture, BlendMode blend, const Vec2 px[4], const Vec2 uvs[4],
                     Color4B color);
    void* texture_for_draw(const Texture& texture, BlendMode blend, Color4B color, bool nearest);
    /// `src` of the SDL texture `source` stretched to w x h and tinted, in a
    /// texture of its own (made again only when any of them changes).
    void* stretched_copy(void* source, const SDL_Rect& src, int w, int h, int flip, Color4B tint);
    /// `src` of `source` scaled to w x h by SDL itself, in a texture of its own.
    void* scaled_by_sdl(void* source, const SDL_Rect& src, int w, int h);

    /// While set, what would be drawn is appended here instead (no SDL
    /// call, no upload).
    std::vector<std::uint64_t>* key_ = nullptr;
    std::vector<PictureKey::Piece>* pieces_ = nullptr;
    /// The area being drawn again (see redraw_area), in target pixels.
    struct Area {
        int x, y, w, h;
    };
    std::optional<Area> area_;
    void key_texture(const Texture* texture, BlendMode blend, Color4B color);
    void key_piece();
    /// Widens the current piece's bounds by the pixels [x0, x1) x [y0, y1).
    void key_bounds(float x0, float y0, float x1, float y1);
    void start_frame();

    const Texture* batch_texture_ = nullptr;
    BlendMode batch_blend_ = BlendMode::Blend;
    bool batch_nearest_ = false;
    bool batch_open_ = false;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
};

}  // namespace engine
