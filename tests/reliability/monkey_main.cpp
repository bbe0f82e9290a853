// lumetta-monkey: the random player from the command line.
//   lumetta-monkey [--seeds FIRST-LAST | --seed S] [--events N] [--out DIR]
//                  [--render | --render-share N] [--deadline S] [--max-rss MB] [--no-coverage]
//   lumetta-monkey --replay SCRIPT      (in this process: sanitizers and debuggers see it)
// Each seed runs in a child process; a failing seed is shrunk to the
// shortest script that still fails and written to DIR/monkey-seed-S.txt.
// A seed fails on a crash, a sanitizer report, input off for good, a scene
// growing, textures or resident memory past their bounds, no end before its
// deadline, or (unless --no-coverage) a screen it never reached.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/FileUtils.h"
#include "tests/reliability/Monkey.h"

namespace {

// Returns the exit status as well as printing, so main can write `return usage();` for a bad
// argument. The 2 keeps a mistyped command apart from 1, which means that a seed or a replay
// failed.
int usage() {
    std::fputs(
        "usage: lumetta-monkey [--seeds FIRST-LAST | --seed S] [--events N] [--out DIR]\n"
        "                      [--render | --render-share N] [--deadline S] [--max-rss MB] "
        "[--no-coverage]\n"
        "       lumetta-monkey --replay SCRIPT\n"
        "  --render          every seed draws every frame with the software renderer\n"
        "  --render-share N  one seed in N draws every frame, playing a fiftieth of the\n"
        "                    events (at least 100); default 20, 0 for none\n"
        "  --deadline S      wall-clock seconds a seed may take (default 120 + 0.02 an event)\n"
        "  --max-rss MB      resident memory bound (default 512; 2048 in sanitizer builds)\n"
        "  --no-coverage     a seed need not reach every screen (short runs)\n",
        stderr);
    return 2;
}

// Exits with 0 when the script plays through, 1 when the run fails and 2 when the script cannot be
// read or parsed, so a script that shrinks or bisects can tell "still fails" from "never ran".
int replay(const std::string& path, const reliability::MonkeyOptions& options) {
    std::string text, error;
    reliability::Commands commands;
    // The `||` parses only what was read, and both steps report through the same `error`, so the
    // message below gives the reason of whichever step failed.
    if (!engine::FileUtils::read_file(path, text, engine::FileKind::Script, &error) ||
        !desktop::parse_script(text, commands, error)) {
        std::fprintf(stderr, "lumetta-monkey: cannot replay '%s': %s\n", path.c_str(),
                     error.c_str());
        return 2;
    }
    reliability::MonkeyStats stats;
    // Passing commands makes the run play them; with a null pointer it would generate its own from
    // the seed.
    const auto f = reliability::run_in_process(options, &commands, stats);
    if (f.failed()) {
        // `f.command` is an index into `commands`, counted from 0, while the script line is a
        // position in the file. A negative index means no command is tied to the failure: it must
        // not be used as a subscript, and the line prints as 0.
        std::printf("replay of %s: %s failure at command %ld (script line %d): %s\n", path.c_str(),
                    f.kind.c_str(), f.command,
                    f.command >= 0 ? commands[static_cast<std::size_t>(f.command)].line : 0,
                    f.message.c_str());
        return 1;
    }
    std::printf("replay of %s: %zu commands, %lld frames, no failure\n", path.c_str(),
                commands.size(), stats.frames);
    return 0;
}

}  // namespace

