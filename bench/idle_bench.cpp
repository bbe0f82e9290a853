// What a screen left alone costs in a window: the real lumetta-glowup
// reaches the main menu, the activity hub or the photo view and is left
// there for --seconds (20 by default) while nothing is touched, and in the
// same run, round after round, a plain SDL loop presents a static frame of
// the window's size at 60 Hz for as long. Printed: the CPU seconds each
// used meanwhile (the whole process, every thread, from the process's own
// CPU clock), min / median / max over the rounds, and ours over plain SDL.
//
//   idle_bench [--rounds N] [--seconds S] [--renderer NAME]
//
// It needs a display (run it under xvfb-run, or Xvfb with a window manager);
// pin it with taskset to compare on one core: the children inherit it.

#include <SDL.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "PlayerRun.h"

namespace {

using bench_player::number;
using bench_player::run;
using bench_player::Spread;
using bench_player::spread;

struct Options {
    int rounds = 3;
    double seconds = 20.0;
    std::string renderer;
};

struct Screen {
    std::string name;   // as the frame figures name it
    std::string label;  // as printed
    std::string path;   // script lines that reach it from the start
};

// The screens, reached as a player reaches them (taps as the makeover
// script makes them), with time for their entrance.
const std::vector<Screen> kScreens = {
    {"HelloWorld", "main menu", "wait 11\n"},
    {"level_screen", "activity hub", "wait 11\ntap 651 495\nwait 1.5\n"},
    {"photo_view_playarea", "photo view",
     "wait 11\ntap 651 495\nwait 1.5\ntap 619 513\nwait 2.5\n"},
};

double clock_s(clockid_t c) {
    timespec t{};
    clock_gettime(c, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// The player left on `screen` for `seconds`: CPU seconds over that time
// while nothing was touched, scaled to exactly `seconds` (negative on failure).
double ours(const Options& opt, const Screen& screen, const std::filesystem::path& tmp) {
    const std::string script = (tmp / "idle.script").string();
    const std::string stats = (tmp / "idle.jsonl").string();
    {
        std::ofstream out(script);
        out << screen.path << "wait " << opt.seconds << "\nquit\n";
    }
    std::vector<std::string> args = {
        LUMETTA_GLOWUP_EXE, "--assets", LUMETTA_ART_DIR, "--data-dir", (tmp / "data").string(),
        "--script",         script,     "--frame-stats", stats};
    if (!opt.renderer.empty()) {
        args.push_back("--renderer");
        args.push_back(opt.renderer);
    }
    if (run(args) != 0) return -1;
    std::ifstream in(stats);
    for (std::string line; std::getline(in, line);) {
        if (line.find("\"scene\":\"" + screen.name + "\",\"overlay\":\"\"") == std::string::npos)
            continue;
        const double untouched = number(line, "untouched_s");
        if (untouched < opt.seconds * 0.9) return -1;
        return number(line, "untouched_cpu_s") * opt.seconds / untouched;
    }
    return -1;
}

// A plain SDL loop: a window of the game's size, SDL's software renderer
// (what the player takes where there is no GPU) unless told otherwise, one
// static picture copied and presented 60 times a second on absolute
// deadlines. Runs in this process; returns its CPU seconds, and the
// interval between presents at the 99th percentile in `p99_ms`.
double plain_sdl(const Options& opt, double& p99_ms) {
    if (!opt.renderer.empty()) SDL_SetHint(SDL_HINT_RENDER_DRIVER, opt.renderer.c_str());
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return -1;
    SDL_Window* w =
        SDL_CreateWindow("plain SDL", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 576, 768, 0);
    if (w == nullptr) return -1;
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Renderer* r = SDL_CreateRenderer(
        w, -1, opt.renderer.empty() ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_ACCELERATED);
    if (r == nullptr) return -1;
    SDL_Surface* pic = SDL_CreateRGBSurfaceWithFormat(0, 576, 768, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < 768; ++y) {
        auto* row = static_cast<Uint32*>(pic->pixels) + y * pic->pitch / 4;
        for (int x = 0; x < 576; ++x) row[x] = 0xff000000u | Uint32(x * 255 / 576) << 8 | Uint32(y);
    }
    SDL_Texture* tex = SDL_CreateTextureFromSurface(r, pic);
    SDL_FreeSurface(pic);
    const double start = clock_s(CLOCK_MONOTONIC), cpu = clock_s(CLOCK_PROCESS_CPUTIME_ID);
    const long frames = std::lround(opt.seconds * 60.0);
    std::vector<double> intervals;
    double last = -1;
    for (long k = 1; k <= frames; ++k) {
        SDL_Event e;
        while (SDL_PollEvent(&e) == 1) {
        }
        SDL_RenderClear(r);
        SDL_RenderCopy(r, tex, nullptr, nullptr);
        SDL_RenderPresent(r);
        const double presented = clock_s(CLOCK_MONOTONIC);
        if (last >= 0) intervals.push_back((presented - last) * 1000.0);
        last = presented;
        const double due = start + double(k) / 60.0;
        const double wait = due - clock_s(CLOCK_MONOTONIC);
        if (wait > 0) {
            timespec t{time_t(wait), long(std::fmod(wait, 1.0) * 1e9)};
            nanosleep(&t, nullptr);
        }
    }
    const double used = clock_s(CLOCK_PROCESS_CPUTIME_ID) - cpu;
    std::sort(intervals.begin(), intervals.end());
    p99_ms = intervals.empty() ? 0
                               : intervals[std::min(intervals.size() - 1,
                                                    std::size_t(0.99 * double(intervals.size())))];
    SDL_DestroyTexture(tex);
    SDL_DestroyRenderer(r);
    SDL_DestroyWindow(w);
    SDL_Quit();
    return used;
}

// plain_sdl() in a child of its own, so that each round starts afresh.
double plain_sdl_round(const Options& opt, double& p99_ms) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        double figures[2] = {0, 0};
        figures[0] = plain_sdl(opt, figures[1]);
        const ssize_t n = write(fds[1], figures, sizeof figures);
        _exit(n == ssize_t(sizeof figures) ? 0 : 1);
    }
    close(fds[1]);
    double figures[2] = {-1, 0};
    if (read(fds[0], figures, sizeof figures) != ssize_t(sizeof figures)) figures[0] = -1;
    close(fds[0]);
    const double used = figures[0];
    p99_ms = figures[1];
    int status = 0;
    waitpid(pid, &status, 0);
    return used;
}

}  // namespace

