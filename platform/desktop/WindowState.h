#pragma once
// Where the desktop window was and how big, and whether it was maximised or
// fullscreen: kept between runs in a small file of the desktop player's own
// in the data folder (the game's settings store is not involved).

#include <optional>
#include <string>
#include <vector>

#include "app/GameInfo.h"

namespace desktop {

struct WindowPlace {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const WindowPlace&) const = default;
};

struct WindowState {
    // The normal size of the window's inside (neither maximised nor
    // fullscreen), kept while it is either: three quarters of the design size
    // at first (576 x 768).
    int width = static_cast<int>(lumetta::kDesignSize.width * 3 / 4);
    int height = static_cast<int>(lumetta::kDesignSize.height * 3 / 4);
    // The normal place: the top-left corner of the window's frame, title bar
    // and borders included, where a window manager puts a window asked for
    // there (on a bare X server, the inside's corner). None: centred.
    std::optional<int> x, y;
    bool maximised = false;
    bool fullscreen = false;
    bool operator==(const WindowState&) const = default;

    // A quarter of the design size (192 x 256).
    static constexpr int kMinWidth = static_cast<int>(lumetta::kDesignSize.width / 4);
    static constexpr int kMinHeight = static_cast<int>(lumetta::kDesignSize.height / 4);
    static constexpr int kMaxSide = 16384;

    /// File name inside the data folder.
    static constexpr const char* kFileName = "desktop-window.txt";

    /// Reads "key=value" lines (width, height, x, y, maximised, fullscreen); anything
    /// unreadable keeps its default, sizes are held within kMin..kMaxSide.
    static WindowState parse(const std::string& text);
    std::string format() const;

    /// Reads the file; defaults when it is missing or unreadable.
    static WindowState load(const std::string& path);
    /// Writes it atomically; false when it cannot be written.
    bool save(const std::string& path) const;

    /// The state made to fit the displays (their usable bounds): no bigger
    /// than the largest, and a place that keeps a grabbable part of the
    /// window on one of them (else centred).
    WindowState fitted(const std::vector<WindowPlace>& displays) const;
};

}  // namespace desktop
