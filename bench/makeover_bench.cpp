// The whole makeover as a player gets it: the real lumetta-glowup plays
// scripts/makeover.script drawing every frame, several rounds, and the
// per-screen frame figures it writes (--frame-stats) come back as one table
// with min / median / max over the rounds. Also start-up to the first frame
// presented, and the whole process's peak resident memory read from outside
// (the kernel's account of the finished child, as /usr/bin/time reads it).
//
//   makeover_bench [--rounds N] [--window] [--renderer NAME] [--no-startup]
//
// Headless by default (768 x 1024, the software renderer, every frame
// drawn); --window plays in a window as a player gets it (frames drawn only
// when they change, presented on their deadlines; run it under xvfb-run, or
// Xvfb with a window manager, without a display), with the renderer the
// player picks by itself unless --renderer names one. In a window a second
// table gives each screen's beat and cost: frames presented a second, the
// interval between frames presented one after the other (p50 / p99 / worst,
// and how many passed 25 ms), and the CPU the whole process used a second
// while nothing was touched (the process's CPU clock, every thread).

#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "PlayerRun.h"

namespace {

using bench_player::now_ms;
using bench_player::number;
using bench_player::run;
using bench_player::Spread;
using bench_player::spread;

struct Options {
    int rounds = 3;
    bool window = false;
    bool startup = true;
    std::string renderer;
};

struct Row {
    std::string screen;
    double frames = 0, update_p99 = 0, render_p50 = 0, render_p99 = 0, frame_p99 = 0, frame_max = 0,
           build = 0;
    double peak_rss = 0, first_present = -1;
    // In a window: the beat and the cost while untouched.
    double presented_per_s = 0, interval_p50 = 0, interval_p99 = 0, interval_max = 0, over_25ms = 0,
           idle_cpu_per_s = 0, untouched_s = 0;
};

std::string text(const std::string& line, const std::string& key) {
    const std::string open = "\"" + key + "\":\"";
    const std::size_t at = line.find(open);
    if (at == std::string::npos) return "";
    const std::size_t end = line.find('"', at + open.size());
    return line.substr(at + open.size(), end - at - open.size());
}

std::vector<Row> read_rows(const std::string& path) {
    std::vector<Row> rows;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        Row r;
        r.screen = text(line, "scene");
        const std::string overlay = text(line, "overlay");
        if (!overlay.empty()) r.screen += " + " + overlay;
        r.frames = number(line, "frames");
        r.update_p99 = number(line, "p99", "update_ms");
        r.render_p50 = number(line, "p50", "render_ms");
        r.render_p99 = number(line, "p99", "render_ms");
        r.frame_p99 = number(line, "p99", "frame_ms");
        r.frame_max = number(line, "max", "frame_ms");
        r.build = number(line, "build_ms");
        r.peak_rss = number(line, "peak_rss_mib");
        r.first_present = number(line, "first_present_clock_ms");
        const double wall = number(line, "wall_s");
        r.presented_per_s = wall > 0 ? number(line, "drawn") / wall : 0;
        r.interval_p50 = number(line, "p50", "interval_ms");
        r.interval_p99 = number(line, "p99", "interval_ms");
        r.interval_max = number(line, "max", "interval_ms");
        r.over_25ms = number(line, "intervals_over_25ms");
        r.untouched_s = number(line, "untouched_s");
        r.idle_cpu_per_s = r.untouched_s > 0 ? number(line, "untouched_cpu_s") / r.untouched_s : 0;
        rows.push_back(r);
    }
    return rows;
}

}  // namespace

