// lumetta-art-check DIR [--manifest FILE]: lists every manifest file that is
// missing, undecodable or of another size in an art pack; exit status 1 when
// any is, 2 on bad usage.

#include <cstdio>
#include <cstring>
#include <string>

#include "art/Manifest.h"
#include "art/PackCheck.h"

#ifndef LUMETTA_ART_MANIFEST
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
                "Checks an art pack folder against the game's asset manifest.\n");
            return 0;
        } else if (dir.empty()) {
            dir = argv[i];
        } else {
            std::fprintf(stderr, "lumetta-art-check: unexpected argument '%s'\n", argv[i]);
            return 2;
        }
    }
    if (dir.empty()) {
        std::fprintf(stderr, "usage: lumetta-art-check DIR [--manifest FILE]\n");
        return 2;
    }
    std::vector<std::string> errors;
    auto entries = lumetta::art::load_manifest(manifest, &errors);
    for (const auto& e : errors)
        std::fprintf(stderr, "manifest %s: %s\n", manifest.c_str(), e.c_str());
    if (entries.empty()) {
        std::fprintf(stderr, "lumetta-art-check: no entries in manifest %s\n", manifest.c_str());
        return 2;
    }
    auto problems = lumetta::art::check_pack(dir, entries);
    for (const auto& p : problems) std::printf("%s: %s\n", p.name.c_str(), p.what.c_str());
    if (!quiet || !problems.empty())
        std::printf("%zu of %zu files %s\n", problems.empty() ? entries.size() : problems.size(),
                    entries.size(), problems.empty() ? "ok" : "faulty");
    return problems.empty() ? 0 : 1;
}
