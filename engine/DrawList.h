#pragma once
// A frame's drawing as a list: what the scene asks of a renderer (each
// textured quad with its texture, its version, its rectangle, size,
// placement, colour, blend mode and mirroring; each plain quad; each run of
// triangles with its vertices), kept instead of drawn. Two lists that are
// equal draw the same picture, so a frame whose list equals the one on
// screen need not be drawn again; replay() draws a list into a real renderer.
//
// Textures are named by pointer and version: versions are never reused, so
// a kept list cannot mistake a new texture for an old one at the same place
// in memory. A kept list is only compared, never replayed: its textures may
// be gone.

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/Renderer.h"

namespace engine {

class DrawList : public Renderer {
public:
    void draw_textured_quad(const Texture& texture, const Rect& tex_rect, Size size,
                            const Affine& to_world, Color4B color, BlendMode blend, bool flip_x,
                            bool flip_y) override;
    void fill_quad(Size size, const Affine& to_world, Color4B color) override;
    void draw_triangles(const Texture* texture, const Vertex* vertices, int vertex_count,
                        const int* indices, int index_count, BlendMode blend) override;
    /// Nothing is drawn here: the renderer it is replayed into counts.
    int draw_calls() const override { return 0; }

    void clear();
    bool empty() const { return commands_.empty(); }
    std::size_t size() const { return commands_.size(); }
    /// Draws the list into `target`, in order. The textures it names must
    /// still be alive (replay the list of the frame being drawn).
    void replay(Renderer& target) const;
    /// Only the commands whose index `which` accepts.
    void replay(Renderer& target, const std::function<bool(std::size_t)>& which) const;
    /// The same drawing, command for command.
    bool operator==(const DrawList& other) const;

private:
    enum class Kind : std::uint8_t { Quad, Fill, Triangles };
    struct Command {
        Kind kind = Kind::Quad;
        BlendMode blend = BlendMode::Blend;
        bool flip_x = false, flip_y = false;
        Color4B color;
        const Texture* texture = nullptr;
        std::uint64_t version = 0;
        Rect tex_rect;
        Size size;
        Affine to_world;
        // Triangles: their run in vertices_ and indices_.
        std::uint32_t first_vertex = 0, vertex_count = 0, first_index = 0, index_count = 0;
        bool operator==(const Command& o) const;
    };
    std::vector<Command> commands_;
    std::vector<Vertex> vertices_;
    std::vector<int> indices_;
};

}  // namespace engine
