/*
 * Builds a short label of what is open over the running scene, looking only at the scene's first
 * child and that child's direct children. A candidate is recognised by its C++ type and then
 * tested for being open, because the object can exist while closed. The photo popup comes first in
 * the label, the others follow in child order.
 */
#include "platform/desktop/ScreenOverlays.h"

#include "engine/Director.h"
#include "engine/Layer.h"
#include "scenes/front/LanguageSelection.h"
#include "scenes/front/SettingsPanel.h"
#include "scenes/photo/photo_view_playarea.h"

namespace desktop {

namespace {

// A closed language popup is moved far out of sight, not removed.
bool on_screen(const engine::Node& node) {
    // The comparisons are strict, so a box that only touches a window edge counts as out of sight.
    const engine::Rect box = node.bounding_box();
    const engine::Size win = engine::Director::instance().win_size();
    return node.is_visible() && box.origin.x < win.width && box.origin.y < win.height &&
           box.origin.x + box.size.width > 0 && box.origin.y + box.size.height > 0;
}

void add(std::string& out, const char* name) {
    // Two open settings panels still give one "settings panel".
    if (out.find(name) != std::string::npos) return;
    if (!out.empty()) out += " + ";
    out += name;
}

}  // namespace

std::string open_overlays(const engine::Scene& scene) {
    std::string out;
    if (scene.children().empty()) return out;
    const engine::Node& screen = *scene.children().front();
    if (const auto* photo = dynamic_cast<const photo_view_playarea*>(&screen);
        photo != nullptr && photo->popup_showing) {
        add(out, "photo popup");
    }
    for (const auto& child : screen.children()) {
        if (const auto* popup = dynamic_cast<const LanguageSelection*>(child.get());
            popup != nullptr && on_screen(*popup)) {
            add(out, "language popup");
        } else if (const auto* panel = dynamic_cast<const lumetta::SettingsPanelBase*>(child.get());
                   panel != nullptr && panel->panel_open && panel->is_visible()) {
            add(out, "settings panel");
        }
    }
    return out;
}

}  // namespace desktop
