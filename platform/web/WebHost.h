#pragma once
// What the host activity's services mean in a browser: the two shares offer
// the saved picture to the player (the Web Share API with the file where the
// browser has it, a download otherwise); the exit dialog asks in the page
// (Stay / Quit); advertisements and the rest are logged.

#include <functional>
#include <string>

namespace web {

/// What the page is asked to do; the browser build's are in WebHost.cpp,
/// tests install their own.
struct PageCalls {
    /// Offer the file at `path` (in the game's file system) for sharing to `where`.
    std::function<void(const std::string& where, const std::string& path)> share;
    /// Show the Stay / Quit dialog.
    std::function<void()> ask_exit;
};

/// The page's own calls (browser build only).
PageCalls browser_page();

/// Installs the web host backend over `page`.
void install_web_host(PageCalls page);

}  // namespace web
