#pragma once
// Machine-readable record of what the game did: one JSON object a line with
// the game time. Off unless a file or an in-memory capture is set.

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

class Trace {
public:
    using Value = std::variant<bool, int, double, std::string>;
    using Field = std::pair<std::string_view, Value>;

    static Trace& instance();
    ~Trace();
    Trace(const Trace&) = delete;
    Trace& operator=(const Trace&) = delete;

    /// Starts writing to `path` (emptied first): only a file, or a link to
    /// one (see FileUtils::open_output). False when it cannot be opened,
    /// with the reason in write_error().
    bool open(const std::string& path);
    /// Stops writing; false when a line or the close failed since open()
    /// (a full disk), with the reason in write_error().
    bool close();
    /// Empty while every line has reached the file; else why one did not
    /// (the trace stops at the first line it cannot write, and says so once).
    const std::string& write_error() const { return write_error_; }
    /// Keeps lines in memory too (tests).
    void set_capture(bool on);
    /// Keeps at most about the newest `lines` captured lines (between that
    /// and twice that); 0 keeps all. Long runs set it so that the capture
    /// does not grow without end.
    void set_capture_limit(std::size_t lines) { capture_limit_ = lines; }
    const std::vector<std::string>& captured() const { return captured_; }
    void clear_captured() { captured_.clear(); }
    bool active() const;

    /// {"t": <game time>, "type": <type>, <fields...>}
    /// Types used: "scene" (class), "sound" (file, loop, id), "stop_sounds",
    /// "music" (file, loop), "music_volume"/"effects_volume" (volume),
    /// "music_resume", "host" (method), "setting" (key, value), "flush" (ok:
    /// written, or taken by the settings writer when written behind; its
    /// failure is logged), "picture" (file, ok).
    void event(std::string_view type, std::initializer_list<Field> fields);

private:
    Trace() = default;
    struct FileHandle;
    void* file_ = nullptr;
    std::string path_;
    std::string write_error_;
    bool capture_ = false;
    std::size_t capture_limit_ = 0;
    std::vector<std::string> captured_;
};

}  // namespace engine
