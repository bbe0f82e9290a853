#pragma once
// Command-line options of the desktop player.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace desktop {

struct Options {
    bool headless = false;
    std::optional<double> seconds;  // game time to run, then quit
    std::string screenshot;         // PNG of the last frame, written on quit
    std::string script;             // input script
    std::string shots;       // folder of the script's shots (default: the data folder's shots/)
    std::string trace;       // JSON-lines trace
    std::string dump_scene;  // JSON tree of the running scene, written on quit
    std::string record;      // the player's input, written as a script
    std::string data_dir;    // writable folder
    std::string assets;      // art pack folder
    std::string lang;        // two-letter language code
    std::optional<std::uint32_t> seed;  // the game's random source
    std::string frame_stats;            // per-screen frame figures as JSON lines, written on quit
    bool draw_every_frame = false;      // headless: draw every frame, as a window does
    std::string renderer;               // window renderer: SDL driver name, or "" to choose
    bool help = false;
    bool version = false;
};

/// Exit codes of the player.
enum ExitCode : int {
    kExitOk = 0,
    kExitFailure = 1,  // could not run: no display, SDL failed, an output not written
    kExitUsage = 2,    // bad command line or input: options, script, art folder
};

/// Parses argv; false with `error` naming the offending argument.
bool parse_options(const std::vector<std::string>& args, Options& out, std::string& error);
std::string usage(const std::string& program);
/// "lumetta-glowup 0.1" and a line about the build.
std::string version_text();

}  // namespace desktop