int main(int argc, char** argv) {
    Options opt;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--rounds" && i + 1 < argc)
            opt.rounds = std::max(1, std::atoi(argv[++i]));
        else if (a == "--window")
            opt.window = true;
        else if (a == "--renderer" && i + 1 < argc)
            opt.renderer = argv[++i];
        else if (a == "--no-startup")
            opt.startup = false;
        else {
            std::fprintf(stderr,
                         "usage: %s [--rounds N] [--window] [--renderer NAME] [--no-startup]\n",
                         argv[0]);
            return 2;
        }
    }
    const std::filesystem::path tmp = std::filesystem::temp_directory_path() /
                                      ("lumetta-makeover-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(tmp);
    std::vector<std::string> common = {LUMETTA_GLOWUP_EXE, "--assets", LUMETTA_ART_DIR,
                                       "--data-dir", (tmp / "data").string()};
    if (opt.window) {
        if (!opt.renderer.empty()) {
            common.push_back("--renderer");
            common.push_back(opt.renderer);
        }
    } else {
        common.push_back("--headless");
    }
    if (!opt.window) common.push_back("--draw-every-frame");
    setenv("SDL_AUDIODRIVER", "dummy", 0);

    // The script leaves the player in the hub; a window would stay open.
    const std::string script = (tmp / "makeover.script").string();
    {
        std::ifstream in(LUMETTA_MAKEOVER_SCRIPT);
        std::ofstream out(script);
        out << in.rdbuf() << "\nquit\n";
    }

    // Whole makeovers: the per-screen table.
    std::vector<std::string> order;
    std::map<std::string, std::vector<Row>> by_screen;
    std::vector<double> peaks, walls;
    for (int round = 0; round < opt.rounds; ++round) {
        const std::string stats = (tmp / ("makeover-" + std::to_string(round) + ".jsonl")).string();
        std::vector<std::string> args = common;
        for (const std::string& a : {std::string("--script"), script, std::string("--frame-stats")})
            args.push_back(a);
        args.push_back(stats);
        double peak = 0, started = 0;
        if (run(args, &peak, &started) != 0) {
            std::fprintf(stderr, "makeover round %d failed\n", round + 1);
            return 1;
        }
        walls.push_back((now_ms() - started) / 1000.0);
        peaks.push_back(peak);
        for (const Row& r : read_rows(stats)) {
            if (by_screen.find(r.screen) == by_screen.end()) order.push_back(r.screen);
            by_screen[r.screen].push_back(r);
        }
    }
    std::printf(
        "The makeover script, %s; %d rounds (min / median / max of each screen's figure).\n\n",
        opt.window ? "in a window, frames drawn when they change"
                   : "headless 768 x 1024, every frame drawn",
        opt.rounds);
    std::printf(
        "| screen | frames | update p99 ms | render p50 ms | render p99 ms | update+render p99 ms "
        "| worst frame ms | build frame ms |\n");
    std::printf("|---|---:|---:|---:|---:|---:|---:|---:|\n");
    auto cell = [](const std::vector<Row>& rows, double Row::*field) {
        std::vector<double> v;
        for (const Row& r : rows) v.push_back(r.*field);
        const Spread s = spread(v);
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.2f / %.2f / %.2f", s.min, s.median, s.max);
        return std::string(buf);
    };
    for (const std::string& screen : order) {
        const auto& rows = by_screen[screen];
        std::printf("| %s | %.0f | %s | %s | %s | %s | %s | %s |\n", screen.c_str(),
                    rows.front().frames, cell(rows, &Row::update_p99).c_str(),
                    cell(rows, &Row::render_p50).c_str(), cell(rows, &Row::render_p99).c_str(),
                    cell(rows, &Row::frame_p99).c_str(), cell(rows, &Row::frame_max).c_str(),
                    cell(rows, &Row::build).c_str());
    }
    if (opt.window) {
        std::printf(
            "\n| screen | presented / s | interval p50 ms | interval p99 ms | worst interval ms | "
            "intervals > 25 ms | CPU while untouched, %% of a core |\n");
        std::printf("|---|---:|---:|---:|---:|---:|---:|\n");
        for (const std::string& screen : order) {
            const auto& rows = by_screen[screen];
            std::vector<double> cpu;
            for (const Row& r : rows) cpu.push_back(100.0 * r.idle_cpu_per_s);
            const Spread c = spread(cpu);
            std::printf(
                "| %s | %s | %s | %s | %s | %s | %.1f / %.1f / %.1f |\n", screen.c_str(),
                cell(rows, &Row::presented_per_s).c_str(), cell(rows, &Row::interval_p50).c_str(),
                cell(rows, &Row::interval_p99).c_str(), cell(rows, &Row::interval_max).c_str(),
                cell(rows, &Row::over_25ms).c_str(), c.min, c.median, c.max);
        }
    }
    const Spread peak = spread(peaks), wall = spread(walls);
    std::printf(
        "\nPeak resident memory of the whole process (from outside): %.1f / %.1f / %.1f MiB\n",
        peak.min, peak.median, peak.max);
    std::printf("Wall time of a makeover: %.2f / %.2f / %.2f s\n", wall.min, wall.median, wall.max);

    // Start-up: exec to the first frame presented.
    if (opt.startup) {
        std::vector<double> firsts;
        for (int round = 0; round < std::max(5, opt.rounds); ++round) {
            const std::string stats = (tmp / "startup.jsonl").string();
            std::vector<std::string> args = common;
            for (const char* a : {"--seconds", "0.05", "--frame-stats"}) args.push_back(a);
            args.push_back(stats);
            double peak_mib = 0, started = 0;
            if (run(args, &peak_mib, &started) != 0) {
                std::fprintf(stderr, "start-up round %d failed\n", round + 1);
                return 1;
            }
            const auto rows = read_rows(stats);
            if (!rows.empty() && rows.front().first_present > 0)
                firsts.push_back(rows.front().first_present - started);
        }
        const Spread s = spread(firsts);
        std::printf("Exec to the first frame presented: %.1f / %.1f / %.1f ms (%zu runs)\n", s.min,
                    s.median, s.max, firsts.size());
    }
    std::error_code ec;
    std::filesystem::remove_all(tmp, ec);
    return 0;
}
