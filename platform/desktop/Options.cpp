#include "platform/desktop/Options.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

namespace desktop {

bool parse_options(const std::vector<std::string>& args, Options& out, std::string& error) {
    Options o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        std::string value;
        bool has_inline = false;
        if (arg.rfind("--", 0) == 0) {
            const auto eq = arg.find('=');
            if (eq != std::string::npos) {
                value = arg.substr(eq + 1);
                arg = arg.substr(0, eq);
                has_inline = true;
            }
        }
        auto take = [&](std::string& dst) {
            if (has_inline) {
                dst = value;
            } else if (i + 1 < args.size()) {
                dst = args[++i];
            } else {
                error = arg + " needs a value";
                return false;
            }
            if (dst.empty()) {
                error = arg + " needs a non-empty value";
                return false;
            }
            return true;
        };
        if (arg == "--help" || arg == "-h") {
            o.help = true;
        } else if (arg == "--version") {
            o.version = true;
        } else if (arg == "--headless") {
            o.headless = true;
        } else if (arg == "--draw-every-frame") {
            o.draw_every_frame = true;
        } else if (arg == "--frame-stats") {
            if (!take(o.frame_stats)) return false;
        } else if (arg == "--renderer") {
            if (!take(o.renderer)) return false;
        } else if (arg == "--seconds") {
            std::string s;
            if (!take(s)) return false;
            char* end = nullptr;
            const double v = std::strtod(s.c_str(), &end);
            if (end == s.c_str() || *end != '\0' || !std::isfinite(v) || v < 0 || v > 1e6) {
                error = "--seconds needs a number of seconds, not '" + s + "'";
                return false;
            }
            o.seconds = v;
        } else if (arg == "--screenshot") {
            if (!take(o.screenshot)) return false;
        } else if (arg == "--script") {
            if (!take(o.script)) return false;
        } else if (arg == "--shots") {
            if (!take(o.shots)) return false;
        } else if (arg == "--trace") {
            if (!take(o.trace)) return false;
        } else if (arg == "--dump-scene") {
            if (!take(o.dump_scene)) return false;
        } else if (arg == "--record") {
            if (!take(o.record)) return false;
        } else if (arg == "--seed") {
            std::string s;
            if (!take(s)) return false;
            char* end = nullptr;
            const unsigned long long v = std::strtoull(s.c_str(), &end, 10);
            if (end == s.c_str() || *end != '\0' || s[0] == '-' || v > 4294967295ULL) {
                error = "--seed needs a whole number from 0 to 4294967295, not '" + s + "'";
                return false;
            }
            o.seed = static_cast<std::uint32_t>(v);
        } else if (arg == "--data-dir") {
            if (!take(o.data_dir)) return false;
        } else if (arg == "--assets") {
            if (!take(o.assets)) return false;
        } else if (arg == "--lang") {
            if (!take(o.lang)) return false;
            if (o.lang.size() != 2 || !std::isalpha(static_cast<unsigned char>(o.lang[0])) ||
                !std::isalpha(static_cast<unsigned char>(o.lang[1]))) {
                error = "--lang needs a two-letter language code, not '" + o.lang + "'";
                return false;
            }
            for (char& c : o.lang) c = char(std::tolower(static_cast<unsigned char>(c)));
        } else {
            error = "unknown option '" + args[i] + "'";
            return false;
        }
    }
    out = std::move(o);
    return true;
}

std::string usage(const std::string& program) {
    return "Usage: " + program +
           " [options]\n"
           "Plays Lumetta Glow-Up.\n"
           "\n"
           "  --headless          no window: frames render off-screen with the software renderer\n"
           "  --draw-every-frame  draw every frame: headless runs otherwise draw only the\n"
           "                      frames they save, a window only frames that changed\n"
           "  --frame-stats FILE  on quit, write one JSON line per screen: frames, update,\n"
           "                      render and frame milliseconds (p50, p99, max), the worst\n"
           "                      frame in which it came up and the peak resident memory\n"
           "  --renderer NAME     the window's SDL renderer (software, opengl, ...); by\n"
           "                      default the GPU's, or software when GL would run on a\n"
           "                      software rasteriser ($SDL_RENDER_DRIVER wins over both)\n"
           "  --seconds S         run S seconds of game time, then quit (headless runs go as\n"
           "                      fast as the machine allows; headless without a script or\n"
           "                      --seconds runs 10 s)\n"
           "  --screenshot FILE   write the last frame as a PNG on quit\n"
           "  --script FILE       play input from FILE, one command a line (# comments):\n"
           "                      tap X Y, down X Y, move X Y, up X Y, cancel X Y (and\n"
           "                      down2, move2, up2, cancel2 for a second finger),\n"
           "                      drag X1 Y1 X2 Y2 N, back, background, foreground,\n"
           "                      wait S, shot NAME, seed N, quit (design points,\n"
           "                      origin bottom-left)\n"
           "  --shots DIR         folder for the script's shots, each a bare NAME\n"
           "                      (default: shots/ in the data folder)\n"
           "  --trace FILE        write what the game does as JSON lines\n"
           "  --dump-scene FILE   write the running scene's node tree as JSON on quit\n"
           "  --record FILE       write the input played in the window as a script that\n"
           "                      --script FILE plays back the same way\n"
           "  --data-dir DIR      folder for settings and saved pictures\n"
           "                      (default: the per-user data folder, or $LUMETTA_DATA_DIR)\n"
           "  --assets DIR        art pack folder (default: the build's generated pack)\n"
           "  --lang xx           two-letter language code instead of the locale's\n"
           "  --seed N            seed of the game's random choices (scripted and headless\n"
           "                      runs use a fixed seed unless given one)\n"
           "  --version           the game's version\n"
           "  --help              this text\n"
           "  F11 or Alt+Enter switches fullscreen in the window.\n"
           "\n"
           "Environment:\n"
           "  LUMETTA_LOG=debug   log debug lines too (the log goes to stderr)\n"
           "  LUMETTA_DATA_DIR    data folder, when --data-dir is not given\n"
           "  LUMETTA_ASSETS      art pack folder, when --assets is not given\n"
           "  SDL_VIDEODRIVER, SDL_AUDIODRIVER  SDL's own choice of drivers\n"
           "\n"
           "Exit codes: 0 played and quit; 1 could not run (no display for a window, SDL\n"
           "failed, a screenshot, dump, trace or recording not fully written); 2 bad\n"
           "command line, script, trace or recording file, or an art folder that is\n"
           "missing or holds no art pack.\n";
}

std::string version_text() {
#ifndef LUMETTA_VERSION
#define LUMETTA_VERSION "0.0"
#endif
    return std::string("lumetta-glowup ") + LUMETTA_VERSION + "\n";
}

}  // namespace desktop
