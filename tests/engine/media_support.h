#pragma once
// Small helpers shared by the media tests: images made in memory and a
// renderer that records what it is asked to draw.

#include <string>
#include <vector>

#include "engine/Renderer.h"
#include "engine/Texture.h"

namespace media_test {

inline engine::Image solid(int w, int h, engine::Color4B c) {
    engine::Image img;
    img.width = w;
    img.height = h;
    img.pixels.resize(std::size_t(w) * std::size_t(h) * 4);
    for (std::size_t i = 0; i < img.pixels.size(); i += 4) {
        img.pixels[i] = c.r;
        img.pixels[i + 1] = c.g;
        img.pixels[i + 2] = c.b;
        img.pixels[i + 3] = c.a;
    }
    return img;
}

/// Pixel of a frame at a design point (origin bottom-left) for a frame
/// that shows the 768 x 1024 design space.
inline engine::Color4B at_design(const engine::Image& frame, float x, float y) {
    const int px = int(x * float(frame.width) / 768.0f);
    const int py = int((1024.0f - y) * float(frame.height) / 1024.0f);
    return frame.pixel(std::min(px, frame.width - 1), std::min(py, frame.height - 1));
}

class RecordingRenderer : public engine::Renderer {
public:
    struct Batch {
        const engine::Texture* texture;
        std::vector<engine::Vertex> vertices;
        std::vector<int> indices;
        engine::BlendMode blend;
    };
    std::vector<Batch> batches;
    int quads = 0;

    void draw_textured_quad(const engine::Texture&, const engine::Rect&, engine::Size,
                            const engine::Affine&, engine::Color4B, engine::BlendMode, bool,
                            bool) override {
        ++quads;
    }
    void fill_quad(engine::Size, const engine::Affine&, engine::Color4B) override { ++quads; }
    void draw_triangles(const engine::Texture* texture, const engine::Vertex* v, int vn,
                        const int* idx, int in, engine::BlendMode blend) override {
        batches.push_back({texture, std::vector<engine::Vertex>(v, v + vn),
                           std::vector<int>(idx, idx + in), blend});
    }
    int draw_calls() const override { return int(batches.size()) + quads; }
};

}  // namespace media_test
