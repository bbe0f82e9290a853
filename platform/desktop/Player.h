#pragma once
// The desktop player: options, start-up, the frame loop (windowed in real
// time, headless as fast as possible on the fixed clock), scripted input,
// trace, screenshot and scene dump.

#include <string>
#include <vector>

namespace desktop {

/// Runs the player; returns the process exit code.
int run_player(const std::string& program, const std::vector<std::string>& args);

}  // namespace desktop
