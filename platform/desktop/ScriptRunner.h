#pragma once
// Scripted input: one command a line, run frame by frame on the fixed clock.
//   tap X Y | down X Y | move X Y | up X Y | cancel X Y |
//   down2 X Y | move2 X Y | up2 X Y | cancel2 X Y | drag X1 Y1 X2 Y2 N |
//   back | background | foreground | wait S | shot NAME | seed N | quit
// (# starts a comment). Coordinates are design points with the origin at the
// bottom-left; the commands ending in 2 are a second finger's. A shot's NAME
// is a bare file name: shots all go into one folder the player chooses.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Events.h"
#include "engine/Geometry.h"

namespace desktop {

struct ScriptCommand {
    enum Kind {
        Tap,
        Down,
        Move,
        Up,
        Cancel,
        Drag,
        Back,
        Background,
        Foreground,
        Wait,
        Shot,
        Seed,
        Quit
    };
    Kind kind = Quit;
    int finger = 0;  // down, move, up, cancel: 0 the first finger, 1 a second one
    engine::Vec2 from, to;
    int steps = 0;           // drag
    double seconds = 0;      // wait
    std::string file;        // shot: a bare file name
    std::uint32_t seed = 0;  // seed
    int line = 0;
};

/// Parses a whole script; false with `error` = "line N: ..." on the first
/// malformed line (a shot naming a path instead of a bare file name among
/// them: a script from elsewhere must not write outside the shots folder).
bool parse_script(const std::string& text, std::vector<ScriptCommand>& out, std::string& error);
/// A file name with no folder in it: not empty, no '/', not "." or "..".
bool is_bare_file_name(const std::string& name);

/// What a script acts on (the real director, or a fake in tests).
class ScriptHost {
public:
    virtual ~ScriptHost() = default;
    virtual void touch_down(engine::Vec2 p) = 0;
    virtual void touch_move(engine::Vec2 p) = 0;
    virtual void touch_up(engine::Vec2 p) = 0;
    virtual void back_key() = 0;
    /// `file` is a bare file name.
    virtual void screenshot(const std::string& file, int line) = 0;
    virtual void quit() = 0;
    /// Restarts the game's random source (recorded sessions begin with it).
    virtual void seed_random(std::uint32_t) {}
    /// The first finger's touch taken away by the system.
    virtual void touch_cancel(engine::Vec2) {}
    /// A second finger: Began, Moved, Ended or Cancelled.
    virtual void second_touch(engine::TouchPhase, engine::Vec2) {}
    /// The game sent to the background and brought back.
    virtual void enter_background() {}
    virtual void enter_foreground() {}
};

/// A host whose input goes to the running Director, as the player's window
/// would send it: touches as the first or second finger, the back key
/// pressed and released. before_input() runs ahead of each event.
class DirectorInput : public ScriptHost {
public:
    void touch_down(engine::Vec2 p) override { touch(engine::TouchPhase::Began, 0, p); }
    void touch_move(engine::Vec2 p) override { touch(engine::TouchPhase::Moved, 0, p); }
    void touch_up(engine::Vec2 p) override { touch(engine::TouchPhase::Ended, 0, p); }
    void touch_cancel(engine::Vec2 p) override { touch(engine::TouchPhase::Cancelled, 0, p); }
    void second_touch(engine::TouchPhase phase, engine::Vec2 p) override { touch(phase, 1, p); }
    void back_key() override;

protected:
    virtual void before_input() {}

private:
    void touch(engine::TouchPhase phase, int finger, engine::Vec2 p);
};

/// Plays commands between frames. Each call to run_until_frame() delivers
/// what comes before the next frame and returns; the caller then runs one
/// frame. tap = press + release, then a frame; down/move/up/cancel (and
/// their second-finger forms) = the event, then a frame; drag = press, N
/// moves one frame apart, release, a frame; back = the back key pressed and
/// released, then a frame; wait S = the frames of S seconds (in the
/// background no game time passes in them); background, foreground, shot,
/// seed and quit take no frame.
class ScriptRunner {
public:
    ScriptRunner(std::vector<ScriptCommand> commands, double frame_interval);
    /// False once the script is finished (or has quit): no frame is wanted.
    bool run_until_frame(ScriptHost& host);
    bool finished() const { return finished_; }

private:
    std::vector<ScriptCommand> commands_;
    double interval_;
    std::size_t next_ = 0;
    // Progress inside the current multi-frame command.
    long long frames_left_ = 0;
    int drag_step_ = -1;
    bool finished_ = false;
};

}  // namespace desktop
