/*
 * Locates an art pack folder relative to the executable and, separately, explains why a given
 * folder cannot serve. The search accepts the first candidate that is a directory without looking
 * inside, and returns a path even when none exists, so only the second function tells whether a
 * pack is there.
 */
#include "platform/desktop/ArtFolder.h"

#include <filesystem>
#include <system_error>

#ifndef LUMETTA_PACK_FROM_BIN
#define LUMETTA_PACK_FROM_BIN "../share/lumetta-glowup/pack"
#endif
#ifndef LUMETTA_DEB_PACK_FROM_BIN
#define LUMETTA_DEB_PACK_FROM_BIN "../share/games/lumetta-glowup/pack"
#endif
#ifndef LUMETTA_BUILD_PACK_FROM_BIN
#define LUMETTA_BUILD_PACK_FROM_BIN "../../art/pack"
#endif

namespace desktop {

namespace fs = std::filesystem;

namespace {
// What the first screen starts with: a folder with neither is no pack.
constexpr const char* kStartFiles[] = {"egypt.mp3", "Loading_Background.png"};
}  // namespace

std::string default_art_dir(const std::string& exe_dir) {
    const fs::path base(exe_dir.empty() ? std::string(".") : exe_dir);
    std::error_code ec;
    for (const char* rel :
         {LUMETTA_PACK_FROM_BIN, LUMETTA_DEB_PACK_FROM_BIN, LUMETTA_BUILD_PACK_FROM_BIN}) {
        // From /usr/games, "../share/games/lumetta-glowup/pack" becomes
        // /usr/share/games/lumetta-glowup/pack. An absolute path set by the build replaces base
        // altogether.
        const fs::path p = (base / rel).lexically_normal();
        if (fs::is_directory(p, ec)) return p.string();
    }
    // None there: name the one this game's own layout would have.
    const bool debian = base.lexically_normal().filename() == "games" ||
                        base.lexically_normal().parent_path().filename() == "games";
    // The parent's name is tested too because "/usr/games/" with its trailing slash has an empty
    // filename().
    return (base / (debian ? LUMETTA_DEB_PACK_FROM_BIN : LUMETTA_PACK_FROM_BIN))
        .lexically_normal()
        .string();
}

std::string art_folder_problem(const std::string& dir) {
    std::error_code ec;
    const fs::file_status st = fs::status(dir, ec);
    if (!fs::exists(st)) return "the art folder '" + dir + "' does not exist";
    if (!fs::is_directory(st)) return "the art folder '" + dir + "' is not a folder";
    for (const char* name : kStartFiles) {
        // One start file is enough, so a partial pack passes.
        if (fs::is_regular_file(fs::path(dir) / name, ec)) return "";
    }
    return "the art folder '" + dir +
           "' holds no art pack (neither egypt.mp3 nor Loading_Background.png is there)";
}

}  // namespace desktop
