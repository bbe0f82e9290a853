/*
 * Makes views through a replaceable factory and maps points between window pixels and design
 * space. Both conversions start from viewport(), so they follow a view that overrides it. They
 * scale x and y separately and flip y, since window pixels count down from the top and design
 * points up from the bottom.
 */
#include "engine/View.h"

#include "engine/Log.h"

namespace engine {

namespace {
View::Factory& factory_slot() {
    static View::Factory f;
    return f;
}
}  // namespace

std::unique_ptr<View> View::create(const std::string& name) {
    if (const auto& f = factory_slot()) return f(name);
    log::error("view '%s': no view factory installed (the platform installs one at start-up)",
               name.c_str());
    return nullptr;
}

void View::set_factory(Factory f) { factory_slot() = std::move(f); }

void View::set_design_resolution(float width, float height, ResolutionPolicy) {
    if (width > 0 && height > 0) design_ = {width, height};
}

Rect View::viewport() const {
    const Size frame = frame_size();
    return {0.0f, 0.0f, frame.width, frame.height};
}

bool View::in_viewport(Vec2 p) const {
    const Rect vp = viewport();
    // The far edges are excluded: in a viewport 800 wide from 0, x = 800 is outside.
    return p.x >= vp.origin.x && p.y >= vp.origin.y && p.x < vp.origin.x + vp.size.width &&
           p.y < vp.origin.y + vp.size.height;
}

Vec2 View::to_design(Vec2 window_pixel) const {
    const Rect vp = viewport();
    if (vp.size.width <= 0 || vp.size.height <= 0) return window_pixel;
    const Size design = design_size();
    // For an 800x600 viewport at (0, 0) and a 400x300 design, pixel (200, 150) gives x = 200 * 400
    // / 800 = 100 and y = (600 - 150) * 300 / 600 = 225.
    return {(window_pixel.x - vp.origin.x) * design.width / vp.size.width,
            (vp.origin.y + vp.size.height - window_pixel.y) * design.height / vp.size.height};
}

Vec2 View::to_window(Vec2 design_point) const {
    const Rect vp = viewport();
    const Size design = design_size();
    if (design.width <= 0 || design.height <= 0) return design_point;
    return {vp.origin.x + design_point.x * vp.size.width / design.width,
            vp.origin.y + vp.size.height - design_point.y * vp.size.height / design.height};
}

}  // namespace engine
