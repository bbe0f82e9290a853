#include "platform/shell/FramePacer.h"

#include <chrono>
#include <cmath>
#include <thread>

namespace shell {

double monotonic_seconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void sleep_until(double deadline) {
    using namespace std::chrono;
    const auto when =
        steady_clock::time_point(duration_cast<steady_clock::duration>(duration<double>(deadline)));
    std::this_thread::sleep_until(when);
}

FramePacer::FramePacer(double interval, double early, int most_due)
    : interval_(interval > 0.0 ? interval : 1.0 / 60.0),
      early_(early > 0.0 ? early : 0.0),
      most_due_(most_due > 0 ? most_due : 1) {}

void FramePacer::restart(double now) {
    started_ = true;
    origin_ = now;
    taken_ = 0;
}

void FramePacer::set_interval(double interval, double now) {
    if (!(interval > 0.0) || interval == interval_) return;
    interval_ = interval;
    restart(now);
}

int FramePacer::take_due(double now) {
    if (!started_) {
        restart(now);
        return 0;
    }
    // A millionth of a frame's slack: waking exactly at next_deadline() must
    // count, whatever the rounding of the sums.
    const long long reached =
        static_cast<long long>(std::floor((now - origin_ + early_) / interval_ + 1e-6));
    const long long due = reached - taken_;
    if (due <= 0) return 0;
    if (due > most_due_) {
        // Too far behind: run what may be run and start again from now.
        restart(now);
        return most_due_;
    }
    taken_ = reached;
    return int(due);
}

double FramePacer::next_deadline() const {
    return origin_ + double(taken_ + 1) * interval_ - early_;
}

}  // namespace shell
