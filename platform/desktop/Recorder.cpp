/*
 * Turns live window events into a replayable script while the game is running. Events enter
 * through push(), which queues input and lets the rest through; deliver() then feeds the queue to
 * SdlInput and writes down the one input that took effect. Because the touch state is compared
 * before and after each event, the script holds what the game saw, not what the window sent. The
 * frame count of the last written input is shared by deliver(), write() and close(), so waits and
 * inputs together account for each frame once.
 */
#include "platform/desktop/Recorder.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/View.h"
#include "platform/desktop/ScriptRunner.h"
#include "platform/shell/SdlInput.h"

namespace desktop {

namespace {

// Builds the script line for a touch through format_command(), so the recorder has no number
// formatting of its own.
std::string point(ScriptCommand::Kind kind, engine::Vec2 p) {
    ScriptCommand c;
    c.kind = kind;
    c.from = p;
    return format_command(c);
}

}  // namespace

Recorder::~Recorder() {
    if (file_ != nullptr) std::fclose(file_);
}

// Any earlier recording is closed first, without a final wait, and the per-session state is reset
// once the new file is open. A failed header write closes the file again, so false means that
// nothing is being recorded.
bool Recorder::open(const std::string& path, double frame_interval,
                    std::optional<std::uint32_t> seed) {
    if (file_ != nullptr) std::fclose(file_);
    file_ = nullptr;
    path_ = path;
    write_error_.clear();
    const int fd = engine::FileUtils::open_output(path, &write_error_);
    if (fd < 0) return false;
    file_ = ::fdopen(fd, "wb");
    if (file_ == nullptr) {
        // The reason is read before close(), which may itself change errno. The descriptor still
        // belongs to this function here, since fdopen() took no ownership.
        write_error_ = std::strerror(errno);
        ::close(fd);
        return false;
    }
    // Waits are multiplied by this interval, so zero or a negative value falls back to a sixtieth
    // of a second.
    interval_ = frame_interval > 0 ? frame_interval : 1.0 / 60.0;
    text_.clear();
    queue_.clear();
    any_written_ = false;
    last_frame_ = 0;
    finger_ = false;
    std::string head = "# Recorded with lumetta-glowup --record; play it back with --script.\n";
    if (seed) {
        ScriptCommand c;
        c.kind = ScriptCommand::Seed;
        c.seed = *seed;
        head += format_command(c) + "\n";
    }
    text_ += head;
    put(head);
    if (!write_error_.empty()) {
        std::fclose(file_);
        file_ = nullptr;
        return false;
    }
    return true;
}

bool Recorder::close(std::uint64_t frames_run) {
    if (file_ == nullptr) return write_error_.empty();
    // The frames after the last input (an input's own frame is the first).
    const std::uint64_t start = any_written_ ? last_frame_ + 1 : 0;
    // With the last input on frame 15 and 20 frames run, start is 16 and the closing wait covers 4
    // frames. With no input at all the wait covers the whole run.
    if (frames_run > start) write_wait(frames_run - start);
    // fclose() can report a late write failure, but an earlier reason is kept because it is nearer
    // the cause.
    if (std::fclose(file_) != 0 && write_error_.empty()) write_error_ = std::strerror(errno);
    file_ = nullptr;
    return write_error_.empty();
}

void Recorder::put(const std::string& text) {
    // After the first failure nothing more goes to the file, so it has no gap in the middle. The
    // copy in text_ still grows, as callers append to it separately.
    if (file_ == nullptr || !write_error_.empty()) return;
    if (std::fputs(text.c_str(), file_) < 0 || std::fflush(file_) != 0) {
        write_error_ = std::strerror(errno);
        engine::log::error("cannot write the recorded session '%s': %s", path_.c_str(),
                           write_error_.c_str());
    }
}

bool Recorder::is_input(const SDL_Event& e) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION:
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            return true;
        default:
            return false;
    }
}

bool Recorder::is_back_key(const SDL_Event& e) {
    const SDL_Keycode k = e.key.keysym.sym;
    return k == SDLK_ESCAPE || k == SDLK_BACKSPACE || k == SDLK_AC_BACK;
}

