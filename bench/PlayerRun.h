#pragma once
// What the benchmarks that run the real player share: running it as a
// child, reading the figures it writes, and the spread over the rounds.

#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace bench_player {

/// The monotonic clock in milliseconds (the clock the player's own
/// first_present_clock_ms reads).
inline double now_ms() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

/// Runs `args` (the program first) with its output thrown away; returns its
/// exit status (-1 when it did not exit). When given, `peak_mib` gets the
/// child's peak resident memory (MiB, the kernel's account of the finished
/// child) and `started_ms` the clock reading just before exec.
inline int run(const std::vector<std::string>& args, double* peak_mib = nullptr,
               double* started_ms = nullptr) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::fflush(stdout);  // or the child's copy of the buffer comes out twice
    if (started_ms != nullptr) *started_ms = now_ms();
    const pid_t pid = fork();
    if (pid == 0) {
        if (std::freopen("/dev/null", "w", stdout) == nullptr ||
            std::freopen("/dev/null", "w", stderr) == nullptr) {
            _exit(127);
        }
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (pid < 0 || wait4(pid, &status, 0, &usage) < 0) return -1;
    if (peak_mib != nullptr) *peak_mib = double(usage.ru_maxrss) / 1024.0;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

/// The number after "key": in a JSON line (inside the object after
/// `within`, if given); 0 when it is not there.
inline double number(const std::string& line, const std::string& key,
                     const std::string& within = "") {
    std::size_t from = 0;
    if (!within.empty()) {
        from = line.find("\"" + within + "\":{");
        if (from == std::string::npos) return 0;
    }
    const std::size_t at = line.find("\"" + key + "\":", from);
    if (at == std::string::npos) return 0;
    return std::strtod(line.c_str() + at + key.size() + 3, nullptr);
}

struct Spread {
    double min = 0, median = 0, max = 0;
};
/// Min / median / max of the rounds' figures (all 0 without any).
inline Spread spread(std::vector<double> v) {
    Spread s;
    if (v.empty()) return s;
    std::sort(v.begin(), v.end());
    s.min = v.front();
    s.max = v.back();
    s.median = v[v.size() / 2];
    return s;
}

}  // namespace bench_player
