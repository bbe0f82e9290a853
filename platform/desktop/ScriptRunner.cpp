/*
 * Turns script text into commands and back, and plays commands against a host one frame at a time.
 * ScriptReader::next cuts the text into lines and hands each to parse_line; parse_script and
 * check_script both loop over it, so they accept the same scripts. format_command goes the other
 * way and tests its coordinates with the same reader the parser uses. ScriptRunner pulls a command
 * from its source, passes it to the ScriptHost, and keeps what is left of a drag or a wait between
 * calls.
 */
#include "platform/desktop/ScriptRunner.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/Director.h"
#include "engine/Log.h"

namespace desktop {

namespace {

// A number token, whole: "1.5", "-3", "1e+06"; no more than 63 characters.
bool read_number(std::string_view token, double& out) {
    // strtod needs a terminated string and a string_view has no terminator, so the token is
    // copied; the size test leaves room for the '\0'.
    char buf[64];
    if (token.empty() || token.size() >= sizeof buf) return false;
    token.copy(buf, token.size());
    buf[token.size()] = '\0';
    char* end = nullptr;
    out = std::strtod(buf, &end);
    // Stopping short of the token's end refuses "1.5x"; the finite test refuses "inf", "nan" and
    // an overflow such as "1e999". `out` has been overwritten even when this is false.
    return end == buf + token.size() && std::isfinite(out);
}

bool read_coordinate(std::string_view token, float& out) {
    double v = 0;
    // Both ends of the range count as valid, and `out` keeps its old value on failure.
    if (!read_number(token, v) || std::fabs(v) > 1e6) return false;
    out = float(v);
    return true;
}

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f' || c == '\n';
}

// Parses one line (comment and all); false with `why` when malformed, true
// with `empty` when it holds no command. A line costs no allocation (but a
// shot's name): long scripts are read fast, and leave nothing behind.
bool parse_line(std::string_view raw, ScriptCommand& c, bool& empty, std::string& why) {
    const auto hash = raw.find('#');
    if (hash != std::string_view::npos) raw = raw.substr(0, hash);
    constexpr std::size_t kMostWords = 7;  // one more than any command takes
    std::string_view tok[kMostWords];
    std::size_t words = 0;
    for (std::size_t i = 0; i < raw.size();) {
        while (i < raw.size() && is_space(raw[i])) ++i;
        const std::size_t from = i;
        while (i < raw.size() && !is_space(raw[i])) ++i;
        if (i > from) {
            // Words past the array are counted but not stored, so an overlong line still fails its
            // want() test instead of passing for a shorter one.
            if (words < kMostWords) tok[words] = raw.substr(from, i - from);
            ++words;
        }
    }
    empty = words == 0;
    if (empty) return true;
    auto fail = [&](const std::string& text) {
        why = text;
        return false;
    };
    const std::string_view name = tok[0];
    // `n` counts the arguments without the command's name: "drag" wants 5, which is 6 words.
    auto want = [&](std::size_t n) { return words == n + 1; };
    // "down2" becomes the phase "down" with `second` set. "tap2" matches nothing below, since tap
    // is compared by its full name, and ends as an unknown command.
    const bool second = name.size() > 1 && name.back() == '2';
    const std::string_view phase = second ? name.substr(0, name.size() - 1) : name;
    auto quoted = [](std::string_view s) { return "'" + std::string(s) + "'"; };
    if (name == "tap" || phase == "down" || phase == "move" || phase == "up" || phase == "cancel") {
        if (!want(2)) return fail(quoted(name) + " takes X Y");
        if (!read_coordinate(tok[1], c.from.x) || !read_coordinate(tok[2], c.from.y)) {
            return fail(quoted(name) + " needs two numbers");
        }
        c.kind = name == "tap"     ? ScriptCommand::Tap
                 : phase == "down" ? ScriptCommand::Down
                 : phase == "move" ? ScriptCommand::Move
                 : phase == "up"   ? ScriptCommand::Up
                                   : ScriptCommand::Cancel;
        c.finger = second ? 1 : 0;
    } else if (name == "drag") {
        if (!want(5)) return fail("'drag' takes X1 Y1 X2 Y2 N");
        double n = 0;
        if (!read_coordinate(tok[1], c.from.x) || !read_coordinate(tok[2], c.from.y) ||
            !read_coordinate(tok[3], c.to.x) || !read_coordinate(tok[4], c.to.y)) {
            return fail("'drag' needs four numbers for its points");
        }
        // The number is read as a double, so "1e3" is taken as 1000 while "2.5" is refused. At
        // least one step is required because the runner divides by it.
        if (!read_number(tok[5], n) || n != std::floor(n) || n < 1 || n > 100000) {
            return fail("'drag' needs a whole number of steps from 1 to 100000");
        }
        c.kind = ScriptCommand::Drag;
        c.steps = int(n);
    } else if (name == "back" || name == "background" || name == "foreground") {
        if (!want(0)) return fail(quoted(name) + " takes nothing");
        c.kind = name == "back"         ? ScriptCommand::Back
                 : name == "background" ? ScriptCommand::Background
                                        : ScriptCommand::Foreground;
    } else if (name == "wait") {
        if (!want(1) || !read_number(tok[1], c.seconds) || c.seconds < 0 || c.seconds > 1e6) {
            return fail("'wait' takes a number of seconds");
        }
        c.kind = ScriptCommand::Wait;
    } else if (name == "shot") {
        if (!want(1)) return fail("'shot' takes one file name");
        c.file = tok[1];
        if (!is_bare_file_name(c.file)) {
            return fail(
                "'shot' takes a bare file name of printable characters (shots all go into the "
                "shots folder), not " +
                quoted(tok[1]));
        }
        c.kind = ScriptCommand::Shot;
    } else if (name == "seed") {
        double n = 0;
        // A double holds every whole number up to 4294967295 exactly, so the range test makes the
        // cast below lossless.
        if (!want(1) || !read_number(tok[1], n) || n != std::floor(n) || n < 0 ||
            n > 4294967295.0) {
            return fail("'seed' takes a whole number from 0 to 4294967295");
        }
        c.kind = ScriptCommand::Seed;
        c.seed = static_cast<std::uint32_t>(n);
    } else if (name == "quit") {
        if (!want(0)) return fail("'quit' takes nothing");
        c.kind = ScriptCommand::Quit;
    } else {
        return fail("unknown command " + quoted(name));
    }
    return true;
}

// The shortest spelling of `v` that read_coordinate takes back as `v`.
std::string coordinate_text(float v) {
    char buf[64];
    // to_chars writes no terminator; the string's end comes from r.ptr.
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    std::string text(buf, r.ptr);
    float back = 0;
    // The reader goes through a double: where that rounds differently, a
    // longer spelling does (the seventeenth digit is the float's own value).
    for (int digits = 9; digits <= 17 && (!read_coordinate(text, back) || back != v); ++digits) {
        // Each pass replaces the text, and the loop's condition then reads it back. A value beyond
        // 1e6 in size is refused at every length, so it leaves the loop with its 17-digit
        // spelling.
        std::snprintf(buf, sizeof buf, "%.*g", digits, double(v));
        text = buf;
    }
    return text;
}

// The shortest spelling that reads back as `v` exactly.
std::string number_text(double v) {
    // No read-back loop as in coordinate_text: a wait's seconds stay a double from strtod to the
    // command, with no narrowing to float that could round a second time.
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

}  // namespace

// Besides '/', the excluded characters are the ones parse_line cuts or splits on, '#' and the
// whole of is_space; a change to either set has to be made in both places.
bool is_bare_file_name(const std::string& name) {
    return !name.empty() && name.size() <= 255 && name != "." && name != ".." &&
           name.find_first_of("/# \t\r\v\f\n") == std::string::npos &&
           engine::log::is_printable(name);
}

// An error is final: once it is set, further calls return false without reading on. An empty
// error() after false therefore means the end of the text.
bool ScriptReader::next(ScriptCommand& out) {
    if (!error_.empty()) return false;
    while (pos_ < text_.size()) {
        std::size_t nl = text_.find('\n', pos_);
        if (nl == std::string_view::npos) nl = text_.size();
        const std::string_view raw = text_.substr(pos_, nl - pos_);
        // After a last line without a newline this lands one past the text's size, which the
        // loop's test takes as the end.
        pos_ = nl + 1;
        ++line_;
        // A fresh command for each line keeps fields of an earlier one from leaking in, and `out`
        // is assigned only once the line has passed every test.
        ScriptCommand c;
        c.line = line_;
        bool empty = false;
        std::string why;
        if (!parse_line(raw, c, empty, why)) {
            error_ = "line " + std::to_string(line_) + ": " + why;
            return false;
        }
        if (empty) continue;
        // The kind is tested first, so other commands don't raise the count. Shot 1000 passes and
        // shot 1001 sets the error.
        if (c.kind == ScriptCommand::Shot && ++shots_ > kMaxScriptShots) {
            error_ = "line " + std::to_string(line_) + ": more than " +
                     std::to_string(kMaxScriptShots) + " shots in one script";
            return false;
        }
        out = std::move(c);
        return true;
    }
    return false;
}

// Commands are gathered in a local list, so on failure `out` is untouched; on success `error` is.
bool parse_script(std::string_view text, std::vector<ScriptCommand>& out, std::string& error) {
    std::vector<ScriptCommand> commands;
    ScriptReader reader(text);
    for (ScriptCommand c; reader.next(c);) commands.push_back(std::move(c));
    if (!reader.error().empty()) {
        error = reader.error();
        return false;
    }
    out = std::move(commands);
    return true;
}

bool check_script(std::string_view text, std::string& error, std::vector<std::string>* shots) {
    ScriptReader reader(text);
    // Cleared before reading; if a later line is malformed, the list still holds the names of the
    // shots ahead of it.
    if (shots != nullptr) shots->clear();
    for (ScriptCommand c; reader.next(c);) {
        if (c.kind == ScriptCommand::Shot && shots != nullptr) shots->push_back(std::move(c.file));
    }
    if (!reader.error().empty()) {
        error = reader.error();
        return false;
    }
    return true;
}

std::string format_command(const ScriptCommand& c) {
    // Adds the '2' for the second finger: finger 1 turns "down" into "down2 X Y".
    auto point = [&](const char* name) {
        return std::string(name) + (c.finger == 1 ? "2 " : " ") + coordinate_text(c.from.x) + " " +
               coordinate_text(c.from.y);
    };
    switch (c.kind) {
        case ScriptCommand::Tap:
            return "tap " + coordinate_text(c.from.x) + " " + coordinate_text(c.from.y);
        case ScriptCommand::Down:
            return point("down");
        case ScriptCommand::Move:
            return point("move");
        case ScriptCommand::Up:
            return point("up");
        case ScriptCommand::Cancel:
            return point("cancel");
        case ScriptCommand::Drag:
            return "drag " + coordinate_text(c.from.x) + " " + coordinate_text(c.from.y) + " " +
                   coordinate_text(c.to.x) + " " + coordinate_text(c.to.y) + " " +
                   std::to_string(c.steps);
        case ScriptCommand::Back:
            return "back";
        case ScriptCommand::Background:
            return "background";
        case ScriptCommand::Foreground:
            return "foreground";
        case ScriptCommand::Wait:
            return "wait " + number_text(c.seconds);
        case ScriptCommand::Shot:
            return "shot " + c.file;
        case ScriptCommand::Seed:
            return "seed " + std::to_string(c.seed);
        case ScriptCommand::Quit:
            break;
    }
    return "quit";
}

// Each header line gets its own "# ", so that a newline in the header can't start a command:
// "a\nb" gives "# a" and "# b". A trailing newline adds no empty comment.
std::string format_script(const std::vector<ScriptCommand>& commands, const std::string& header) {
    std::string out;
    for (std::size_t at = 0; at < header.size();) {
        std::size_t nl = header.find('\n', at);
        if (nl == std::string::npos) nl = header.size();
        out += "# " + header.substr(at, nl - at) + "\n";
        at = nl + 1;
    }
    for (const auto& c : commands) out += format_command(c) + "\n";
    return out;
}

// Numbers are compared exactly, with no tolerance, which suits a format whose numbers read back as
// the same value.
bool same_command(const ScriptCommand& a, const ScriptCommand& b) {
    if (a.kind != b.kind) return false;
    switch (a.kind) {
        case ScriptCommand::Tap:
            return a.from == b.from;
        case ScriptCommand::Down:
        case ScriptCommand::Move:
        case ScriptCommand::Up:
        case ScriptCommand::Cancel:
            return a.finger == b.finger && a.from == b.from;
        case ScriptCommand::Drag:
            return a.from == b.from && a.to == b.to && a.steps == b.steps;
        case ScriptCommand::Wait:
            return a.seconds == b.seconds;
        case ScriptCommand::Shot:
            return a.file == b.file;
        case ScriptCommand::Seed:
            return a.seed == b.seed;
        case ScriptCommand::Back:
        case ScriptCommand::Background:
        case ScriptCommand::Foreground:
        case ScriptCommand::Quit:
            break;
    }
    return true;
}

// Wraps the list in a Source that owns it and remembers its position, so both constructors play
// through the same path.
ScriptRunner::ScriptRunner(std::vector<ScriptCommand> commands, double frame_interval)
    : ScriptRunner(
          [commands = std::move(commands), next = std::size_t(0)](ScriptCommand& out) mutable {
              if (next >= commands.size()) return false;
              out = commands[next++];
              return true;
          },
          frame_interval) {}

// An interval of zero or less, or NaN, becomes 1/60, which keeps the division in `wait`
// meaningful.
ScriptRunner::ScriptRunner(Source source, double frame_interval)
    : source_(std::move(source)), interval_(frame_interval > 0 ? frame_interval : 1.0 / 60.0) {}

// Unfinished work comes first: frames still owed, then a drag under way, then a new command.
// Returning true asks for one frame; a `break` out of the switch goes round again, so commands
// that take no frame run together ahead of the next one.
bool ScriptRunner::run_until_frame(ScriptHost& host) {
    while (!finished_) {
        if (frames_left_ > 0) {
            --frames_left_;
            return true;
        }
        // -1 means no drag, otherwise the number of moves sent. With N = 4 from x 0 to 100, the
        // first call presses and moves to 25, the next three move to 50, 75 and 100, and the fifth
        // releases.
        if (drag_step_ >= 0) {
            const ScriptCommand& c = current_;
            if (drag_step_ < c.steps) {
                ++drag_step_;
                const float t = float(drag_step_) / float(c.steps);
                host.touch_move(
                    {c.from.x + (c.to.x - c.from.x) * t, c.from.y + (c.to.y - c.from.y) * t});
                return true;
            }
            drag_step_ = -1;
            // The release uses the end point itself, not the interpolated one, so rounding in the
            // last move doesn't carry over.
            host.touch_up(c.to);
            return true;
        }
        // The source writes into current_, which a drag reads across calls, so it is asked only
        // when no drag is left. Its first false is remembered and it isn't called again.
        if (!source_ || !source_(current_)) {
            finished_ = true;
            break;
        }
        const ScriptCommand& c = current_;
        switch (c.kind) {
            case ScriptCommand::Tap:
                host.touch_down(c.from);
                host.touch_up(c.from);
                return true;
            case ScriptCommand::Down:
                if (c.finger == 0)
                    host.touch_down(c.from);
                else
                    host.second_touch(engine::TouchPhase::Began, c.from);
                return true;
            case ScriptCommand::Move:
                if (c.finger == 0)
                    host.touch_move(c.from);
                else
                    host.second_touch(engine::TouchPhase::Moved, c.from);
                return true;
            case ScriptCommand::Up:
                if (c.finger == 0)
                    host.touch_up(c.from);
                else
                    host.second_touch(engine::TouchPhase::Ended, c.from);
                return true;
            case ScriptCommand::Cancel:
                if (c.finger == 0)
                    host.touch_cancel(c.from);
                else
                    host.second_touch(engine::TouchPhase::Cancelled, c.from);
                return true;
            case ScriptCommand::Drag:
                host.touch_down(c.from);
                // Leaving the switch without returning lets the loop send the first move in this
                // same call, with no frame between press and move.
                drag_step_ = 0;
                break;
            case ScriptCommand::Back:
                host.back_key();
                return true;
            case ScriptCommand::Background:
                host.enter_background();
                break;
            case ScriptCommand::Foreground:
                host.enter_foreground();
                break;
            case ScriptCommand::Wait:
                // Rounded to the nearest frame: at 1/60, 0.5 s is 30 frames, while 0.004 s is 0.24
                // of one and so takes none.
                frames_left_ = std::llround(c.seconds / interval_);
                break;
            case ScriptCommand::Shot:
                host.screenshot(c.file, c.line);
                break;
            case ScriptCommand::Seed:
                host.seed_random(c.seed);
                break;
            case ScriptCommand::Quit:
                host.quit();
                // Ends the loop, so this call returns false and commands after `quit` are not
                // fetched.
                finished_ = true;
                break;
        }
    }
    return false;
}

void DirectorInput::back_key() {
    // Runs once for the press and release together, as they are delivered as one event.
    before_input();
    auto& d = engine::Director::instance();
    d.dispatch_key(engine::KeyCode::Back, true);
    d.dispatch_key(engine::KeyCode::Back, false);
}

void DirectorInput::touch(engine::TouchPhase phase, int finger, engine::Vec2 p) {
    before_input();
    engine::Director::instance().dispatch_touch(phase, finger, p);
}

}  // namespace desktop
