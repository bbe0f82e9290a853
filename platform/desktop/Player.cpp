#include "platform/desktop/Player.h"

#include <SDL.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "app/GameInfo.h"
#include "engine/Audio.h"
#include "engine/Device.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/FrameStats.h"
#include "engine/HeadlessView.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/PictureSaver.h"
#include "engine/Random.h"
#include "engine/SdlMixerBackend.h"
#include "engine/SettingsStore.h"
#include "engine/Texture.h"
#include "engine/TextureCache.h"
#include "engine/Trace.h"
#include "engine/View.h"
#include "platform/desktop/ArtFolder.h"
#include "platform/desktop/DesktopEnvironment.h"
#include "platform/desktop/DesktopHost.h"
#include "platform/desktop/DesktopInput.h"
#include "platform/desktop/Options.h"
#include "platform/desktop/Recorder.h"
#include "platform/desktop/RendererChoice.h"
#include "platform/desktop/SceneDump.h"
#include "platform/desktop/ScreenOverlays.h"
#include "platform/desktop/ScriptRunner.h"
#include "platform/desktop/WindowState.h"
#include "platform/desktop/WindowView.h"
#include "start/AppDelegate.h"

namespace desktop {

namespace {

// Writes the frame on screen as a PNG. A window reads back only the frames
// it saves: it draws the current state once more and keeps that one.
bool save_frame(const std::string& file, WindowView* window, std::string* why) {
    engine::Director& director = engine::Director::instance();
    engine::View* view = director.view();
    if (view == nullptr) {
        *why = "no view";
        return false;
    }
    if (window != nullptr) {
        window->set_keep_frames(true);
        director.draw_frame();
        window->set_keep_frames(false);
    } else if (!director.draws_every_frame()) {
        director.draw_frame();
    }
    const engine::Image img = view->read_frame();
    if (img.empty()) {
        *why = "the view gave no frame";
        return false;
    }
    return img.save_png(file, why);
}

class DirectorScriptHost : public DirectorInput {
public:
    WindowView* window = nullptr;
    bool quit_requested = false;
    bool failed = false;
    /// Where the script's shots go (created with the first one).
    std::string shots_dir;
    std::function<void()> background, foreground;

    void enter_background() override {
        backgrounded = true;
        if (background) background();
    }
    void enter_foreground() override {
        backgrounded = false;
        if (foreground) foreground();
    }
    /// The script sent the game to the background (and goes on playing).
    bool backgrounded = false;
    void screenshot(const std::string& file, int line) override {
        // The parser let only bare names through; the shots folder is ours.
        std::error_code ec;
        if (!shots_ready_) {
            std::filesystem::create_directories(shots_dir, ec);
            engine::FileUtils::remove_stale_temp_files(shots_dir);
            shots_ready_ = true;
        }
        const std::string path = (std::filesystem::path(shots_dir) / file).string();
        std::string why;
        if (!save_frame(path, window, &why)) {
            engine::log::error("script line %d: cannot write the shot '%s': %s", line, path.c_str(),
                               why.c_str());
        }
    }
    void quit() override { quit_requested = true; }
    void seed_random(std::uint32_t seed) override { engine::random::seed(seed); }

private:
    bool shots_ready_ = false;
};

bool write_text(const std::string& path, const std::string& text) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    return std::fclose(f) == 0 && ok;
}

std::string executable_dir() {
    char* base = SDL_GetBasePath();
    if (base == nullptr) return ".";
    std::string dir = base;
    SDL_free(base);
    return dir;
}

// SDL falls back to drivers without a screen (offscreen, dummy) when no
// display answers; a window there would be invisible. Only a driver asked
// for by name through SDL_VIDEODRIVER may be one of those.
bool video_driver_shows_nothing() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr) return true;
    const std::string name = driver;
    if (name != "offscreen" && name != "dummy") return false;
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    return asked == nullptr || name != asked;
}

}  // namespace

