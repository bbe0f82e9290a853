#pragma once
// What each frame cost, screen by screen. A screen is the running scene's
// class plus the overlay open over it (named by the game through a hook);
// each frame's update (input since the last frame, timers, actions, updates,
// a scene switch) and render (drawing and presenting) times are kept, and
// the figures are written as one JSON line per screen. What is kept of each
// screen's frames is bounded however long the game plays: a histogram to the
// microsecond (coarser only past some thousands of distinct times).

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace engine {

class Scene;

class FrameStats {
public:
    /// Names the overlays open over `scene` ("" for none). The engine knows
    /// no overlay; the game installs one.
    using OverlayNamer = std::function<std::string(const Scene& scene)>;

    /// Milliseconds at the 50th and 99th percentile (nearest rank) and the worst.
    struct Spread {
        double p50 = 0.0, p99 = 0.0, max = 0.0;
    };
    struct Screen {
        std::string scene;       // class of the scene's first child (as the trace names it)
        std::string overlay;     // "" when nothing is open over it
        std::size_t frames = 0;  // frames stepped on this screen
        std::size_t drawn = 0;   // of them, frames drawn
        Spread update_ms, render_ms, frame_ms;  // render over drawn frames; frame = update + render
        std::size_t builds = 0;     // times the screen came up (scene built, overlay opened)
        double build_ms = 0.0;      // the worst frame in which it came up
        double rss_peak_mib = 0.0;  // process peak by the end of this screen's last frame
        // The beat and the cost of showing the screen, on the wall clock and
        // the process's CPU clock (all its threads): the time between frames
        // presented one after the other, the seconds spent on the screen, and
        // of them those with no input and no finger down, with the CPU the
        // process used meanwhile.
        Spread interval_ms;
        std::size_t intervals_over_25ms = 0;
        double wall_s = 0.0, untouched_s = 0.0, untouched_cpu_s = 0.0;
    };

    void set_overlay_namer(OverlayNamer namer) { namer_ = std::move(namer); }

    /// One frame on `scene` (null: nothing runs, not counted). The first
    /// frame of a new scene object, or of an overlay opening, is a build frame.
    /// `touched`: input came since the last frame, or a finger is down.
    void add_frame(const Scene* scene, double update_ms, double render_ms, bool drawn,
                   bool touched = false);
    /// A platform that presents its frames apart from drawing them (on the
    /// beat) says when frame number `frame` reached the screen; the beat is
    /// then taken from these instead of from the drawn frames.
    void add_present(std::uint64_t frame);
    /// Every screen seen, in the order first seen.
    std::vector<Screen> screens() const;
    /// One JSON object a line per screen, with the process's peak resident
    /// memory and the clock at the first present on each.
    std::string json_lines() const;
    /// Writes json_lines() to `path` (whole or not at all); false, with the
    /// reason in `error`, when it cannot be written.
    bool write(const std::string& path, std::string* error = nullptr) const;
    void clear();

    /// The process's peak resident memory so far, in MiB (getrusage).
    static double process_peak_rss_mib();
    /// The monotonic clock (CLOCK_MONOTONIC, in ms) when the first drawn
    /// frame had been presented, or a negative value before. A launcher
    /// compares it with its own reading taken at exec.
    double first_present_clock_ms() const { return first_present_ms_; }

    /// Times in milliseconds, counted to the microsecond in at most
    /// kMaxBins bins: past that many distinct times the bins widen (2, 4, ...
    /// microseconds), so the figures stay within a bin's width.
    class Histogram {
    public:
        static constexpr std::size_t kMaxBins = 2048;
        void add(double ms);
        std::uint64_t count() const { return count_; }
        /// Nearest rank: the smallest time with at least p of the times at
        /// or below it (its bin's lower edge), and the worst time exactly.
        Spread spread() const;
        std::size_t bins() const { return bins_.size(); }

    private:
        std::map<std::uint64_t, std::uint64_t> bins_;  // microseconds >> shift_ -> times
        unsigned shift_ = 0;
        std::uint64_t count_ = 0;
        double max_ = 0.0;
    };

private:
    struct Samples {
        std::string scene, overlay;
        Histogram update, render, frame;
        std::size_t frames = 0;
        std::size_t builds = 0;
        double build_ms = 0.0;
        double rss_peak_mib = 0.0;
        Histogram interval;
        std::size_t over_25ms = 0;
        double wall_s = 0.0, untouched_s = 0.0, untouched_cpu_s = 0.0;
        bool last_presented = false;
    };
    Samples& samples_for(const std::string& scene, const std::string& overlay);

    OverlayNamer namer_;
    std::vector<Samples> screens_;
    double first_present_ms_ = -1.0;
    std::uint64_t last_scene_id_ = 0;
    std::string last_scene_class_;
    std::size_t last_index_ = SIZE_MAX;
    double last_wall_ms_ = -1.0, last_cpu_ms_ = 0.0, last_present_ms_ = -1.0;
    bool presents_told_ = false;
    std::uint64_t last_told_frame_ = 0;
    double last_told_ms_ = -1.0;
};

}  // namespace engine
