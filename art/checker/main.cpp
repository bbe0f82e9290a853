// lumetta-art-check DIR [--manifest FILE]: loads every manifest file of an
// art pack with the game's own loaders and their limits, and lists what the
// game would refuse (exit status 1 when anything is), with notes on what it
// plays otherwise than the manifest says (another size); 2 on bad usage.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "art/Manifest.h"
#include "art/PackCheck.h"
#include "engine/Log.h"

#ifndef LUMETTA_ART_MANIFEST
// Fallback for builds that don't define the path; being relative, it's resolved against the
// working directory.
#define LUMETTA_ART_MANIFEST "art/manifest"
#endif

int main(int argc, char** argv) {
    std::string dir, manifest = LUMETTA_ART_MANIFEST;
    bool quiet = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--manifest") == 0 && i + 1 < argc) {
            manifest = argv[++i];
        } else if (std::strcmp(argv[i], "--quiet") == 0) {
            quiet = true;
        } else if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::printf(
                "usage: lumetta-art-check DIR [--manifest FILE] [--quiet]\n"
                "Loads every file of an art pack's manifest as the game does and lists what\n"
                "the game would refuse (exit status 1 if anything), and notes what it plays\n"
                "otherwise than the manifest says.\n");
            return 0;
        } else if (dir.empty()) {
            dir = argv[i];
        } else {
            std::fprintf(stderr, "lumetta-art-check: unexpected argument '%s'\n",
                         engine::log::printable(argv[i]).c_str());
            return 2;
        }
    }
    if (dir.empty()) {
        std::fprintf(stderr, "usage: lumetta-art-check DIR [--manifest FILE]\n");
        return 2;
    }
    // The sounds are loaded, never heard.
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::vector<std::string> errors;
    auto entries = lumetta::art::load_manifest(manifest, &errors);
    for (const auto& e : errors)
        std::fprintf(stderr, "manifest %s: %s\n", manifest.c_str(), e.c_str());
    if (entries.empty()) {
        std::fprintf(stderr, "lumetta-art-check: no entries in manifest %s\n", manifest.c_str());
        return 2;
    }
    const auto problems = lumetta::art::check_pack(dir, entries);
    std::size_t refused = 0;
    for (const auto& p : problems) {
        refused += p.refused ? 1 : 0;
        std::printf("%s%s: %s\n", p.refused ? "" : "note: ", engine::log::printable(p.name).c_str(),
                    engine::log::printable(p.what).c_str());
    }
    if (!quiet || refused > 0)
        std::printf("%zu of %zu files %s\n", refused == 0 ? entries.size() : refused,
                    entries.size(), refused == 0 ? "ok" : "refused");
    return refused == 0 ? 0 : 1;
}