int run_player(const std::string& program, const std::vector<std::string>& args) {
#ifdef __GLIBC__
    // Decoded pictures are large (a background is 3 MiB) and live briefly on
    // our side (they go to the renderer, often from a decoding thread).
    // glibc's moving threshold would let freed ones pile up in the threads'
    // heaps (about 20 MiB more at the peak of the makeover); a fixed one
    // keeps the heaps for pictures up to 4 MiB, whose pages are then reused
    // warm (mapping each afresh makes uploading a background take twice as
    // long), and maps anything larger on its own. Two heaps, not one per
    // decoding thread, keep what they hold in reuse.
    mallopt(M_MMAP_THRESHOLD, 4 * 1024 * 1024);
    mallopt(M_ARENA_MAX, 2);
#endif
    lumetta::introduce_to_engine();
    prepare_environment();
    Options opt;
    std::string error;
    if (!parse_options(args, opt, error)) {
        std::fputs(usage_error(program, error).c_str(), stderr);
        return kExitUsage;
    }
    if (opt.help) {
        std::fputs(usage(program, default_art_dir(executable_dir())).c_str(), stdout);
        return 0;
    }
    if (opt.version) {
        std::fputs(version_text().c_str(), stdout);
        return 0;
    }

    std::vector<ScriptCommand> script;
    if (!opt.script.empty()) {
        std::string text, why;
        if (!engine::FileUtils::read_file(opt.script, text, engine::FileKind::Script, &why)) {
            std::fprintf(stderr, "%s: cannot play the script: %s\n", program.c_str(), why.c_str());
            return kExitUsage;
        }
        if (!parse_script(text, script, error)) {
            std::fprintf(stderr, "%s: %s: %s\n", program.c_str(), opt.script.c_str(),
                         error.c_str());
            return kExitUsage;
        }
    }

    if (const char* lvl = std::getenv("LUMETTA_LOG");
        lvl != nullptr && std::string(lvl) == "debug") {
        engine::log::set_level(engine::LogLevel::Debug);
    }
    auto& files = engine::FileUtils::instance();
    std::string assets = opt.assets;
    if (assets.empty()) {
        const char* env = std::getenv("LUMETTA_ASSETS");
        assets = env != nullptr && *env != '\0' ? env : default_art_dir(executable_dir());
    }
    if (const std::string problem = art_folder_problem(assets); !problem.empty()) {
        std::fprintf(stderr, "%s: %s; give one with --assets DIR or LUMETTA_ASSETS\n",
                     program.c_str(), problem.c_str());
        return kExitUsage;
    }
    files.set_asset_dirs({assets});
    if (!opt.data_dir.empty()) files.set_writable_path(opt.data_dir);
    // A data folder that cannot be made is reported here, once, before play.
    const std::string data_dir = files.writable_path();
    if (!opt.lang.empty()) engine::device::set_language_code(opt.lang);
    if (!opt.trace.empty() && !engine::Trace::instance().open(opt.trace)) {
        std::fprintf(stderr, "%s: cannot write the trace '%s'\n", program.c_str(),
                     opt.trace.c_str());
        return kExitUsage;
    }

    // Headless runs are silent and need no display.
    if (opt.headless) SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    const Uint32 subsystems =
        SDL_INIT_EVENTS | SDL_INIT_TIMER | (opt.headless ? 0u : SDL_INIT_VIDEO);
    if (SDL_Init(subsystems) != 0) {
        if (!opt.headless) {
            std::fprintf(
                stderr,
                "%s: cannot open a window: no display (%s); use --headless to play without one\n",
                program.c_str(), SDL_GetError());
        } else {
            std::fprintf(stderr, "%s: cannot start SDL: %s\n", program.c_str(), SDL_GetError());
        }
        engine::Trace::instance().close();
        return kExitFailure;
    }
    if (!opt.headless && video_driver_shows_nothing()) {
        std::fprintf(
            stderr,
            "%s: cannot open a window: no display (DISPLAY and WAYLAND_DISPLAY name none that "
            "answers); use --headless to play without one\n",
            program.c_str());
        engine::Trace::instance().close();
        SDL_Quit();
        return kExitFailure;
    }
    set_requested_renderer(opt.renderer);
    WindowView* window = nullptr;
    if (opt.headless) {
        engine::View::set_factory([](const std::string& name) -> std::unique_ptr<engine::View> {
            return engine::HeadlessView::create(name, static_cast<int>(lumetta::kDesignSize.width),
                                                static_cast<int>(lumetta::kDesignSize.height));
        });
    } else {
        const WindowState remembered = WindowState::load(data_dir + WindowState::kFileName);
        engine::View::set_factory(
            [&window, remembered](const std::string& name) -> std::unique_ptr<engine::View> {
                auto v = WindowView::create(name, remembered);
                if (!v) return nullptr;
                window = v.get();
                return v;
            });
    }

    // The sound device opens once the first frame is on screen; what the
    // game asks of it before then waits in the backend.
    auto mixer_backend = engine::SdlMixerBackend::create_unopened();
    engine::SdlMixerBackend* mixer = mixer_backend.get();
    engine::Audio::instance().set_backend(std::move(mixer_backend));
    auto open_audio = [&mixer] {
        if (mixer == nullptr) return;
        if (!mixer->open_device()) {
            engine::log::warning("audio: cannot open any audio device (%s); playing silently",
                                 SDL_GetError());
        }
        mixer = nullptr;
    };
    // Scripted and headless runs keep the fixed seed so that they repeat;
    // a player at the window gets fresh choices each run.
    if (opt.seed) {
        engine::random::seed(*opt.seed);
    } else if (!opt.headless && opt.script.empty()) {
        engine::random::seed(static_cast<std::uint32_t>(SDL_GetPerformanceCounter()));
    }

    auto& director = engine::Director::instance();
    lumetta::install_desktop_host(!opt.headless && opt.script.empty());
    auto app = std::make_unique<lumetta::AppDelegate>();
    app->did_finish_launching();
    auto background = [&] { app->did_enter_background(); };
    auto foreground = [&] { app->will_enter_foreground(); };
    int exit_code = 0;
    if (director.view() == nullptr) {
        std::fprintf(stderr, "%s: no view could be created\n", program.c_str());
        exit_code = kExitFailure;
    }

    bool quit = exit_code != 0;
    DesktopInput input({background, foreground, [&] { quit = true; },
                        [&window] {
                            if (window != nullptr) window->toggle_fullscreen();
                        }});
    if (window != nullptr) {
        input.window_to_pixel = [window](float x, float y) {
            return window->window_to_pixel(x, y);
        };
    }
    DirectorScriptHost host;
    host.window = window;
    host.shots_dir = !opt.shots.empty() ? opt.shots : data_dir + "shots";
    host.background = background;
    host.foreground = foreground;
    ScriptRunner runner(std::move(script), director.animation_interval());
    Recorder recorder;
    if (!opt.record.empty() && exit_code == 0 &&
        !recorder.open(opt.record, director.animation_interval(), engine::random::current_seed())) {
        std::fprintf(stderr, "%s: cannot write the recording '%s': %s\n", program.c_str(),
                     opt.record.c_str(), recorder.write_error().c_str());
        exit_code = kExitUsage;
        quit = true;
    }
    // A run that can be replayed must come out the same every time: its
    // picture saves are reported at a fixed game time, however fast the disk.
    const bool replayable = opt.headless || !opt.script.empty() || !opt.record.empty();
    engine::PictureSaver::instance().set_replayable(replayable);
    // Window events go through the recorder while it records.
    auto take = [&](const SDL_Event& ev) {
        if (recorder.is_open())
            recorder.push(ev, input, *director.view());
        else
            input.handle(ev, *director.view());
    };
    // A headless run draws only the frames it reads back (shots, the last
    // screenshot) unless told to draw them all; captures inside the game
    // draw on their own.
    if (opt.headless) director.set_draw_every_frame(opt.draw_every_frame);
    engine::FrameStats frame_stats;
    if (!opt.frame_stats.empty()) {
        frame_stats.set_overlay_namer(open_overlays);
        director.set_frame_stats(&frame_stats);
    }
    const bool scripted = !opt.script.empty();
    std::optional<double> seconds = opt.seconds;
    if (opt.headless && !scripted && !seconds) seconds = 10.0;
    const long long frame_limit =
        seconds ? std::llround(*seconds / director.animation_interval()) : -1;
    long long frames = 0;

    while (!quit) {
        if (frame_limit >= 0 && frames >= frame_limit) break;
        const Uint64 start = SDL_GetPerformanceCounter();
        if (!opt.headless) {
            SDL_Event e;
            const bool idle =
                (input.in_background() || !director.is_animating()) && !host.backgrounded;
            if (idle && SDL_WaitEventTimeout(&e, 100) == 1) take(e);
            while (SDL_PollEvent(&e) == 1) take(e);
            if (quit) break;
            if (recorder.is_open())
                recorder.deliver(input, *director.view(), director.frame_count());
            if (!director.is_animating() && !host.backgrounded) continue;
        }
        if (scripted && !runner.finished()) {
            const bool wants_frame = runner.run_until_frame(host);
            if (host.quit_requested) break;
            if (!wants_frame && frame_limit < 0 && opt.headless) break;
        }
        // The window keeps real time, frame by frame. A headless run never
        // sleeps: it gives images being decoded ahead and pictures being
        // saved the time a window would sleep (on one core they get none
        // otherwise, and the frames pay for them), and only while they have
        // work.
        auto left = [&] {
            const double spent =
                double(SDL_GetPerformanceCounter() - start) / double(SDL_GetPerformanceFrequency());
            return director.animation_interval() - spent;
        };
        auto pace = [&] {
            if (opt.headless) {
                engine::TextureCache::instance().lend_to_decoders(left());
                engine::PictureSaver::instance().lend(left());
            } else if (const double l = left(); l > 0.002) {
                SDL_Delay(Uint32(l * 1000.0));
            }
        };
        if (!director.is_animating()) {
            // In the background: only the script (or, at the window, the
            // player) can bring the game back; nothing wakes a headless run.
            if (opt.headless && (!scripted || runner.finished())) break;
            pace();
            continue;
        }
        director.step_frame();
        ++frames;
        open_audio();
        pace();
    }

    std::string why;
    if (!opt.screenshot.empty() && exit_code == 0 && !save_frame(opt.screenshot, window, &why)) {
        engine::log::error("cannot write the screenshot '%s': %s", opt.screenshot.c_str(),
                           why.c_str());
        exit_code = kExitFailure;
    }
    if (!opt.dump_scene.empty()) {
        engine::Scene* scene = director.running_scene();
        const std::string json = scene != nullptr ? dump_scene_json(*scene) : std::string("null\n");
        if (!write_text(opt.dump_scene, json)) {
            engine::log::error("cannot write the scene dump '%s'", opt.dump_scene.c_str());
            exit_code = kExitFailure;
        }
    }
    if (!opt.frame_stats.empty()) {
        director.set_frame_stats(nullptr);
        std::string failure;
        if (!frame_stats.write(opt.frame_stats, &failure)) {
            engine::log::error("cannot write the frame figures '%s': %s", opt.frame_stats.c_str(),
                               failure.c_str());
            if (exit_code == 0) exit_code = kExitFailure;
        }
    }
    if (!recorder.close(director.frame_count())) {
        engine::log::error("cannot write the recording '%s': %s", opt.record.c_str(),
                           recorder.write_error().c_str());
        if (exit_code == 0) exit_code = kExitFailure;
    }
    if (window != nullptr && !files.in_missing_data_folder(data_dir) &&
        !window->state().save(data_dir + WindowState::kFileName)) {
        engine::log::warning("cannot remember the window in %s%s", data_dir.c_str(),
                             WindowState::kFileName);
    }
    engine::PictureSaver::instance().finish_all();
    director.reset();
    app.reset();
    engine::SettingsStore::reset_instance();
    engine::Audio::instance().set_backend(nullptr);
    engine::TextureCache::instance().clear();
    engine::View::set_factory(nullptr);
    if (!engine::Trace::instance().close()) {
        engine::log::error("cannot write the trace '%s': %s", opt.trace.c_str(),
                           engine::Trace::instance().write_error().c_str());
        if (exit_code == 0) exit_code = kExitFailure;
    }
    engine::PictureSaver::instance().set_replayable(false);
    SDL_Quit();
    return exit_code;
}

}  // namespace desktop
