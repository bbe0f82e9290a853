/*
 * Parses the command line and writes the help, manual and Markdown texts, all driven by the
 * constant tables below. parse_options() looks each argument up in kOptions and hands its value to
 * that row's taker, which checks it and stores it in an Options. The text writers walk the same
 * rows and differ in how they treat the backquote marks: without_marks() drops them for the
 * terminal, roff() turns them into bold, and the Markdown tables keep them. The tables are never
 * modified, so no call depends on an earlier one.
 */
#include "platform/desktop/Options.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

#ifndef LUMETTA_VERSION
// Has to be a string literal, as does the release date: manual_page() joins both to neighbouring
// literals, which works for nothing else.
#define LUMETTA_VERSION "0.0"
#endif
#ifndef LUMETTA_RELEASE_DATE
#define LUMETTA_RELEASE_DATE "2027-01-02"
#endif

namespace desktop {

namespace {

// Takers for the table: a value of each kind, checked.
template <std::string Options::*Field>
bool text(Options& o, const std::string& value, std::string&) {
    // The field is a template argument, so each use in the table is a plain function that fits
    // OptionInfo::take. Empty text never gets here from parse_options(), which refuses it first.
    o.*Field = value;
    return true;
}
// Switches can only be turned on; the value is ignored because parse_options() has already refused
// one.
template <bool Options::*Field>
bool flag(Options& o, const std::string&, std::string&) {
    o.*Field = true;
    return true;
}
bool seconds(Options& o, const std::string& s, std::string& error) {
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    // The end pointer catches text with no number at all and text with something after it: "2.5"
    // passes, "2.5s" stops at the "s". strtod also reads "inf" and "nan", which isfinite refuses.
    // Both 0 and 1e6 are allowed.
    if (end == s.c_str() || *end != '\0' || !std::isfinite(v) || v < 0 || v > 1e6) {
        error = "--seconds needs a number of seconds, not '" + s + "'";
        return false;
    }
    o.seconds = v;
    return true;
}
bool seed(Options& o, const std::string& s, std::string& error) {
    char* end = nullptr;
    const unsigned long long v = std::strtoull(s.c_str(), &end, 10);
    // strtoull accepts a minus sign and wraps, so "-18446744073709551615" would come back as 1;
    // the test of the first character refuses it. A number too large for 64 bits comes back as the
    // largest value and fails the upper limit, which also makes the cast below lossless.
    if (end == s.c_str() || *end != '\0' || s[0] == '-' || v > 4294967295ULL) {
        error = "--seed needs a whole number from 0 to 4294967295, not '" + s + "'";
        return false;
    }
    o.seed = static_cast<std::uint32_t>(v);
    return true;
}
bool lang(Options& o, const std::string& s, std::string& error) {
    // The casts matter because isalpha and tolower are undefined for negative char values, such as
    // bytes of accented letters. Only the shape is checked: "FR" is stored as "fr", and "zz"
    // passes too.
    if (s.size() != 2 || !std::isalpha(static_cast<unsigned char>(s[0])) ||
        !std::isalpha(static_cast<unsigned char>(s[1]))) {
        error = "--lang needs a two-letter language code, not '" + s + "'";
        return false;
    }
    o.lang = s;
    for (char& c : o.lang) c = char(std::tolower(static_cast<unsigned char>(c)));
    return true;
}

// Rows appear in the help, the manual and the Markdown table in this order. An empty placeholder
// makes the option a switch; with any other, parse_options() demands a value. A new row is parsed
// and documented with no other change here, provided its taker is a plain function.
constexpr OptionInfo kOptions[] = {
    {"--headless", "", "no window; frames are drawn by the software renderer",
     flag<&Options::headless>},
    {"--seconds", "S",
     "play S seconds of game time, then quit (headless runs go as fast as they can; a headless "
     "run with neither a script nor `--seconds` plays 10 s)",
     seconds},
    {"--screenshot", "FILE", "write the last frame as a PNG on quit", text<&Options::screenshot>},
    {"--script", "FILE", "play input from a file, one command a line (see below)",
     text<&Options::script>},
    {"--shots", "DIR",
     "where a script's `shot NAME` pictures go (default: `shots/` in the data folder)",
     text<&Options::shots>},
    {"--trace", "FILE",
     "write one JSON line per scene switch, sound, host call, setting and saved picture",
     text<&Options::trace>},
    {"--dump-scene", "FILE", "on quit, write the running scene's node tree as JSON",
     text<&Options::dump_scene>},
    {"--data-dir", "DIR",
     "where settings and the saved photo go (default: `LUMETTA_DATA_DIR`, else the per-user "
     "data folder)",
     text<&Options::data_dir>},
    {"--assets", "DIR",
     "play with another art pack (the build's `lumetta-art-check DIR` checks one); by default "
     "the game plays the pack installed with it, found from its own folder, or the generated "
     "pack when it runs from the build tree",
     text<&Options::assets>},
    {"--lang", "xx", "pretend the device language is `xx` (ISO 639-1)", lang},
    {"--seed", "N",
     "seed of the game's random choices (headless and scripted runs use a fixed one)", seed},
    {"--record", "FILE", "write what you play in the window as a script that `--script` replays",
     text<&Options::record>},
    {"--frame-stats", "FILE",
     "on quit, one JSON line per screen: frames, update / render / frame milliseconds (p50, "
     "p99, max), the worst frame it came up in, peak resident memory",
     text<&Options::frame_stats>},
    {"--draw-every-frame", "",
     "draw every frame (headless runs otherwise draw only the frames they save, a window only "
     "the frames that changed)",
     flag<&Options::draw_every_frame>},
    {"--renderer", "NAME",
     "the window's SDL renderer (`software`, `opengl`, ...); by default the GPU's, or SDL's "
     "software renderer where GL would run on a software rasteriser; `SDL_RENDER_DRIVER` wins "
     "over both",
     text<&Options::renderer>},
    {"--version", "", "print the game's version", flag<&Options::version>},
    {"--help", "", "the options, the environment variables and the exit codes",
     flag<&Options::help>},
};

constexpr TermInfo kEnvironment[] = {
    {"`LUMETTA_LOG=debug`",
     "log debug lines too (the log goes to stderr; info and above by default)"},
    {"`LUMETTA_DATA_DIR`",
     "the data folder (settings, `Image_Save.png`, `desktop-window.txt`) instead of the per-user "
     "one (`$XDG_DATA_HOME/lumetta/lumetta-glowup/`, by default "
     "`~/.local/share/lumetta/lumetta-glowup/`)"},
    {"`LUMETTA_ASSETS`", "the art pack folder instead of the one found beside the game"},
    {"`SDL_VIDEODRIVER`, `SDL_AUDIODRIVER`",
     "SDL's own choice of drivers (`dummy` for silent runs)"},
};

// The numbers repeat enum ExitCode by hand, so a change to one has to be made in the other.
constexpr TermInfo kExitCodes[] = {
    {"0", "played and quit"},
    {"1",
     "could not run: no display for a window (use `--headless`), SDL failed, a screenshot, a "
     "script's shot or the scene dump could not be written, the trace or the recording could "
     "not be written to its end (a full disk)"},
    {"2",
     "a bad command line; a script, trace or recording file that cannot be read or opened; a "
     "script that is not a regular file, is larger than 64 MB, names a shot outside the shots "
     "folder or takes more than 1000 shots, or whose shots pass 256 MB; an output whose path "
     "holds something other than a file (see the reliability section); an art folder that does "
     "not exist or holds no art pack (said at once, before any window opens)"},
};

constexpr const char* kScriptCommands =
    "A script has one command a line; `#` starts a comment; coordinates are design points with "
    "the origin at the bottom-left: `tap X Y`, `down X Y`, `move X Y`, `up X Y`, `cancel X Y` "
    "(the system takes the touch away), `down2`, `move2`, `up2` and `cancel2` (the same for a "
    "second finger), `drag X1 Y1 X2 Y2 N`, `back`, `background` and `foreground`, `wait S`, "
    "`shot NAME`, `seed N` (restarts the game's random choices), `quit`.";
// Keep backquotes out of this text: usage() prints it without calling without_marks(), so they
// would show in the help.
constexpr const char* kWindowKeys =
    "In the window the mouse is the finger; Escape or Backspace is the back key; F11 or "
    "Alt+Enter switches fullscreen. The window's size, place, and whether it was maximised or "
    "fullscreen are remembered between runs.";
// Follows "Plays " and is followed by a full stop in usage(), so it stays a phrase without its
// own.
constexpr const char* kSummary = "Lumetta Glow-Up, a salon makeover game";

// Names must match in full; shortened ones are not found. The pointer leads into the constant
// table, so it stays valid for the whole run.
const OptionInfo* find_option(const std::string& name) {
    for (const OptionInfo& o : kOptions) {
        if (name == o.name) return &o;
    }
    // "-h" has no row of its own; the second lookup finds the "--help" row, so the recursion goes
    // one level deep.
    if (name == "-h") return find_option("--help");
    return nullptr;
}

// Applied before wrapped(), so that line widths count only the characters that will be shown.
std::string without_marks(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c != '`') out += c;
    }
    return out;
}

