// lumetta-soak: long play for leaks. Launches the game headless and makes
// SWITCHES scene switches (default 10,000) through every screen: the main
// menu and its language popup, the hub, and each activity visited, played a
// little (taps, a drag, a rub with the tool in hand, a capture in the photo
// view) and left again by the back key. Resident memory is read from
// /proc/self/statm at the start of each round in the hub (the same screen,
// the same images, every round, the allocator's free memory given back
// first); the run passes when, over its second half (memory settles within
// the first thousand switches or so), the trend of what the game has
// allocated grows by at most 1 MiB and that of its own resident memory by at
// most 10 MiB.
//   lumetta-soak [SWITCHES] [--samples]   (--samples: print each reading)

#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/PictureSaver.h"
#include "engine/SdlMixerBackend.h"
#include "engine/Sprite.h"
#include "engine/TextureCache.h"
#include "engine/Trace.h"
#include "platform/desktop/DesktopHost.h"
#include "start/AppDelegate.h"
#include "tests/reliability/Monkey.h"
#include "tests/support/GameHarness.h"

namespace {

// Bytes the allocator has handed out and not had back (all arenas).
double in_use_mib() {
    const struct mallinfo2 m = ::mallinfo2();
    return double(m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
}

double resident_mib() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return double(resident) * double(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Resident memory the process holds of its own (RssAnon): not the pages of
// its program, libraries and files, which the system lends and takes back as
// the machine's other work asks for memory.
double own_resident_mib() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("RssAnon:", 0) == 0) return std::strtod(line.c_str() + 8, nullptr) / 1024.0;
    }
    return resident_mib();
}

// How much the process's own resident memory may grow over the second half.
constexpr double kResidentGoalMib = 10.0;

class Soak {
public:
    explicit Soak(long target) : target_(target) {
        // What the player has, not the test recorders (which keep every
        // call, sound and trace line they see).
        engine::Trace::instance().set_capture(false);
        lumetta::install_desktop_host(false);
        engine::Audio::instance().set_backend(engine::SdlMixerBackend::open_or_recording());
    }
    ~Soak() { engine::Audio::instance().set_backend(nullptr); }

    long switches = 0;
    /// (switches, MiB) at the start of each round: the process's own
    /// resident memory, its whole resident memory, what it has allocated.
    std::vector<std::pair<double, double>> resident, total, allocated;

    void run() {
        app_.did_finish_launching();
        note();
        h_.advance(10.6);  // loading screen -> main menu
        note();
        static const char* kTiles[] = {"Level-1.png", "Level-2.png", "Level-3.png",
                                       "Level-4.png", "Level-5.png", "Level-6.png"};
        std::size_t tile = 0;
        while (switches < target_) {
            if (h_.screen_name() != "HelloWorld" && h_.screen_name() != "level_screen")
                leave_to_hub();
            if (h_.screen_name() == "HelloWorld") {
                if (switches % 50 < 7) {  // the language popup now and then
                    tap_image("Multi_Button.png");
                    h_.advance(0.5);
                    tap_random(3);
                    h_.advance(0.5);
                    note();
                }
                h_.advance(1.0);
                tap_image("Play-Button.png");
                note();
                continue;
            }
            // The hub: the next activity, and back to the menu after each round.
            if (tile == 0) {
                // Each round begins on the same screen with the same images,
                // once what the last one showed has been let go; the
                // allocator gives back what it holds free first, so that
                // the reading is what the game holds, not how its heaps lie.
                h_.advance(0.5);
                ::malloc_trim(0);
                resident.emplace_back(double(switches), own_resident_mib());
                total.emplace_back(double(switches), resident_mib());
                allocated.emplace_back(double(switches), in_use_mib());
            }
            if (tile == 6) {
                tile = 0;
                h_.back();
                note();
                continue;
            }
            tap_image(kTiles[tile++]);
            h_.advance(1.1);
            note();
            play_a_little();
            leave_to_hub();
        }
    }

private:
    void note() {
        engine::Scene* s = engine::Director::instance().running_scene();
        if (s == nullptr || s->id() == scene_id_) return;
        scene_id_ = s->id();
        ++switches;
        if (switches % 1000 == 0) {
            std::printf(
                "%6ld switches: %.2f MiB resident, %.2f MiB allocated, %zu textures cached\n",
                switches, resident_mib(), in_use_mib(), engine::TextureCache::instance().size());
            std::fflush(stdout);
        }
    }

