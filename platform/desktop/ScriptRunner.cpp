#include "platform/desktop/ScriptRunner.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

#include "engine/Director.h"

namespace desktop {

namespace {

bool read_number(const std::string& token, double& out) {
    char* end = nullptr;
    out = std::strtod(token.c_str(), &end);
    return end != token.c_str() && *end == '\0' && std::isfinite(out);
}

bool read_coordinate(const std::string& token, float& out) {
    double v = 0;
    if (!read_number(token, v) || std::fabs(v) > 1e6) return false;
    out = float(v);
    return true;
}

}  // namespace

bool is_bare_file_name(const std::string& name) {
    return !name.empty() && name.size() <= 255 && name != "." && name != ".." &&
           name.find('/') == std::string::npos && name.find('\0') == std::string::npos;
}

bool parse_script(const std::string& text, std::vector<ScriptCommand>& out, std::string& error) {
    std::vector<ScriptCommand> commands;
    std::istringstream in(text);
    std::string raw;
    int line_no = 0;
    while (std::getline(in, raw)) {
        ++line_no;
        const auto hash = raw.find('#');
        if (hash != std::string::npos) raw.erase(hash);
        std::istringstream words(raw);
        std::vector<std::string> tok;
        for (std::string w; words >> w;) tok.push_back(w);
        if (tok.empty()) continue;
        auto fail = [&](const std::string& why) {
            error = "line " + std::to_string(line_no) + ": " + why;
            return false;
        };
        ScriptCommand c;
        c.line = line_no;
        const std::string& name = tok[0];
        auto want = [&](std::size_t n) { return tok.size() == n + 1; };
        const bool second = name.size() > 1 && name.back() == '2';
        const std::string phase = second ? name.substr(0, name.size() - 1) : name;
        if (name == "tap" || phase == "down" || phase == "move" || phase == "up" ||
            phase == "cancel") {
            if (!want(2)) return fail("'" + name + "' takes X Y");
            if (!read_coordinate(tok[1], c.from.x) || !read_coordinate(tok[2], c.from.y)) {
                return fail("'" + name + "' needs two numbers");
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
            if (!read_number(tok[5], n) || n != std::floor(n) || n < 1 || n > 100000) {
                return fail("'drag' needs a whole number of steps from 1 to 100000");
            }
            c.kind = ScriptCommand::Drag;
            c.steps = int(n);
        } else if (name == "back" || name == "background" || name == "foreground") {
            if (!want(0)) return fail("'" + name + "' takes nothing");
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
            if (!is_bare_file_name(tok[1])) {
                return fail(
                    "'shot' takes a bare file name (shots all go into the shots folder), not '" +
                    tok[1] + "'");
            }
            c.kind = ScriptCommand::Shot;
            c.file = tok[1];
        } else if (name == "seed") {
            double n = 0;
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
            return fail("unknown command '" + name + "'");
        }
        commands.push_back(std::move(c));
    }
    out = std::move(commands);
    return true;
}

ScriptRunner::ScriptRunner(std::vector<ScriptCommand> commands, double frame_interval)
    : commands_(std::move(commands)), interval_(frame_interval > 0 ? frame_interval : 1.0 / 60.0) {}

bool ScriptRunner::run_until_frame(ScriptHost& host) {
    while (!finished_) {
        if (frames_left_ > 0) {
            --frames_left_;
            return true;
        }
        if (drag_step_ >= 0) {
            const ScriptCommand& c = commands_[next_ - 1];
            if (drag_step_ < c.steps) {
                ++drag_step_;
                const float t = float(drag_step_) / float(c.steps);
                host.touch_move(
                    {c.from.x + (c.to.x - c.from.x) * t, c.from.y + (c.to.y - c.from.y) * t});
                return true;
            }
            drag_step_ = -1;
            host.touch_up(c.to);
            return true;
        }
        if (next_ >= commands_.size()) {
            finished_ = true;
            break;
        }
        const ScriptCommand& c = commands_[next_++];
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
                finished_ = true;
                break;
        }
    }
    return false;
}

void DirectorInput::back_key() {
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
