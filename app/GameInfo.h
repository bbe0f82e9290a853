#pragma once
// What the game tells the engine about itself at start-up: its names and
// its design space. The engine knows no game; these are the only places the
// game's names and its 768 x 1024 design size are written.

#include "engine/AppIdentity.h"
#include "engine/Geometry.h"

namespace lumetta {

/// The design space every screen is laid out in: portrait, 768 x 1024 design
/// points, origin at the bottom-left.
inline constexpr engine::Size kDesignSize{768.0f, 1024.0f};

/// The game's names: "lumetta" (log prefix, settings header, data folder's
/// organisation, LUMETTA_* environment variables) and "lumetta-glowup" (its
/// data folder).
engine::AppIdentity game_identity();

/// Hands the game's names and design size to the engine; the first thing
/// every platform's entry point (and every test harness) does.
void introduce_to_engine();

}  // namespace lumetta