    void tap_image(const std::string& image) {
        engine::Sprite* s = h_.sprite_with_image(image);
        if (s == nullptr || s->parent() == nullptr) return;
        const engine::Rect r = s->parent()->node_to_world_transform().apply(s->bounding_box());
        h_.tap(r.mid_x(), r.mid_y());
        note();
    }

    void tap_random(int n) {
        std::uniform_real_distribution<float> x(150.0f, 700.0f), y(150.0f, 900.0f);
        for (int i = 0; i < n; ++i) {
            h_.tap(x(rng_), y(rng_));
            note();
        }
    }

    void play_a_little() {
        const std::string screen = h_.screen_name();
        tap_random(4);
        std::uniform_real_distribution<float> x(50.0f, 718.0f), y(50.0f, 974.0f);
        h_.drag(x(rng_), y(rng_), x(rng_), y(rng_), 20);
        note();
        if (screen == "photo_view_playarea") {
            tap_image("Camera-Button.png");
            h_.advance(1.5);
            engine::PictureSaver::instance().finish_all();
        }
        h_.advance(1.2);  // past any input lock
        note();
    }

    // Back key until the hub runs (a lock or a popup may take a second try).
    void leave_to_hub() {
        for (int i = 0;
             i < 10 && h_.screen_name() != "level_screen" && h_.screen_name() != "HelloWorld";
             ++i) {
            h_.back();
            note();
            if (h_.screen_name() != "level_screen") h_.advance(1.0);
            note();
        }
    }

    long target_;
    testing_support::GameHarness h_;
    lumetta::AppDelegate app_;
    std::mt19937 rng_{2024};
    std::uint64_t scene_id_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    const long target = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 10000;
    const bool print_samples = argc > 2 && std::string(argv[2]) == "--samples";
    reliability::install_null_view(true);
    engine::log::set_level(
        engine::LogLevel::Warning);  // the desktop host says what every ad call would do
    const auto start = std::chrono::steady_clock::now();
    double at_end = 0;
    long switches = 0;
    std::vector<std::pair<double, double>> resident, total, allocated;
    {
        Soak soak(target);
        soak.run();
        engine::PictureSaver::instance().finish_all();
        at_end = resident_mib();
        switches = soak.switches;
        resident = soak.resident;
        total = soak.total;
        allocated = soak.allocated;
    }
    reliability::install_null_view(false);
    const double secs =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (print_samples) {
        for (std::size_t i = 0; i < resident.size(); ++i)
            std::printf(
                "%.0f switches: %.2f MiB resident of its own (%.2f MiB in all), %.2f MiB "
                "allocated\n",
                resident[i].first, resident[i].second, total[i].second, allocated[i].second);
    }
    // What the game holds grows by no more than a megabyte once settled;
    // its resident memory, which also follows how the allocator's heaps and
    // the threads' stacks lie at each reading (several MiB from one round to
    // the next), by no more than a tenth of what it holds.
    const double held = reliability::settled_growth_mib(allocated);
    const double own = reliability::settled_growth_mib(resident);
    const double halfway = resident.empty() ? 0.0 : resident[resident.size() / 2].second;
    std::printf(
        "soak: %ld scene switches in %.1f s; %.2f MiB resident at the end. Over the second half, "
        "read in the hub: the trend of what the game has allocated grows %+.2f MiB (goal: within "
        "1 MiB); of its own resident memory (%.2f MiB halfway) %+.2f MiB (goal: within %.0f "
        "MiB); of all its resident memory %+.2f MiB\n",
        switches, secs, at_end, held, halfway, own, kResidentGoalMib,
        reliability::settled_growth_mib(total));
    if (resident.size() < 6) {
        std::printf("soak: too short to judge (at least 100 switches)\n");
        return 1;
    }
    return held <= 1.0 && own <= kResidentGoalMib ? 0 : 1;
}
