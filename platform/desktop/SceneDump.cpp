/*
 * Writes the node tree as nested JSON objects by walking it depth first, one recursive call a
 * child, all into a single Writer that the public function empties at the end.
 */
#include "platform/desktop/SceneDump.h"

#include "engine/Json.h"
#include "engine/Node.h"
#include "engine/Sprite.h"

namespace desktop {

namespace {

void pair(engine::json::Writer& w, std::string_view name, float a, float b) {
    w.key(name).begin_array().value(a).value(b).end_array();
}

void dump(const engine::Node& n, engine::json::Writer& w, int depth) {
    w.begin_object().field("kind", n.kind());
    const std::string cls = n.class_name();
    // The class is left out when it would add nothing: empty, the same as the kind, or a name
    // starting with "engine::".
    if (!cls.empty() && cls != n.kind() && cls.rfind("engine::", 0) != 0) w.field("class", cls);
    if (const auto* sprite = dynamic_cast<const engine::Sprite*>(&n))
        w.field("image", sprite->texture_file());
    if (!n.name().empty()) w.field("name", n.name());
    pair(w, "position", n.position_x(), n.position_y());
    pair(w, "anchor", n.anchor_point().x, n.anchor_point().y);
    pair(w, "content_size", n.content_size().width, n.content_size().height);
    pair(w, "scale", n.scale_x(), n.scale_y());
    w.field("rotation", n.rotation());
    w.field("opacity", int(n.opacity()));
    w.field("visible", n.is_visible());
    w.field("z", n.local_z_order());
    w.field("tag", n.tag());
    w.key("children").begin_array();
    const auto children = n.children_in_draw_order();
    for (const engine::Node* child : children) {
        w.newline((depth + 1) * 2);
        dump(*child, w, depth + 1);
    }
    // The closing bracket gets its own line only after children, so a leaf keeps "children" and
    // its brackets together.
    if (!children.empty()) w.newline(depth * 2);
    w.end_array().end_object();
}

}  // namespace

std::string dump_scene_json(const engine::Node& root) {
    engine::json::Writer w;
    dump(root, w, 0);
    return w.take() + "\n";
}

}  // namespace desktop
