/*
 * Sorts the time of each frame into the record of the screen it ran on, and turns the records into
 * percentiles and JSON lines. add_frame finds or makes the record through samples_for and leaves
 * its index in last_index_, which add_present then uses to charge the gaps between presents to
 * that screen. Times go into histograms as they come; percentiles are worked out when screens() is
 * called, and json_lines and write build on that. Nothing here takes a lock, so calls must come
 * from one thread or be kept apart by the caller.
 */
#include "engine/FrameStats.h"

#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <cmath>

#include "engine/FileUtils.h"
#include "engine/Json.h"
#include "engine/Layer.h"

namespace engine {

namespace {

double clock_ms(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

// Milliseconds to the microsecond: finer is noise.
double ms3(double v) { return std::isfinite(v) ? std::round(v * 1000.0) / 1000.0 : 0.0; }

void write_spread(json::Writer& w, const char* name, const FrameStats::Spread& s) {
    w.key(name).begin_object();
    w.field("p50", ms3(s.p50)).field("p99", ms3(s.p99)).field("max", ms3(s.max));
    w.end_object();
}

std::string scene_class(const Scene& scene) {
    if (!scene.children().empty()) return scene.children().front()->class_name();
    return scene.class_name();
}

}  // namespace

// The bin number is the time in whole microseconds shifted right by shift_: once shift_ is 1, both
// 4 and 5 microseconds fall into bin 2. Negative, NaN and infinite times count as 0.
void FrameStats::Histogram::add(double ms) {
    // Kept as the frame's float time was, to the microsecond.
    const double v = std::isfinite(ms) && ms > 0.0 ? double(float(ms)) : 0.0;
    // The cap keeps the product at 1e15 or less, well inside the range of llround; max_ takes the
    // time uncapped.
    const auto us = static_cast<std::uint64_t>(std::llround(std::min(v, 1e12) * 1000.0));
    ++bins_[us >> shift_];
    ++count_;
    max_ = std::max(max_, v);
    // A loop, because bins that lie far apart may not merge when halved once. shift_ must move
    // together with the bin numbers, or spread() would scale them back wrongly.
    while (bins_.size() > kMaxBins) {
        // Every bin twice as wide: neighbours merge.
        std::map<std::uint64_t, std::uint64_t> wider;
        for (const auto& [bin, n] : bins_) wider[bin >> 1] += n;
        bins_ = std::move(wider);
        ++shift_;
    }
}

FrameStats::Spread FrameStats::Histogram::spread() const {
    Spread s;
    if (count_ == 0) return s;
    auto rank = [&](double p) {
        // Of 10 times, p = 0.50 asks for the 5th smallest and p = 0.99 for ceil(9.9), the 10th.
        // The map is ordered by bin, so adding up the counts passes the times from the smallest
        // upwards.
        const auto k =
            std::max<std::uint64_t>(static_cast<std::uint64_t>(std::ceil(p * double(count_))), 1);
        std::uint64_t seen = 0;
        for (const auto& [bin, n] : bins_) {
            seen += n;
            if (seen >= k) return double(bin << shift_) / 1000.0;
        }
        return max_;
    };
    s.p50 = rank(0.50);
    s.p99 = rank(0.99);
    s.max = max_;
    return s;
}

double FrameStats::process_peak_rss_mib() {
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0) return 0.0;
    return double(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

// Tries the last frame's screen before searching. The reference points into screens_, so it holds
// only until another new screen is added. last_index_ is left for add_frame to move, which still
// compares it with the old value.
FrameStats::Samples& FrameStats::samples_for(const std::string& scene, const std::string& overlay) {
    if (last_index_ < screens_.size() && screens_[last_index_].scene == scene &&
        screens_[last_index_].overlay == overlay) {
        return screens_[last_index_];
    }
    auto it = std::find_if(screens_.begin(), screens_.end(), [&](const Samples& s) {
        return s.scene == scene && s.overlay == overlay;
    });
    if (it == screens_.end()) {
        Samples fresh;
        fresh.scene = scene;
        fresh.overlay = overlay;
        screens_.push_back(std::move(fresh));
        it = screens_.end() - 1;
    }
    return *it;
}

void FrameStats::add_frame(const Scene* scene, double update_ms, double render_ms, bool drawn,
                           bool touched) {
    // Both clocks are read and stored before the null check below, so that time spent with no
    // scene is not charged to the next screen.
    const double wall = clock_ms(CLOCK_MONOTONIC), cpu = clock_ms(CLOCK_PROCESS_CPUTIME_ID);
    if (drawn && first_present_ms_ < 0.0) first_present_ms_ = wall;
    const double since = last_wall_ms_ >= 0.0 ? wall - last_wall_ms_ : 0.0;
    const double cpu_since = last_wall_ms_ >= 0.0 ? cpu - last_cpu_ms_ : 0.0;
    last_wall_ms_ = wall;
    last_cpu_ms_ = cpu;
    const double previous_present = last_present_ms_;
    if (drawn) last_present_ms_ = wall;
    if (scene == nullptr) return;
    const bool new_scene = scene->id() != last_scene_id_;
    if (new_scene) {
        // The class is looked up once per scene object: if its first child changes later, the
        // frames stay under the old name.
        last_scene_id_ = scene->id();
        last_scene_class_ = scene_class(*scene);
    }
    const std::string overlay = namer_ ? namer_(*scene) : std::string();
    const std::size_t previous = last_index_;
    Samples& s = samples_for(last_scene_class_, overlay);
    last_index_ = std::size_t(&s - screens_.data());
    // A frame not drawn still spent its render time finding that out.
    const double total = update_ms + render_ms;
    // A scene built, or an overlay opened (closing one builds nothing).
    if (new_scene || (last_index_ != previous && !overlay.empty())) {
        ++s.builds;
        s.build_ms = std::max(s.build_ms, total);
    }
    ++s.frames;
    // The time since the previous call goes to this frame's screen, even when that call was for
    // another one.
    s.wall_s += since / 1000.0;
    if (!touched) {
        s.untouched_s += since / 1000.0;
        s.untouched_cpu_s += cpu_since / 1000.0;
    }
    // The beat: between frames presented one after the other on this screen.
    if (!presents_told_ && drawn && s.last_presented && previous_present >= 0.0 &&
        last_index_ == previous) {
        const double gap = wall - previous_present;
        s.interval.add(gap);
        if (gap > 25.0) ++s.over_25ms;
    }
    s.last_presented = drawn;
    s.update.add(update_ms);
    // screens() takes the count of this histogram as the number of frames drawn, so nothing else
    // may be added to it.
    if (drawn) s.render.add(render_ms);
    s.frame.add(total);
    // The peak belongs to the whole process and does not fall, so a screen seen late shows at
    // least what earlier ones reached.
    s.rss_peak_mib = process_peak_rss_mib();
}

void FrameStats::add_present(std::uint64_t frame) {
    const double wall = clock_ms(CLOCK_MONOTONIC);
    if (!presents_told_) {
        // From now on the beat comes from here alone.
        presents_told_ = true;
        // Gaps taken from drawn frames so far are dropped on every screen, so that no figure mixes
        // the two ways of measuring.
        for (Samples& s : screens_) {
            s.interval = Histogram();
            s.over_25ms = 0;
        }
    }
    // Only neighbouring frame numbers give a gap: 7 then 8 is measured, 8 then 10 is not. The gap
    // goes to the screen of the latest add_frame.
    if (last_index_ < screens_.size() && last_told_ms_ >= 0.0 && frame == last_told_frame_ + 1) {
        Samples& s = screens_[last_index_];
        const double gap = wall - last_told_ms_;
        s.interval.add(gap);
        if (gap > 25.0) ++s.over_25ms;
    }
    last_told_frame_ = frame;
    last_told_ms_ = wall;
}

std::vector<FrameStats::Screen> FrameStats::screens() const {
    std::vector<Screen> out;
    out.reserve(screens_.size());
    for (const Samples& s : screens_) {
        Screen r;
        r.scene = s.scene;
        r.overlay = s.overlay;
        r.frames = s.frames;
        r.drawn = static_cast<std::size_t>(s.render.count());
        r.update_ms = s.update.spread();
        r.render_ms = s.render.spread();
        r.frame_ms = s.frame.spread();
        r.builds = s.builds;
        r.build_ms = s.build_ms;
        r.rss_peak_mib = s.rss_peak_mib;
        r.interval_ms = s.interval.spread();
        r.intervals_over_25ms = s.over_25ms;
        r.wall_s = s.wall_s;
        r.untouched_s = s.untouched_s;
        r.untouched_cpu_s = s.untouched_cpu_s;
        out.push_back(std::move(r));
    }
    return out;
}

std::string FrameStats::json_lines() const {
    // Read once, so that every line of one output carries the same process peak.
    const double peak = process_peak_rss_mib();
    std::string out;
    for (const Screen& s : screens()) {
        json::Writer w;
        w.begin_object();
        w.field("scene", s.scene).field("overlay", s.overlay);
        w.field("frames", s.frames).field("drawn", s.drawn);
        write_spread(w, "update_ms", s.update_ms);
        write_spread(w, "render_ms", s.render_ms);
        write_spread(w, "frame_ms", s.frame_ms);
        w.field("builds", s.builds).field("build_ms", ms3(s.build_ms));
        w.field("screen_peak_rss_mib", ms3(s.rss_peak_mib)).field("peak_rss_mib", ms3(peak));
        w.field("first_present_clock_ms", ms3(first_present_ms_));
        write_spread(w, "interval_ms", s.interval_ms);
        w.field("intervals_over_25ms", s.intervals_over_25ms);
        w.field("wall_s", ms3(s.wall_s)).field("untouched_s", ms3(s.untouched_s));
        w.field("untouched_cpu_s", ms3(s.untouched_cpu_s));
        w.end_object();
        out += w.take();
        out += '\n';
    }
    return out;
}

bool FrameStats::write(const std::string& path, std::string* error) const {
    return FileUtils::write_file_atomic(path, json_lines(), error);
}

// The overlay namer stays installed. The negative times make the next frame add no elapsed time,
// and the beat comes from drawn frames again until the next add_present.
void FrameStats::clear() {
    screens_.clear();
    last_scene_id_ = 0;
    last_scene_class_.clear();
    last_index_ = SIZE_MAX;
    first_present_ms_ = -1.0;
    last_wall_ms_ = -1.0;
    last_cpu_ms_ = 0.0;
    last_present_ms_ = -1.0;
    presents_told_ = false;
    last_told_frame_ = 0;
    last_told_ms_ = -1.0;
}

}  // namespace engine
