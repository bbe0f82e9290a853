#pragma once
// Records a player's input as a script (--record FILE) that --script plays
// back to the same game: touches as down/move/up in design points, the back
// key as back, and between them waits of whole frames of game time.
//
// The recorder stands between the window's events and SdlInput so that
// the game gets at most one input a frame, exactly as a script delivers it:
// input events wait in a queue and are handed on one by one between frames;
// a run of mouse moves collapses into its last one. Everything else (quit,
// focus, minimise) passes at once.

#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <deque>
#include <optional>
#include <string>

#include "engine/Geometry.h"

namespace engine {
class View;
}

namespace shell {
class SdlInput;
}

namespace desktop {

class Recorder {
public:
    Recorder() = default;
    ~Recorder();
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    /// Starts the script at `path` (emptied first): only a file, or a link to
    /// one (see engine::FileUtils::open_output). False when it cannot be
    /// written, with the reason in write_error().
    /// `seed`, when given, is written first so that the replay draws the
    /// same random choices.
    bool open(const std::string& path, double frame_interval,
              std::optional<std::uint32_t> seed = std::nullopt);
    /// Ends the script with the wait up to `frames_run` and closes it. False
    /// when any part of the script failed to reach the file (the reason in
    /// write_error()); true when nothing was open.
    bool close(std::uint64_t frames_run);
    /// Empty while everything written has reached the file; else why not.
    const std::string& write_error() const { return write_error_; }
    bool is_open() const { return file_ != nullptr; }

    /// One event from the window: input waits for deliver(), the rest goes
    /// to `input` at once.
    void push(const SDL_Event& event, shell::SdlInput& input, const engine::View& view);
    /// Called once before each frame with the frames run so far: hands queued
    /// input to `input` until one event reaches the game, and writes it.
    void deliver(shell::SdlInput& input, const engine::View& view, std::uint64_t frames_run);

    /// The script written so far.
    const std::string& text() const { return text_; }

private:
    void write(const std::string& command, std::uint64_t frame);
    void write_wait(std::uint64_t frames);
    // Appends to the file and flushes (a crash should still leave the session
    // that led to it); remembers the first failure.
    void put(const std::string& text);
    static bool is_input(const SDL_Event& e);
    static bool is_back_key(const SDL_Event& e);

    std::FILE* file_ = nullptr;
    std::string path_;
    std::string write_error_;
    std::string text_;
    double interval_ = 1.0 / 60.0;
    std::deque<SDL_Event> queue_;
    bool any_written_ = false;
    std::uint64_t last_frame_ = 0;  // frame count at the last written input
    // The touch as the game sees it: who holds it (mouse or which finger).
    bool finger_ = false;
    SDL_FingerID finger_id_ = 0;
};

}  // namespace desktop