int main(int argc, char** argv) {
    Options opt;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--rounds" && i + 1 < argc) {
            opt.rounds = std::max(1, std::atoi(argv[++i]));
        } else if (a == "--seconds" && i + 1 < argc) {
            opt.seconds = std::max(1.0, std::atof(argv[++i]));
        } else if (a == "--renderer" && i + 1 < argc) {
            opt.renderer = argv[++i];
        } else {
            std::fprintf(stderr, "usage: %s [--rounds N] [--seconds S] [--renderer NAME]\n",
                         argv[0]);
            return 2;
        }
    }
    if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr) {
        std::fprintf(stderr, "idle_bench: needs a display (run it under xvfb-run)\n");
        return 2;
    }
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const std::filesystem::path tmp =
        std::filesystem::temp_directory_path() / ("lumetta-idle-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(tmp);
    std::map<std::string, std::vector<double>> cpu;
    std::vector<double> plain, plain_p99;
    for (int round = 0; round < opt.rounds; ++round) {
        for (const Screen& s : kScreens) {
            const double used = ours(opt, s, tmp);
            if (used < 0) {
                std::fprintf(stderr, "idle_bench: the player failed on the %s\n", s.label.c_str());
                return 1;
            }
            cpu[s.label].push_back(used);
            double p99 = 0;
            plain.push_back(plain_sdl_round(opt, p99));
            plain_p99.push_back(p99);
            if (plain.back() < 0) {
                std::fprintf(stderr, "idle_bench: the plain SDL loop failed\n");
                return 1;
            }
        }
    }
    std::printf(
        "Left alone for %.0f s in a window, %d rounds: CPU seconds of the whole process, min / "
        "median / max\n\n",
        opt.seconds, opt.rounds);
    std::printf(
        "| screen | CPU s | %% of a core | ours / plain SDL (medians) |\n|---|---:|---:|---:|\n");
    const Spread p = spread(plain);
    for (const Screen& s : kScreens) {
        const Spread c = spread(cpu[s.label]);
        std::printf("| %s | %.3f / %.3f / %.3f | %.2f | %.2f |\n", s.label.c_str(), c.min, c.median,
                    c.max, 100.0 * c.median / opt.seconds,
                    p.median > 0 ? c.median / p.median : 0.0);
    }
    std::printf(
        "| plain SDL, a static frame presented at 60 Hz | %.3f / %.3f / %.3f | %.2f | 1 |\n", p.min,
        p.median, p.max, 100.0 * p.median / opt.seconds);
    const Spread beat = spread(plain_p99);
    std::printf("\nPlain SDL's interval between presents, p99: %.2f / %.2f / %.2f ms\n", beat.min,
                beat.median, beat.max);
    std::error_code ec;
    std::filesystem::remove_all(tmp, ec);
    return 0;
}
