#pragma once
// What the host activity's services mean on the desktop: the exit dialog
// asks whether to quit, the photo shares say where the picture was saved,
// the rest only log. Headless and scripted runs never block.

namespace lumetta {

/// Installs the desktop host backend. `interactive` false (headless or
/// scripted runs): the exit dialog answers "stay" and nothing pops up.
void install_desktop_host(bool interactive);

}  // namespace lumetta
