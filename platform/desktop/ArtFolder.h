#pragma once
// Finding the art pack and telling at once when a folder holds none.

#include <string>

namespace desktop {

/// The pack the player plays with when neither --assets nor LUMETTA_ASSETS
/// names one, found from the executable's own folder `exe_dir`: the
/// installed layout (<prefix>/bin -> <prefix>/share/lumetta-glowup/pack, or
/// wherever the build was told to install it) first, then the Debian
/// package's (/usr/games -> /usr/share/games/lumetta-glowup/pack), then the
/// build tree's. When none exists, the one of the layout the game lies in
/// (the Debian one for a game in a folder named games).
std::string default_art_dir(const std::string& exe_dir);

/// Empty when `dir` holds an art pack; else why not, in words that name the
/// folder ("the art folder '...' does not exist", "... holds no art pack").
std::string art_folder_problem(const std::string& dir);

}  // namespace desktop
