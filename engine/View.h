#pragma once
// The rendering view: a window or a headless off-screen surface, with the
// design resolution mapped on its viewport (exact fit: x and y stretched
// independently). The viewport is the whole frame unless the view keeps a
// shape of its own (the desktop window letterboxes).

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Geometry.h"

namespace engine {

class Renderer;
struct Image;

enum class ResolutionPolicy { ExactFit };

class View {
public:
    /// Creates a view through the installed factory (each platform installs
    /// one at start-up: a window, a canvas or a headless surface); null, with
    /// an error logged, when none is installed.
    static std::unique_ptr<View> create(const std::string& name);
    using Factory = std::function<std::unique_ptr<View>(const std::string& name)>;
    static void set_factory(Factory f);

    virtual ~View() = default;
    const std::string& name() const { return name_; }

    void set_design_resolution(float width, float height, ResolutionPolicy policy);
    /// The design size set; the frame's own pixel size until then.
    Size design_size() const { return has_design_resolution() ? design_ : frame_size(); }
    bool has_design_resolution() const { return design_.width > 0 && design_.height > 0; }
    /// Pixel size of the surface / window.
    virtual Size frame_size() const = 0;
    /// The pixel rectangle of the frame (origin top-left) the design space is
    /// mapped onto; the whole frame by default.
    virtual Rect viewport() const;
    /// Whether a window pixel lies inside the viewport (not in a bar).
    bool in_viewport(Vec2 window_pixel) const;
    /// Window pixel (origin top-left) -> design point (origin bottom-left).
    Vec2 to_design(Vec2 window_pixel) const;
    /// Design point -> window pixel.
    Vec2 to_window(Vec2 design_point) const;

    virtual Renderer* renderer() = 0;
    virtual void begin_frame() = 0;
    /// Presents the frame (windowed) or keeps it (headless). A view told to
    /// hold its frames back (set_present_on_call) only finishes drawing here
    /// and shows the frame at present().
    virtual void end_frame() = 0;
    /// Shows the frame end_frame() held back, if any (the window presents on
    /// the beat, not when drawing happens to end). Views that present in
    /// end_frame() have nothing to do here.
    virtual void present() {}
    /// Starts a frame that redraws only `areas` of the last one (whole
    /// pixels of the viewport; the renderer's redraw_area() then takes them
    /// one by one): a view may show only those at end_frame(). False when
    /// this view cannot keep the rest (then frames are drawn whole).
    virtual bool begin_partial_frame(const std::vector<Rect>& /*areas*/) { return false; }
    /// The last presented frame, upright, at the surface's pixel size.
    virtual Image read_frame() = 0;

protected:
    explicit View(std::string name) : name_(std::move(name)) {}
    std::string name_;
    Size design_;  // unset (empty) until set_design_resolution
};

}  // namespace engine
