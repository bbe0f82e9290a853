#pragma once
// A private X server for one test process: Xvfb on a display number of its
// own choosing (-displayfd), with a window manager on it when asked for (as
// a player's desktop has one), both stopped when the object goes.

#include <sys/types.h>

#include <string>

namespace testing_support {

class XvfbServer {
public:
    /// Starts `xvfb` (a path) with one screen of `width` x `height`; check
    /// running() and error() afterwards.
    XvfbServer(const std::string& xvfb, int width, int height);
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    bool running() const { return pid_ > 0 && !display_.empty(); }
    /// Starts `openbox` (a path) on the server, with its stock settings,
    /// and waits until it manages windows; false with error() when it does not.
    bool start_window_manager(const std::string& openbox);
    /// ":N", for DISPLAY.
    const std::string& display() const { return display_; }
    const std::string& error() const { return error_; }

private:
    pid_t pid_ = -1;
    pid_t wm_pid_ = -1;
    std::string display_;
    std::string error_;
};

}  // namespace testing_support