// Words of `text` laid into lines of at most `width` characters, each after
// `indent` spaces, the first going on from `column` (what the caller wrote).
std::string wrapped(const std::string& text, std::size_t column, std::size_t indent,
                    std::size_t width) {
    std::string out;
    std::size_t at = column;
    std::size_t i = 0;
    bool line_empty = true;
    while (i < text.size()) {
        const std::size_t end = text.find(' ', i);
        const std::string word = text.substr(i, end == std::string::npos ? end : end - i);
        i = end == std::string::npos ? text.size() : end + 1;
        // Two spaces in a row give an empty word; skipping it keeps the output single-spaced.
        if (word.empty()) continue;
        // The 1 is the space before the word. With a width of 79 and 76 columns used, a two-letter
        // word ends exactly at 79 and stays, while a three-letter one moves down. A word too long
        // for any line is still placed, alone on its line, because an empty line never breaks.
        if (!line_empty && at + 1 + word.size() > width) {
            out += '\n' + std::string(indent, ' ');
            at = indent;
            line_empty = true;
        }
        if (!line_empty) {
            out += ' ';
            ++at;
        }
        out += word;
        at += word.size();
        line_empty = false;
    }
    // The newline is added even for empty text, so callers need not end the paragraph themselves.
    return out + '\n';
}

