/*
 * Records the drawing calls of a frame as commands, compares two such recordings and plays one
 * back into a real renderer. Quads and fills fit in a command; triangles add their vertices and
 * indices to two shared arrays, and the command keeps where its run starts and how long it is.
 * clear() empties all three together, so no offset outlives the data it points to.
 */
#include "engine/DrawList.h"

#include "engine/Texture.h"

namespace engine {

namespace {
// Exact, with no tolerance: the smallest movement has to count as a change.
bool same(const Affine& a, const Affine& b) {
    return a.a == b.a && a.b == b.b && a.c == b.c && a.d == b.d && a.tx == b.tx && a.ty == b.ty;
}
bool same(const Vertex& a, const Vertex& b) {
    return a.position == b.position && a.color == b.color && a.uv == b.uv;
}
}  // namespace

bool DrawList::Command::operator==(const Command& o) const {
    // first_vertex and first_index are left out: runs are appended back to back, so lists whose
    // counts agree command by command have equal offsets too. The texture is compared by address
    // and version and not dereferenced, as it may be gone.
    return kind == o.kind && blend == o.blend && flip_x == o.flip_x && flip_y == o.flip_y &&
           color == o.color && texture == o.texture && version == o.version &&
           tex_rect == o.tex_rect && size == o.size && same(to_world, o.to_world) &&
           vertex_count == o.vertex_count && index_count == o.index_count;
}

void DrawList::clear() {
    commands_.clear();
    vertices_.clear();
    indices_.clear();
}

void DrawList::draw_textured_quad(const Texture& texture, const Rect& tex_rect, Size size,
                                  const Affine& to_world, Color4B color, BlendMode blend,
                                  bool flip_x, bool flip_y) {
    Command c;
    c.kind = Kind::Quad;
    c.texture = &texture;
    c.version = texture.version();
    c.tex_rect = tex_rect;
    c.size = size;
    c.to_world = to_world;
    c.color = color;
    c.blend = blend;
    c.flip_x = flip_x;
    c.flip_y = flip_y;
    commands_.push_back(c);
}

void DrawList::fill_quad(Size size, const Affine& to_world, Color4B color) {
    Command c;
    c.kind = Kind::Fill;
    c.size = size;
    c.to_world = to_world;
    c.color = color;
    commands_.push_back(c);
}

void DrawList::draw_triangles(const Texture* texture, const Vertex* vertices, int vertex_count,
                              const int* indices, int index_count, BlendMode blend) {
    if (vertices == nullptr || vertex_count <= 0 || indices == nullptr || index_count <= 0) return;
    Command c;
    c.kind = Kind::Triangles;
    c.texture = texture;
    c.version = texture != nullptr ? texture->version() : 0;
    c.blend = blend;
    // Taken before the insert, so it is the start of this run. After a first run of 4 vertices the
    // next has first_vertex 4, and its index 0 means vertices_[4]: indices are stored as given,
    // and replay() passes a pointer already moved to the run.
    c.first_vertex = std::uint32_t(vertices_.size());
    c.vertex_count = std::uint32_t(vertex_count);
    c.first_index = std::uint32_t(indices_.size());
    c.index_count = std::uint32_t(index_count);
    vertices_.insert(vertices_.end(), vertices, vertices + vertex_count);
    indices_.insert(indices_.end(), indices, indices + index_count);
    commands_.push_back(c);
}

void DrawList::replay(Renderer& target) const {
    replay(target, [](std::size_t) { return true; });
}

// The target must not be this list, as recording into it would grow commands_ while c refers to an
// element.
void DrawList::replay(Renderer& target, const std::function<bool(std::size_t)>& which) const {
    for (std::size_t i = 0; i < commands_.size(); ++i) {
        if (!which(i)) continue;
        const Command& c = commands_[i];
        switch (c.kind) {
            case Kind::Quad:
                target.draw_textured_quad(*c.texture, c.tex_rect, c.size, c.to_world, c.color,
                                          c.blend, c.flip_x, c.flip_y);
                break;
            case Kind::Fill:
                target.fill_quad(c.size, c.to_world, c.color);
                break;
            case Kind::Triangles:
                target.draw_triangles(c.texture, vertices_.data() + c.first_vertex,
                                      int(c.vertex_count), indices_.data() + c.first_index,
                                      int(c.index_count), c.blend);
                break;
        }
    }
}

bool DrawList::operator==(const DrawList& other) const {
    // Sizes are settled first, so the loops below can index both lists.
    if (commands_.size() != other.commands_.size() || vertices_.size() != other.vertices_.size() ||
        indices_ != other.indices_) {
        return false;
    }
    for (std::size_t i = 0; i < commands_.size(); ++i) {
        if (!(commands_[i] == other.commands_[i])) return false;
    }
    for (std::size_t i = 0; i < vertices_.size(); ++i) {
        if (!same(vertices_[i], other.vertices_[i])) return false;
    }
    return true;
}

}  // namespace engine
