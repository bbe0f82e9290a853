#pragma once
// The environment the desktop player starts in, read the way desktops mean
// it, before anything (SDL above all) reads it.

namespace desktop {

/// The menu entry's name, without ".desktop": also the window's class, so
/// that docks and task bars group the window with its entry.
#ifndef LUMETTA_APP_ID
#define LUMETTA_APP_ID "com.lumetta.glowup"
#endif
inline constexpr const char* kAppId = LUMETTA_APP_ID;

/// Tidies the environment once, at start-up, before any thread runs:
/// - an XDG base directory variable that is empty, or names a relative
///   folder, counts as unset (as the XDG rule says), so the data folder is
///   never taken from the working folder or the file system's root;
/// - an empty or missing HOME is the user's home folder from the password
///   database;
/// - the window's class (X11's WM_CLASS, Wayland's app id) is the menu
///   entry's name unless SDL's own variables already name one.
void prepare_environment();

}  // namespace desktop