std::string option_label(const OptionInfo& o) {
    return std::string(o.name) + (*o.value != '\0' ? std::string(" ") + o.value : "");
}

// roff: backslashes and hyphens escaped, `names` in bold.
std::string roff(const std::string& s) {
    std::string out;
    // Marks carry no direction, so each backquote flips between bold and roman. An unpaired one is
    // closed at the end, or the bold would run on into the text after it.
    bool bold = false;
    for (char c : s) {
        if (c == '`') {
            out += bold ? "\\fR" : "\\fB";
            bold = !bold;
        } else if (c == '\\') {
            // A bare backslash would begin a roff escape; \e prints one instead.
            out += "\\e";
        } else if (c == '-') {
            out += "\\-";
        } else {
            out += c;
        }
    }
    if (bold) out += "\\fR";
    // A line that starts with a dot or a quote would be taken as a request.
    if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out = "\\&" + out;
    return out;
}

// Only the pipe is escaped, since it would end the cell. Backquotes pass through because Markdown
// reads them as code marks.
std::string markdown_cell(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '|') out += '\\';
        out += c;
    }
    return out;
}

}  // namespace

std::span<const OptionInfo> option_table() { return kOptions; }
std::span<const TermInfo> environment_table() { return kEnvironment; }
std::span<const TermInfo> exit_code_table() { return kExitCodes; }

bool parse_options(const std::vector<std::string>& args, Options& out, std::string& error) {
    // Values gather in a fresh copy that replaces the caller's only at the end: a failure leaves
    // `out` untouched, and a success resets options that were not given to their defaults.
    Options o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        std::string value;
        bool has_inline = false;
        if (arg.rfind("--", 0) == 0) {
            // The first "=" splits, so "--script=a=b" gives the value "a=b". Single-dash arguments
            // are not split, which makes "-h=1" an unknown option.
            const auto eq = arg.find('=');
            if (eq != std::string::npos) {
                value = arg.substr(eq + 1);
                arg = arg.substr(0, eq);
                has_inline = true;
            }
        }
        const OptionInfo* option = find_option(arg);
        if (option == nullptr) {
            error = "unknown option '" + args[i] + "'";
            return false;
        }
        if (*option->value == '\0') {
            // Even "--headless=" with nothing after the sign is refused, as the sign alone counts
            // as a value.
            if (has_inline) {
                error = arg + " takes no value";
                return false;
            }
        } else {
            if (!has_inline) {
                if (i + 1 >= args.size()) {
                    error = arg + " needs a value";
                    return false;
                }
                // The next argument is taken whatever it looks like, and the index moves past it:
                // in "--seed -5" the "-5" reaches seed(), which gives the more exact error.
                value = args[++i];
            }
            if (value.empty()) {
                error = arg + " needs a non-empty value";
                return false;
            }
        }
        // A repeated option goes through its taker again, so the last value wins. Parsing goes on
        // after "--help", so a bad argument behind it is still an error.
        if (!option->take(o, value, error)) return false;
    }
    out = std::move(o);
    return true;
}

