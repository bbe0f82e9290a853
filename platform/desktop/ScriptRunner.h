#pragma once
// Scripted input: one command a line, run frame by frame on the fixed clock.
//   tap X Y | down X Y | move X Y | up X Y | cancel X Y |
//   down2 X Y | move2 X Y | up2 X Y | cancel2 X Y | drag X1 Y1 X2 Y2 N |
//   back | background | foreground | wait S | shot NAME | seed N | quit
// (# starts a comment). Coordinates are design points with the origin at the
// bottom-left; the commands ending in 2 are a second finger's. A shot's NAME
// is a bare file name: shots all go into one folder the player chooses.
//
// format_command() is the one writer of this format (the recorder, the
// random player and the makeover generator all write through it): what it
// writes, parse_script() reads back as the same command, numbers included.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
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

/// At most this many shots a script (each is a full-screen picture).
inline constexpr std::size_t kMaxScriptShots = 1000;

/// Reads a script one command at a time, so that a long script is played as
/// it is read instead of being held as commands. The text must outlive the
/// reader.
class ScriptReader {
public:
    explicit ScriptReader(std::string_view text) : text_(text) {}
    /// The next command; false at the end of the text, or on a malformed
    /// line with error() = "line N: ..." (a shot naming a path instead of a
    /// bare file name among them: a script from elsewhere must not write
    /// outside the shots folder; a shot past the kMaxScriptShots-th too).
    bool next(ScriptCommand& out);
    const std::string& error() const { return error_; }
    /// Shots read so far.
    std::size_t shots() const { return shots_; }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
    int line_ = 0;
    std::size_t shots_ = 0;
    std::string error_;
};

/// Parses a whole script; false with `error` = "line N: ..." on the first
/// malformed line (see ScriptReader::next).
bool parse_script(std::string_view text, std::vector<ScriptCommand>& out, std::string& error);
/// Reads a whole script without keeping its commands: what parse_script
/// would say, and (when given) the names of the shots it takes, in order.
bool check_script(std::string_view text, std::string& error,
                  std::vector<std::string>* shots = nullptr);
/// A file name with no folder in it: not empty, at most 255 bytes, no '/',
/// not "." or "..", and only printable characters (no control bytes, no
/// broken UTF-8), so that it prints as it is; no space or '#' either, so
/// that a script line can hold it.
bool is_bare_file_name(const std::string& name);

/// One command as a script line (no newline), numbers in their shortest
/// spelling that reads back as the same value.
std::string format_command(const ScriptCommand& c);
/// Comment lines ("# " and each line of `header`, none when empty), then
/// one command a line.
std::string format_script(const std::vector<ScriptCommand>& commands,
                          const std::string& header = {});
/// Whether two commands are the same for the game (the fields their kind
/// uses; the line number aside).
bool same_command(const ScriptCommand& a, const ScriptCommand& b);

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
    /// Gives the next command, false once there is none.
    using Source = std::function<bool(ScriptCommand&)>;
    ScriptRunner(std::vector<ScriptCommand> commands, double frame_interval);
    ScriptRunner(Source source, double frame_interval);
    /// False once the script is finished (or has quit): no frame is wanted.
    bool run_until_frame(ScriptHost& host);
    bool finished() const { return finished_; }

private:
    Source source_;
    ScriptCommand current_;  // the command being played
    double interval_;
    // Progress inside the current multi-frame command.
    long long frames_left_ = 0;
    int drag_step_ = -1;
    bool finished_ = false;
};

}  // namespace desktop
