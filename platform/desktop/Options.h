#pragma once
// Command-line options of the desktop player, from one table: it parses the
// command line and writes --help, the manual page and the README's tables.

#include <cstdint>
#include <optional>
#include <span>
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

/// One option. Its text is written once, for every place it is shown:
/// words in `backquotes` are names (code in the README, bold in the manual
/// page, plain in --help).
struct OptionInfo {
    const char* name;   // "--seconds"
    const char* value;  // the value's placeholder ("S"); "" for a switch
    const char* text;
    /// Takes the value into the options; false with `error` when it is not one.
    bool (*take)(Options& out, const std::string& value, std::string& error);
};
/// An environment variable or an exit code, with what it means.
struct TermInfo {
    const char* term;
    const char* text;
};

std::span<const OptionInfo> option_table();
std::span<const TermInfo> environment_table();
std::span<const TermInfo> exit_code_table();

/// Parses argv; false with `error` naming the offending argument.
bool parse_options(const std::vector<std::string>& args, Options& out, std::string& error);
/// --help: the options, the script commands, the environment and the exit
/// codes. `art_dir`, when given, is the pack this very game would play with.
std::string usage(const std::string& program, const std::string& art_dir = "");
/// What a bad command line prints: what was wrong, and where to read more.
std::string usage_error(const std::string& program, const std::string& error);
/// "lumetta-glowup 0.1" and a line about the build.
std::string version_text();
/// The manual page (section 6, roff) from the same tables.
std::string manual_page();
/// The README's three tables as Markdown: the options, the environment
/// variables, the exit codes.
std::vector<std::string> markdown_tables();

}  // namespace desktop