void Recorder::push(const SDL_Event& event, shell::SdlInput& input, const engine::View& view) {
    if (file_ == nullptr || !is_input(event)) {
        input.handle(event, view);
        return;
    }
    // A mouse move right after another replaces it: the game sees moves at
    // most once a frame anyway.
    if (event.type == SDL_MOUSEMOTION && !queue_.empty() && queue_.back().type == SDL_MOUSEMOTION &&
        queue_.back().motion.which == event.motion.which) {
        queue_.back() = event;
        return;
    }
    // Any other queued input ends a run of moves, so down, move, move, up becomes down, last move,
    // up and the order of presses and drags survives.
    queue_.push_back(event);
}

// Events that change nothing for the game are consumed in the same call, and the loop stops at the
// first one that is written. The rest stay queued for later frames.
void Recorder::deliver(shell::SdlInput& input, const engine::View& view, std::uint64_t frames_run) {
    if (file_ == nullptr) return;
    // One input a frame, as a script gives it.
    if (any_written_ && frames_run <= last_frame_) return;
    while (!queue_.empty()) {
        const SDL_Event e = queue_.front();
        queue_.pop_front();
        if (e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) {
            if (!is_back_key(e)) {
                input.handle(e, view);  // other keys reach nothing in the game
                continue;
            }
            // The back key counts when it is let go; a script's back is a
            // press and a release together.
            if (e.type == SDL_KEYDOWN) continue;
            // The press is rebuilt from the release, so both carry the same key code. The repeat
            // count is cleared to make it look like a fresh press.
            SDL_Event press = e;
            press.type = SDL_KEYDOWN;
            press.key.state = SDL_PRESSED;
            press.key.repeat = 0;
            input.handle(press, view);
            input.handle(e, view);
            ScriptCommand back;
            back.kind = ScriptCommand::Back;
            write(format_command(back), frames_run);
            return;
        }

        const bool before = input.touching();
        input.handle(e, view);
        const bool after = input.touching();
        // Where SdlInput put the touch, in design points.
        const engine::Vec2 p = input.last_point();
        switch (e.type) {
            case SDL_MOUSEBUTTONDOWN:
            case SDL_FINGERDOWN:
                // A second finger or button while a touch is held leaves the state unchanged, so
                // it is not written. This break leaves only the switch, and the loop goes on to
                // the next event.
                if (before || !after) break;
                finger_ = e.type == SDL_FINGERDOWN;
                finger_id_ = e.type == SDL_FINGERDOWN ? e.tfinger.fingerId : 0;
                write(point(ScriptCommand::Down, p), frames_run);
                return;
            case SDL_MOUSEBUTTONUP:
            case SDL_FINGERUP:
                if (!before || after) break;
                write(point(ScriptCommand::Up, p), frames_run);
                return;
            case SDL_MOUSEMOTION:
                // Moves are written only for the pointer that holds the touch. Mouse events that
                // SDL synthesises from a finger are left out, or one drag would appear twice.
                if (!after || finger_ || e.motion.which == SDL_TOUCH_MOUSEID) break;
                write(point(ScriptCommand::Move, p), frames_run);
                return;
            case SDL_FINGERMOTION:
                if (!after || !finger_ || e.tfinger.fingerId != finger_id_) break;
                write(point(ScriptCommand::Move, p), frames_run);
                return;
            default:
                break;
        }
    }
}

void Recorder::write_wait(std::uint64_t frames) {
    ScriptCommand wait;
    wait.kind = ScriptCommand::Wait;
    wait.seconds = double(frames) * interval_;
    const std::string line = format_command(wait) + "\n";
    text_ += line;
    put(line);
}

// Inputs on frames 10 and 15 give a wait of 10 frames, the first command, a wait of 4 (frames 11
// to 14) and the second command. At 60 frames a second that second wait is about 0.067 seconds.
void Recorder::write(const std::string& command, std::uint64_t frame) {
    // Each input takes one frame of its own in the script: the wait covers
    // the frames between.
    const std::uint64_t start = any_written_ ? last_frame_ + 1 : 0;
    if (frame > start) write_wait(frame - start);
    text_ += command + "\n";
    put(command + "\n");
    any_written_ = true;
    last_frame_ = frame;
}

}  // namespace desktop
