#pragma once
// The application object: configures the view, the clock and the audio at
// launch, records the first run and shows the loading screen. Background and
// foreground only stop and start the frame loop.

#include "engine/Application.h"

namespace lumetta {

class AppDelegate : public engine::Application {
public:
    AppDelegate();
    ~AppDelegate() override;

    engine::SurfaceAttributes surface_attributes() const override;
    bool did_finish_launching() override;
    void did_enter_background() override;
    void will_enter_foreground() override;

    static constexpr const char* kViewName = "lumetta_glowup";
    static constexpr const char* kMusic = "egypt.mp3";
};

}  // namespace lumetta
