#pragma once
// Checks an art pack folder against the manifest with the game's own
// loaders and their limits: what the game would refuse (a file missing or
// refused, an image, a particle description or a sound it cannot load, lines
// of image-use.txt it skips) is reported, nothing more; an image of another
// size than its manifest row is noted, since the game plays it.

#include <string>
#include <vector>

#include "art/Manifest.h"

namespace lumetta::art {

struct PackProblem {
    std::string name;  // manifest file name, or "image-use.txt"
    std::string what;  // "missing", what the game's loader said, "size 10x10, expected 20x20", ...
    /// The game refuses the file (the checker fails on it); false for a note
    /// about a file it plays.
    bool refused = true;
};

/// One problem per faulty file (and per skipped line of image-use.txt), in
/// manifest order; empty when the game plays the whole pack as listed. Uses
/// the engine's file folders, texture cache and log for the time of the
/// check, and leaves them as they were.
std::vector<PackProblem> check_pack(const std::string& dir,
                                    const std::vector<ManifestEntry>& entries);

}  // namespace lumetta::art
