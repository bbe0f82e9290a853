#include "engine/View.h"

#include "engine/HeadlessView.h"

namespace engine {

namespace {
View::Factory& factory_slot() {
    static View::Factory f;
    return f;
}
}  // namespace

std::unique_ptr<View> View::create(const std::string& name) {
    if (const auto& f = factory_slot()) return f(name);
    return HeadlessView::create(name, 768, 1024);
}

void View::set_factory(Factory f) { factory_slot() = std::move(f); }

void View::set_design_resolution(float width, float height, ResolutionPolicy) {
    if (width > 0 && height > 0) design_ = {width, height};
}

Vec2 View::to_design(Vec2 window_pixel) const {
    const Size frame = frame_size();
    if (frame.width <= 0 || frame.height <= 0) return window_pixel;
    return {window_pixel.x * design_.width / frame.width,
            (frame.height - window_pixel.y) * design_.height / frame.height};
}

Vec2 View::to_window(Vec2 design_point) const {
    const Size frame = frame_size();
    if (design_.width <= 0 || design_.height <= 0) return design_point;
    return {design_point.x * frame.width / design_.width,
            frame.height - design_point.y * frame.height / design_.height};
}

}  // namespace engine
