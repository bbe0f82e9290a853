#include "platform/desktop/SceneDump.h"

#include <cmath>
#include <cstdio>

#include "engine/Node.h"
#include "engine/Sprite.h"

namespace desktop {

std::string json_string(const std::string& s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += char(c);
                }
        }
    }
    return out + "\"";
}

namespace {

std::string num(float v) {
    if (!std::isfinite(v)) return "null";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6g", double(v));
    return buf;
}

std::string pair(float a, float b) { return "[" + num(a) + "," + num(b) + "]"; }

void dump(const engine::Node& n, std::string& out, int depth) {
    const std::string pad(std::size_t(depth) * 2, ' ');
    out += pad + "{\"kind\":" + json_string(std::string(n.kind()));
    const std::string cls = n.class_name();
    if (!cls.empty() && cls != n.kind() && cls.rfind("engine::", 0) != 0) {
        out += ",\"class\":" + json_string(cls);
    }
    if (const auto* sprite = dynamic_cast<const engine::Sprite*>(&n)) {
        out += ",\"image\":" + json_string(sprite->texture_file());
    }
    if (!n.name().empty()) out += ",\"name\":" + json_string(n.name());
    out += ",\"position\":" + pair(n.position_x(), n.position_y());
    out += ",\"anchor\":" + pair(n.anchor_point().x, n.anchor_point().y);
    out += ",\"content_size\":" + pair(n.content_size().width, n.content_size().height);
    out += ",\"scale\":" + pair(n.scale_x(), n.scale_y());
    out += ",\"rotation\":" + num(n.rotation());
    out += ",\"opacity\":" + std::to_string(int(n.opacity()));
    out += std::string(",\"visible\":") + (n.is_visible() ? "true" : "false");
    out += ",\"z\":" + std::to_string(n.local_z_order());
    out += ",\"tag\":" + std::to_string(n.tag());
    const auto children = n.children_in_draw_order();
    if (children.empty()) {
        out += ",\"children\":[]}";
        return;
    }
    out += ",\"children\":[\n";
    for (std::size_t i = 0; i < children.size(); ++i) {
        dump(*children[i], out, depth + 1);
        out += i + 1 < children.size() ? ",\n" : "\n";
    }
    out += pad + "]}";
}

}  // namespace

std::string dump_scene_json(const engine::Node& root) {
    std::string out;
    dump(root, out, 0);
    out += "\n";
    return out;
}

}  // namespace desktop
