#pragma once
// What nodes draw through. The SDL implementation batches quads that share a
// texture and blend mode into few SDL_RenderGeometry calls.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/Geometry.h"
#include "engine/Image.h"

namespace engine {

class DrawList;
class Texture;

/// What a list of drawing commands makes a renderer draw, after its own
/// rounding, as numbers: two keys with equal words draw the same pixels.
/// Each command of the list has its piece: where its words end and the
/// pixels of the target it can touch (empty when it draws nothing).
struct PictureKey {
    struct Piece {
        std::size_t end = 0;
        Rect bounds;
        /// Drawn cut to an area, it gives the same pixels there as drawn
        /// whole (else an area that meets it grows to take it whole).
        bool exact = true;
        /// A change to it is drawn with the whole frame (SDL's triangles
        /// do not keep to a clip rectangle exactly enough).
        bool whole_frame = false;
    };
    std::vector<std::uint64_t> words;
    std::vector<Piece> pieces;
    /// The target keeps its pixels from one frame to the next, so that a
    /// frame may redraw only the areas that changed.
    bool keeps_pixels = false;
};

/// The pixels of an off-screen draw on their way back from the GPU.
class PendingPixels {
public:
    virtual ~PendingPixels() = default;
    /// True once the pixels are here, or never will be (the graphics context
    /// went first); with `wait`, waits for the GPU. The main thread's alone.
    virtual bool arrived(bool wait) = 0;
    /// The pixels once arrived, top row first (empty when they never came).
    virtual const Image& pixels() const = 0;
};

enum class BlendMode { None, Blend, Add, Multiply, Premultiplied };

struct Vertex {
    Vec2 position;  // design space, y up
    Color4B color;
    Vec2 uv;  // 0..1, v = 0 at the top row of the image
};

class Renderer {
public:
    virtual ~Renderer() = default;

    /// Quad of `size` in node space (origin bottom-left), mapped to design
    /// space by `to_world`, showing `tex_rect` (texture pixels, origin
    /// top-left) of `texture`, modulated by `color` (alpha = opacity).
    virtual void draw_textured_quad(const Texture& texture, const Rect& tex_rect, Size size,
                                    const Affine& to_world, Color4B color, BlendMode blend,
                                    bool flip_x, bool flip_y) = 0;
    /// Untextured filled quad.
    virtual void fill_quad(Size size, const Affine& to_world, Color4B color) = 0;
    /// Textured triangles (particles); `texture` may be null for plain colour.
    virtual void draw_triangles(const Texture* texture, const Vertex* vertices, int vertex_count,
                                const int* indices, int index_count, BlendMode blend) = 0;
    /// Draw calls issued since the frame began (for batching checks).
    virtual int draw_calls() const = 0;
    /// Uploads `texture` now, ahead of its first draw (images decoded ahead
    /// of a scene switch). Renderers without uploads ignore it.
    virtual void prepare(const Texture& texture) { (void)texture; }
    /// What `list` would make this renderer draw, after its own rounding
    /// (whole pixels, cut pieces), as numbers into `key`: two lists with
    /// equal keys draw the same pixels. False when the renderer has no such
    /// key (then only equal lists are known to draw the same).
    virtual bool picture_key(const DrawList& list, PictureKey& key) {
        (void)list;
        (void)key;
        return false;
    }
    /// Limits what follows to `area` (target pixels, origin top-left),
    /// cleared first as a new frame is; null: the whole target again. False
    /// when the renderer cannot (then frames are drawn whole).
    virtual bool redraw_area(const Rect* area) {
        (void)area;
        return false;
    }
    /// Runs `draw` into an off-screen RGBA target of `width` x `height`
    /// pixels (a design space of that size, cleared to transparent) and reads
    /// it back into `pixels` (width * height * 4 bytes, top row first); the
    /// next frame maps the view again. Given `later`, a renderer that can
    /// read back without the frame waiting for the GPU (the browser's WebGL
    /// 2) may leave `pixels` alone and hand the pixels over there, frames
    /// later. False when this renderer cannot (the caller then draws some
    /// other way).
    virtual bool draw_offscreen(int width, int height, const std::function<void(Renderer&)>& draw,
                                std::uint8_t* pixels, std::shared_ptr<PendingPixels>* later) {
        (void)width, (void)height, (void)draw, (void)pixels, (void)later;
        return false;
    }
};

}  // namespace engine
