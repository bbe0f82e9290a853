#pragma once
// The random player: launches the game headless through the application
// object, then plays seeded random input (taps on what the running screen
// shows, drags, long presses, touches the system cancels, a second finger,
// back keys, trips to the background and time jumps) and checks after every
// frame and event that the game is still alive: input never off for good,
// the scene's node count, the live textures and the process's resident
// memory bounded, each seed done before its deadline. Every event is a
// command of the desktop player's --script format, so a failing run can be
// written out, shrunk and replayed with `lumetta-glowup --headless --script`.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/desktop/ScriptRunner.h"

namespace reliability {

using Commands = std::vector<desktop::ScriptCommand>;

struct MonkeyOptions {
    std::uint32_t seed = 1;
    long events = 1000;
    /// Input may stay off this long (game time) without a pending re-enable.
    double max_lock_seconds = 2.0;
    /// Input off this long is a frozen game even with a re-enable pending.
    double max_lock_with_pending_seconds = 30.0;
    /// Draw every frame with the headless software renderer (slow).
    bool render = false;
    /// Wall-clock seconds a run in a child process may take before it counts
    /// as hung and is killed; 0: deadline_for() decides.
    double deadline_seconds = 0;
    /// Screens a run in a child process must have reached, else it fails as
    /// "coverage" (a screen that can never be left shows here).
    std::vector<std::string> required_screens;
    /// Resident memory of the playing process may not pass this many MB;
    /// 0: 512, or 2048 in a sanitizer build.
    std::size_t max_rss_mb = 0;
    /// Textures alive in the cache may not pass the art folders' files plus
    /// this many (render targets and the like).
    std::size_t extra_textures = 16;
    /// The harness keeps about this many of the newest trace lines, sounds
    /// and host calls (0: all), so that its own recording never passes for
    /// the game's memory growing.
    std::size_t recording_cap = 4000;
    /// Test hook: sees every command, with the running screen's class name,
    /// just before it runs (the reliability tests plant faults through it).
    std::function<void(const desktop::ScriptCommand&, const std::string& screen)> before_command;
};

struct MonkeyFailure {
    /// "crash", "input", "nodes", "exception", "leak", "hang", "memory",
    /// "textures" or "coverage".
    std::string kind;
    std::string message;
    long command = -1;  // index of the command during which it happened
    bool failed() const { return !kind.empty(); }
};

struct MonkeyStats {
    long events = 0;
    long commands = 0;
    long long frames = 0;
    double game_seconds = 0;
    double wall_seconds = 0;
    std::size_t max_nodes = 0;
    std::size_t max_rss_mb = 0;
    std::size_t max_textures = 0;
    /// Class names of the screens that ran.
    std::set<std::string> screens;
    /// Care screens: the most stages completed in one visit, of how many.
    std::map<std::string, std::pair<int, int>> care_stages;
    /// How much the harness's own process (not the game's) grew in resident
    /// memory while it followed a run in a child: its children start as a
    /// copy of it, so it must stay flat for their memory bound to mean
    /// anything over hundreds of seeds.
    double harness_growth_mib = 0;
};

/// Makes engine::View::create give views that draw nothing, so that a game
/// launched through the application object runs its logic at full speed.
/// Null restores the default (headless software rendering).
void install_null_view(bool on);

/// Every screen class the game has.
const std::vector<std::string>& all_screens();

/// The wall-clock deadline of a run: options.deadline_seconds, or 120 s and
/// 20 ms an event (a sanitizer build plays about 700 events a second).
double deadline_for(const MonkeyOptions& options);
/// The resident memory bound in MB (see MonkeyOptions::max_rss_mb).
std::size_t rss_bound_mb(const MonkeyOptions& options);
/// This process's resident memory in bytes (0 when unknown).
std::size_t resident_bytes();

/// How much memory grew over the last stretch of a long run, from samples
/// (x: scene switches or events so far, y: MiB) taken along it: the least
/// squares line through the samples of the last `share` of the run, times
/// the stretch's length. Memory that grows while it settles (caches filling,
/// the allocator's heaps finding their size) and then stays is no growth; a
/// leak is, however early it started. 0 with fewer than three samples there.
double settled_growth_mib(const std::vector<std::pair<double, double>>& samples,
                          double share = 0.5);

/// Scripts are written by the desktop player's one script writer.
using desktop::format_command;
using desktop::format_script;

/// Plays in this process. `on_command` sees every command before it runs
/// (generated runs stream them out this way). With `replay` non-null the
/// commands are those, else `options.events` events are generated.
/// Returns the failure (empty kind when the run was clean).
MonkeyFailure run_in_process(
    const MonkeyOptions& options, const Commands* replay, MonkeyStats& stats,
    const std::function<void(const desktop::ScriptCommand&)>& on_command = {});

/// The same in a forked child, so that a crash, a hang past the deadline or a
/// sanitizer report is a result too. When the run failed, `commands` holds
/// every command the child started (a clean run keeps none: long seeds play
/// tens of millions); `seconds_to_last_command` is when the last one came.
struct IsolatedRun {
    MonkeyFailure failure;
    MonkeyStats stats;
    Commands commands;
    double seconds_to_last_command = 0;
};
IsolatedRun run_isolated(const MonkeyOptions& options, const Commands* replay, bool quiet);

struct ShrinkLimits {
    int max_attempts = 400;
    double max_seconds = 240.0;
};
/// Deletes commands while the replay still fails the same way; returns the
/// shortest failing script found.
Commands shrink(const MonkeyOptions& options, Commands commands, const MonkeyFailure& failure,
                const ShrinkLimits& limits, int* attempts_out = nullptr);

/// Generates, and on failure prints the seed, shrinks (a coverage failure
/// needs the whole run and is not shrunk) and writes the script to
/// `script_dir`/monkey-seed-<seed>.txt. Returns the failure (empty when
/// clean) and the script path in `script_path`.
MonkeyFailure run_seed(const MonkeyOptions& options, const std::string& script_dir,
                       MonkeyStats& stats, std::string& script_path);

}  // namespace reliability
