#pragma once
// Engine internals: background threads (decoding ahead, saving pictures)
// that run only in the time the game's own threads leave them: a window's
// sleep between frames, spare cores. On a machine of one core they never
// take a frame's time. Where the system has no such class, nothing changes.
// Not for game code.

#include <thread>

namespace engine {

/// Puts `thread` in the idle scheduling class.
void run_at_idle_priority(std::thread& thread);
/// The same for the calling thread (a new thread's first step, so that it
/// does not run at the game's priority until its creator gets to it).
void run_this_thread_at_idle_priority();

}  // namespace engine
