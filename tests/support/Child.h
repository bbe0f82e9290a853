#pragma once
// Forked children for tests that kill a process half-way (a power cut, a
// crash) and look at what it left.

#include <sys/types.h>

#include <optional>
#include <string>

namespace testing_support {

/// Forks once none of the game's threads runs (the decoders stopped, the
/// picture saver's worker joined) and stdio is flushed: the child starts as
/// a single-threaded copy, free to take any lock. -1 when fork fails.
pid_t fork_alone();

/// Waits up to `seconds` for `child` and returns its wait status. A child
/// still running then is killed, and what each of its threads was doing is
/// put in `hang` (the name, state and wait channel of each, and a backtrace
/// when gdb is at hand): a stuck child fails its test at once, saying where.
std::optional<int> wait_for_child(pid_t child, double seconds, std::string* hang);

}  // namespace testing_support