std::string usage(const std::string& program, const std::string& art_dir) {
    constexpr std::size_t kWidth = 79, kColumn = 22;
    std::string out = "Usage: " + program + " [options]\nPlays " + kSummary + ".\n\nOptions:\n";
    for (const OptionInfo& o : kOptions) {
        std::string line = "  " + option_label(o);
        // Texts start at column 22 with at least two spaces before them. "  --frame-stats FILE" is
        // 20 long and just fits; a longer label would take a line of its own, with the text
        // starting below it.
        if (line.size() + 2 > kColumn) {
            out += line + '\n' + std::string(kColumn, ' ');
        } else {
            out += line + std::string(kColumn - line.size(), ' ');
        }
        out += wrapped(without_marks(o.text), kColumn, kColumn, kWidth);
    }
    if (!art_dir.empty()) {
        // The path is not wrapped, so it stays in one piece on its line.
        out += "\nThe art pack this game plays by default:\n  " + art_dir + '\n';
    }
    out += '\n' + wrapped(without_marks(kScriptCommands), 0, 0, kWidth);
    out += '\n' + wrapped(kWindowKeys, 0, 0, kWidth);
    out += "\nEnvironment (an option, when given, wins):\n";
    for (const TermInfo& e : kEnvironment) {
        out += "  " + without_marks(e.term) + "\n";
        out += std::string(6, ' ') + wrapped(without_marks(e.text), 6, 6, kWidth);
    }
    out += "\nExit codes:\n";
    for (const TermInfo& e : kExitCodes) {
        // Two spaces, a one-digit code and three spaces make the 6 columns passed to wrapped(); a
        // two-digit code would put the count out by one.
        out += "  " + std::string(e.term) + "   " + wrapped(without_marks(e.text), 6, 6, kWidth);
    }
    return out;
}

std::string usage_error(const std::string& program, const std::string& error) {
    return program + ": " + error + "\nTry '" + program + " --help' for more information.\n";
}

std::string version_text() { return std::string("lumetta-glowup ") + LUMETTA_VERSION + "\n"; }

// roff reads a request only at the start of a line, so each piece here ends with a newline before
// the next request. Literals written straight into the page carry their own escapes, while table
// texts get theirs from roff().
std::string manual_page() {
    std::string out;
    out += ".\\\" The manual page of lumetta-glowup, written from the player's own option table.\n";
    out += ".TH LUMETTA\\-GLOWUP 6 \"" LUMETTA_RELEASE_DATE "\" \"lumetta\\-glowup " LUMETTA_VERSION
           "\" \"Games\"\n";
    out += ".SH NAME\nlumetta\\-glowup \\- a salon makeover game\n";
    out += ".SH SYNOPSIS\n.B lumetta\\-glowup\n.RI [ options ]\n";
    out += ".SH DESCRIPTION\n";
    out += roff(
               "A touch game played with the mouse: the player gives a cartoon girl a whole salon "
               "makeover, a face spa, a hair spa and a nail spa played by dragging salon tools "
               "over her in order, a makeup table and a wardrobe, and a photo view that saves the "
               "finished look as `Image_Save.png`.") +
           "\n.PP\n" + roff(kWindowKeys) + "\n";
    out += ".SH OPTIONS\n";
    for (const OptionInfo& o : kOptions) {
        // .TP takes the next line as the tag and what follows as its indented body, so the name
        // and placeholder share one line and the text starts another.
        out += ".TP\n\\fB" + roff(o.name) + "\\fR";
        if (*o.value != '\0') out += " \\fI" + roff(o.value) + "\\fR";
        // Added by hand because "-h" lives in find_option() and not in the table.
        if (std::string(o.name) == "--help") out += ", \\fB\\-h\\fR";
        out += '\n' + roff(o.text) + '\n';
    }
    out += ".SH SCRIPTS\n" + roff(kScriptCommands) + "\n";
    out += ".SH ENVIRONMENT\n" + roff("An option, when given, wins over its variable.") + "\n";
    for (const TermInfo& e : kEnvironment) {
        out += ".TP\n" + roff(e.term) + '\n' + roff(e.text) + '\n';
    }
    out += ".SH FILES\n";
    out += ".TP\n" + roff("`$XDG_DATA_HOME/lumetta/lumetta-glowup/`") + '\n' +
           roff(
               "the data folder: `settings.txt` (the game's settings), `Image_Save.png` (the "
               "saved photo) and `desktop-window.txt` (the window's size and place)") +
           '\n';
    out += ".SH EXIT STATUS\n";
    for (const TermInfo& e : kExitCodes) {
        out += ".TP\n" + roff(e.term) + '\n' + roff(e.text) + '\n';
    }
    return out;
}

std::vector<std::string> markdown_tables() {
    std::string options = "| option | what it does |\n|---|---|\n";
    for (const OptionInfo& o : kOptions) {
        // The label sits inside backquotes and is not escaped, so names and placeholders must hold
        // no pipe.
        options += "| `" + option_label(o) + "` | " + markdown_cell(o.text) + " |\n";
    }
    // `head` is the header row; the dashes under it are what make Markdown treat the lines as a
    // table, with two columns to match each row.
    auto terms = [](const char* head, std::span<const TermInfo> rows) {
        std::string out = std::string(head) + "\n|---|---|\n";
        for (const TermInfo& e : rows) {
            out += "| " + markdown_cell(e.term) + " | " + markdown_cell(e.text) + " |\n";
        }
        return out;
    };
    return {options, terms("| variable | what it does |", kEnvironment),
            terms("| code | when |", kExitCodes)};
}

}  // namespace desktop