// All arguments are read before anything runs, so their order matters only when two set the same
// value and the later one wins: `--seed 3 --seeds 5-8` plays 5 to 8.
int main(int argc, char** argv) {
    reliability::MonkeyOptions options;
    unsigned first = 1, last = 1, render_share = 20;
    bool render_all = false, coverage = true;
    std::string out = ".", replay_file;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Moves `i` on to the value it returns, so the loop does not take that value for an
        // option. Null means the option came last with nothing after it.
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (a == "--seed") {
            const char* v = next();
            if (v == nullptr) return usage();
            first = last = static_cast<unsigned>(std::strtoul(v, nullptr, 10));
        } else if (a == "--seeds") {
            const char* v = next();
            // Both numbers must be read: "7" fills only one and is refused, as is "8-5", which
            // would leave the seed loop nothing to play.
            if (v == nullptr || std::sscanf(v, "%u-%u", &first, &last) != 2 || last < first)
                return usage();
        } else if (a == "--events") {
            const char* v = next();
            if (v == nullptr) return usage();
            options.events = std::strtol(v, nullptr, 10);
        } else if (a == "--out") {
            const char* v = next();
            if (v == nullptr) return usage();
            out = v;
        } else if (a == "--replay") {
            const char* v = next();
            if (v == nullptr) return usage();
            replay_file = v;
        } else if (a == "--render") {
            render_all = true;
        } else if (a == "--render-share") {
            const char* v = next();
            if (v == nullptr) return usage();
            render_share = static_cast<unsigned>(std::strtoul(v, nullptr, 10));
        } else if (a == "--deadline") {
            const char* v = next();
            // strtod gives 0 for text that is no number, so this one test turns away "abc" as well
            // as "0" and "-5".
            if (v == nullptr || std::strtod(v, nullptr) <= 0) return usage();
            options.deadline_seconds = std::strtod(v, nullptr);
        } else if (a == "--max-rss") {
            const char* v = next();
            if (v == nullptr || std::strtoul(v, nullptr, 10) == 0) return usage();
            options.max_rss_mb = std::strtoul(v, nullptr, 10);
        } else if (a == "--no-coverage") {
            coverage = false;
        } else {
            return usage();
        }
    }
    if (!replay_file.empty()) {
        // Only --render makes a replay draw; the render share picks among seeds and has no say
        // here.
        options.render = render_all;
        return replay(replay_file, options);
    }
    // Kept apart because the loop overwrites `options.events`. Without the copy, one drawn seed
    // would cut 20000 to 400 and every seed after it would start from the smaller number.
    const long events_per_seed = options.events;

    long failures = 0;
    long long events = 0, frames = 0;
    double wall = 0, game = 0;
    std::size_t max_nodes = 0;
    for (unsigned seed = first; seed <= last; ++seed) {
        options.seed = seed;
        // Drawing costs some hundred times the game's own work a frame: the
        // seeds that draw play fewer events, and need not visit every screen.
        const bool drawn_share = !render_all && render_share > 0 && seed % render_share == 0;
        // With a share of 20, seeds 1 to 19 run undrawn and seed 20 draws. Under --render every
        // seed draws but `drawn_share` stays false, so the events and the required screens are not
        // reduced.
        options.render = render_all || drawn_share;
        // 20000 events become 400 for a seed in the drawn share; 3000 would become 60 and are
        // raised to 100.
        options.events = drawn_share ? std::max(100L, events_per_seed / 50) : events_per_seed;
        // `options` is reused from seed to seed, so the list must be emptied or seed 20 would
        // inherit the screens required of seed 19.
        options.required_screens.clear();
        if (coverage && !drawn_share) options.required_screens = reliability::all_screens();
        reliability::MonkeyStats stats;
        std::string script;
        const auto f = reliability::run_seed(options, out, stats, script);
        std::string stages;
        // Builds "screen first/second" entries, with a space before each one but the first.
        for (const auto& [screen, st] : stats.care_stages)
            stages += (stages.empty() ? "" : " ") + screen + " " + std::to_string(st.first) + "/" +
                      std::to_string(st.second);
        std::size_t covered = 0;
        // Counting through the full list, rather than taking the size of `stats.screens`, keeps
        // the figure comparable with the total printed beside it.
        for (const auto& s : reliability::all_screens()) covered += stats.screens.count(s);
        // The rate is guarded because the wall time can be 0, as when a child is killed before it
        // reports. The script path is printed only for a failed seed.
        std::printf(
            "seed %u%s: %ld events, %lld frames, %.0f s game time, %.2f s, %.0f events/s, max %zu "
            "nodes, "
            "%zu textures, %zu MB (the harness %+.1f MB), %zu/%zu screens, care stages %s%s%s\n",
            seed, options.render ? " (drawn)" : "", stats.events, stats.frames, stats.game_seconds,
            stats.wall_seconds,
            stats.wall_seconds > 0 ? double(stats.events) / stats.wall_seconds : 0.0,
            stats.max_nodes, stats.max_textures, stats.max_rss_mb, stats.harness_growth_mib,
            covered, reliability::all_screens().size(), stages.c_str(),
            f.failed() ? ": FAILED, " : "", f.failed() ? script.c_str() : "");
        // Shows each seed's line at once even when stdout is a pipe or a file, and leaves nothing
        // in the buffer for the next seed's forked child to inherit and perhaps print again.
        std::fflush(stdout);
        // A failure is counted and the remaining seeds still play.
        if (f.failed()) ++failures;
        events += stats.events;
        frames += stats.frames;
        wall += stats.wall_seconds;
        game += stats.game_seconds;
        // The node count is the largest of any seed, unlike the sums above.
        max_nodes = std::max(max_nodes, stats.max_nodes);
    }
    // The range includes both ends, so seeds 5 to 8 count as 4.
    std::printf(
        "total: %u seeds, %lld events, %lld frames, %.0f s game time in %.1f s (%.0f events/s), "
        "max %zu nodes, "
        "%ld failed\n",
        last - first + 1, events, frames, game, wall, wall > 0 ? double(events) / wall : 0.0,
        max_nodes, failures);
    return failures == 0 ? 0 : 1;
}
