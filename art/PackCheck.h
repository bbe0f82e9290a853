#pragma once
// Checks an art pack folder against the manifest: every file present, images
// decodable at the manifest's size, sounds non-empty in their named format,
// particle descriptions well-formed.

#include <string>
#include <vector>

#include "art/Manifest.h"

namespace lumetta::art {

struct PackProblem {
    std::string name;  // manifest file name
    std::string what;  // "missing", "undecodable: ...", "size 10x10, expected 20x20", ...
};

/// One problem per faulty file, in manifest order; empty when the pack is complete.
std::vector<PackProblem> check_pack(const std::string& dir,
                                    const std::vector<ManifestEntry>& entries);

/// Checks a single file (the path of the pack's copy) against its entry; empty
/// string when it is fine.
std::string check_file(const std::string& path, const ManifestEntry& entry, const std::string& dir);

}  // namespace lumetta::art
