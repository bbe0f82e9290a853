#pragma once
// Names what is open over the running screen, for the frame figures: the
// language popup, a settings panel slid out, the photo view's popup.

#include <string>

namespace engine {
class Scene;
}

namespace desktop {

/// "language popup", "settings panel", "photo popup" (joined with " + " when
/// several are open), or "" when the screen shows nothing over itself.
std::string open_overlays(const engine::Scene& scene);

}  // namespace desktop
