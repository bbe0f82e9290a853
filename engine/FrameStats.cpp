#include "engine/FrameStats.h"

#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/Layer.h"
#include "engine/Trace.h"

namespace engine {

namespace {

FrameStats::Spread spread_of(std::vector<float> v) {
    FrameStats::Spread s;
    if (v.empty()) return s;
    std::sort(v.begin(), v.end());
    // Nearest rank: the smallest sample with at least p of them at or below it.
    auto rank = [&](double p) {
        const auto k = static_cast<std::size_t>(std::ceil(p * double(v.size())));
        return double(v[std::min(v.size(), std::max<std::size_t>(k, 1)) - 1]);
    };
    s.p50 = rank(0.50);
    s.p99 = rank(0.99);
    s.max = double(v.back());
    return s;
}

void append_number(std::string& out, double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3f", std::isfinite(v) ? v : 0.0);
    out += buf;
}

void append_spread(std::string& out, const char* name, const FrameStats::Spread& s) {
    out += ",\"";
    out += name;
    out += "\":{\"p50\":";
    append_number(out, s.p50);
    out += ",\"p99\":";
    append_number(out, s.p99);
    out += ",\"max\":";
    append_number(out, s.max);
    out += '}';
}

std::string scene_class(const Scene& scene) {
    if (!scene.children().empty()) return scene.children().front()->class_name();
    return scene.class_name();
}

}  // namespace

double FrameStats::process_peak_rss_mib() {
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0) return 0.0;
    return double(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

FrameStats::Samples& FrameStats::samples_for(const std::string& scene, const std::string& overlay) {
    if (last_index_ < screens_.size() && screens_[last_index_].scene == scene &&
        screens_[last_index_].overlay == overlay) {
        return screens_[last_index_];
    }
    auto it = std::find_if(screens_.begin(), screens_.end(),
                           [&](const Samples& s) { return s.scene == scene && s.overlay == overlay; });
    if (it == screens_.end()) {
        screens_.push_back(Samples{scene, overlay, {}, {}, {}, 0, 0, 0.0, 0.0});
        it = screens_.end() - 1;
    }
    return *it;
}

void FrameStats::add_frame(const Scene* scene, double update_ms, double render_ms, bool drawn) {
    if (drawn && first_present_ms_ < 0.0) {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        first_present_ms_ = double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6;
    }
    if (scene == nullptr) return;
    const bool new_scene = scene->id() != last_scene_id_;
    if (new_scene) {
        last_scene_id_ = scene->id();
        last_scene_class_ = scene_class(*scene);
    }
    const std::string overlay = namer_ ? namer_(*scene) : std::string();
    const std::size_t previous = last_index_;
    Samples& s = samples_for(last_scene_class_, overlay);
    last_index_ = std::size_t(&s - screens_.data());
    const double total = update_ms + (drawn ? render_ms : 0.0);
    // A scene built, or an overlay opened (closing one builds nothing).
    if (new_scene || (last_index_ != previous && !overlay.empty())) {
        ++s.builds;
        s.build_ms = std::max(s.build_ms, total);
    }
    ++s.frames;
    s.update.push_back(float(update_ms));
    if (drawn) s.render.push_back(float(render_ms));
    s.frame.push_back(float(total));
    s.rss_peak_mib = process_peak_rss_mib();
}

std::vector<FrameStats::Screen> FrameStats::screens() const {
    std::vector<Screen> out;
    out.reserve(screens_.size());
    for (const Samples& s : screens_) {
        Screen r;
        r.scene = s.scene;
        r.overlay = s.overlay;
        r.frames = s.frames;
        r.drawn = s.render.size();
        r.update_ms = spread_of(s.update);
        r.render_ms = spread_of(s.render);
        r.frame_ms = spread_of(s.frame);
        r.builds = s.builds;
        r.build_ms = s.build_ms;
        r.rss_peak_mib = s.rss_peak_mib;
        out.push_back(std::move(r));
    }
    return out;
}

std::string FrameStats::json_lines() const {
    const double peak = process_peak_rss_mib();
    std::string out;
    for (const Screen& s : screens()) {
        out += "{\"scene\":";
        Trace::append_json_string(out, s.scene);
        out += ",\"overlay\":";
        Trace::append_json_string(out, s.overlay);
        out += ",\"frames\":" + std::to_string(s.frames);
        out += ",\"drawn\":" + std::to_string(s.drawn);
        append_spread(out, "update_ms", s.update_ms);
        append_spread(out, "render_ms", s.render_ms);
        append_spread(out, "frame_ms", s.frame_ms);
        out += ",\"builds\":" + std::to_string(s.builds);
        out += ",\"build_ms\":";
        append_number(out, s.build_ms);
        out += ",\"screen_peak_rss_mib\":";
        append_number(out, s.rss_peak_mib);
        out += ",\"peak_rss_mib\":";
        append_number(out, peak);
        out += ",\"first_present_clock_ms\":";
        append_number(out, first_present_ms_);
        out += "}\n";
    }
    return out;
}

bool FrameStats::write(const std::string& path) const {
    const std::string text = json_lines();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    return std::fclose(f) == 0 && ok;
}

void FrameStats::clear() {
    screens_.clear();
    last_scene_id_ = 0;
    last_scene_class_.clear();
    last_index_ = SIZE_MAX;
    first_present_ms_ = -1.0;
}

}  // namespace engine
