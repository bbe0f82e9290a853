#pragma once
// Reads the X server the way a dock, a launcher or the player's hand would:
// the window manager's client list, a window's class and state, the
// launcher's startup messages, a real click (XTest). X11's headers stay in
// the .cpp: their macros do not mix with the game's.

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

class XProbe {
public:
    /// Connects to `display` (":N"); check connected().
    explicit XProbe(const std::string& display);
    ~XProbe();
    XProbe(const XProbe&) = delete;
    XProbe& operator=(const XProbe&) = delete;
    bool connected() const;

    /// Whether a window manager runs and takes new windows in: it says so
    /// (_NET_SUPPORTING_WM_CHECK), and a window mapped now gets its frame
    /// within a second. (A manager still starting up can drop a window mapped
    /// then.)
    bool window_manager_running();
    /// The managed window whose title is `title`, if the window manager lists one.
    std::optional<unsigned long> client_named(const std::string& title);
    /// WM_CLASS as "instance" and "class".
    std::vector<std::string> wm_class(unsigned long window);
    /// A text property (_NET_STARTUP_ID, ...); empty when missing.
    std::string text_property(unsigned long window, const std::string& name);
    /// The atoms of _NET_WM_STATE by name (_NET_WM_STATE_MAXIMIZED_VERT, ...).
    std::vector<std::string> wm_state(unsigned long window);

    /// What the X server shows of `window` (an X window id): its pixels as
    /// RGBA rows, `width` x `height` from its corner; empty when it cannot
    /// be read (unmapped, another depth than 24 bits).
    std::vector<unsigned char> pixels(unsigned long window, int width, int height);

    /// From now on, keeps the startup messages sent to the root window.
    void listen_for_startup_messages();
    /// The whole startup messages received so far ("remove: ID=...").
    std::vector<std::string> startup_messages();

    /// Whether XTest is there to click with.
    bool can_click();
    /// Moves the pointer to the root point and clicks the left button.
    bool click(int x, int y);
    /// Makes `window` (an X window id) the focused one through the window
    /// manager, as a click on its title would.
    void activate(unsigned long window);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace testing_support
