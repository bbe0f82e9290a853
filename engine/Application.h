#pragma once
// The application object the platform drives: launch finished, entered
// background, will enter foreground.

namespace engine {

struct SurfaceAttributes {
    int red = 8, green = 8, blue = 8, alpha = 8, depth = 24, stencil = 8;
};

class Application {
public:
    virtual ~Application() = default;
    virtual SurfaceAttributes surface_attributes() const { return {}; }
    virtual bool did_finish_launching() = 0;
    virtual void did_enter_background() = 0;
    virtual void will_enter_foreground() = 0;
};

}  // namespace engine
