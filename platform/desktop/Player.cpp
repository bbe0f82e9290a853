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
#include "platform/desktop/Options.h"
#include "platform/desktop/Recorder.h"
#include "platform/desktop/RendererChoice.h"
#include "platform/desktop/SceneDump.h"
#include "platform/desktop/ScreenOverlays.h"
#include "platform/desktop/ScriptRunner.h"
#include "platform/desktop/ScriptShots.h"
#include "platform/desktop/WindowState.h"
#include "platform/desktop/WindowView.h"
#include "platform/shell/FrameLoop.h"
#include "platform/shell/SdlInput.h"
#include "start/AppDelegate.h"

namespace desktop {

namespace {

// The frame on screen, upright. A window reads back only the frames it
// saves: it draws the current state once more and keeps that one.
engine::Image read_frame(WindowView* window, std::string* why) {
    engine::Director& director = engine::Director::instance();
    engine::View* view = director.view();
    if (view == nullptr) {
        *why = "no view";
        return {};
    }
    if (window != nullptr) {
        window->set_keep_frames(true);
        director.draw_frame();
        window->set_keep_frames(false);
    } else if (!director.draws_every_frame()) {
        director.draw_frame();
    }
    engine::Image img = view->read_frame();
    if (img.empty()) *why = "the view gave no frame";
    return img;
}

// Writes the frame on screen as a PNG.
bool save_frame(const std::string& file, WindowView* window, std::string* why) {
    const engine::Image img = read_frame(window, why);
    return !img.empty() && img.save_png(file, why);
}

class DirectorScriptHost : public DirectorInput {
public:
    WindowView* window = nullptr;
    bool quit_requested = false;
    /// A shot could not be written (the run fails with kExitFailure).
    bool shot_failed = false;
    /// The shots passed their budget: the run stopped (kExitUsage).
    bool shots_over_budget = false;
    /// Where the script's shots go (the folder is made at the first one).
    ScriptShots* shots = nullptr;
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
        // The reader let only bare names through; the shots folder is ours.
        std::string why;
        const engine::Image frame = read_frame(window, &why);
        const ScriptShots::Result result =
            frame.empty() ? ScriptShots::Result::Failed : shots->save(file, frame, why);
        if (result == ScriptShots::Result::Written) return;
        const std::string path = (std::filesystem::path(shots->folder()) / file).string();
        engine::log::error("script line %d: cannot write the shot '%s': %s", line, path.c_str(),
                           why.c_str());
        if (result == ScriptShots::Result::OverBudget) {
            shots_over_budget = true;
            quit_requested = true;
        } else {
            shot_failed = true;
        }
    }
    void quit() override { quit_requested = true; }
    void seed_random(std::uint32_t seed) override { engine::random::seed(seed); }
};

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

// The desktop player from its command line to its exit code: set_up() reads
// the options, starts SDL, opens the window (or the headless surface) and
// launches the game; play() runs the frame loop; tear_down() writes what
// was asked for on quit and lets everything go.
class Player {
public:
    explicit Player(std::string program) : program_(std::move(program)) {}

    /// Everything up to the first frame; the exit code when the run stops
    /// there (help, a bad option, no display), else -1.
    int set_up(const std::vector<std::string>& args);
    void play();
    /// Returns the exit code.
    int tear_down();

private:
    bool read_options(const std::vector<std::string>& args, int& code);
    bool start_sdl(int& code);
    void install_view();
    void launch_game();
    void wire_input();
    /// The window's events since the last frame; false when the player quit.
    bool take_window_events();
    /// Headless: what is left of the frame begun at `start` is lent to
    /// images being decoded and pictures being saved. A window instead waits
    /// for each frame's deadline (see FrameLoop::wait_for_frame).
    void pace(Uint64 start);
    void open_audio();
    /// Presents the frame the window drew, on its deadline.
    void show_frame();

    /// What every output would meet at its path, checked before any frame;
    /// false (and the reason said) when one is refused.
    bool check_outputs(int& code);

    std::string program_;
    Options opt_;
    // The script's text, checked whole before play and played as it is read.
    std::string script_text_;
    std::unique_ptr<ScriptReader> script_reader_;
    std::vector<std::string> shot_names_;
    std::unique_ptr<ScriptShots> shots_;
    std::string data_dir_;
    WindowView* window_ = nullptr;
    engine::SdlMixerBackend* mixer_ = nullptr;
    std::unique_ptr<lumetta::AppDelegate> app_;
    std::unique_ptr<shell::FrameLoop> loop_;
    std::unique_ptr<shell::SdlInput> input_;
    DirectorScriptHost host_;
    std::unique_ptr<ScriptRunner> runner_;
    Recorder recorder_;
    engine::FrameStats frame_stats_;
    int exit_code_ = 0;
    bool quit_ = false;
    bool scripted_ = false;
    long long frame_limit_ = -1;
    std::uint64_t director_presents_ = 0;  // frames drawn, as of the last present
};

bool Player::read_options(const std::vector<std::string>& args, int& code) {
    const char* program = program_.c_str();
    std::string error;
    if (!parse_options(args, opt_, error)) {
        std::fputs(usage_error(program_, engine::log::printable(error)).c_str(), stderr);
        code = kExitUsage;
        return false;
    }
    if (opt_.help) {
        std::fputs(usage(program_, default_art_dir(executable_dir())).c_str(), stdout);
        code = 0;
        return false;
    }
    if (opt_.version) {
        std::fputs(version_text().c_str(), stdout);
        code = 0;
        return false;
    }
    // The script is read whole and checked before anything plays, then
    // played as it is read: its commands are never all held at once.
    if (!opt_.script.empty()) {
        std::string why;
        if (!engine::FileUtils::read_file(opt_.script, script_text_, engine::FileKind::Script,
                                          &why)) {
            std::fprintf(stderr, "%s: cannot play the script: %s\n", program,
                         engine::log::printable(why).c_str());
            code = kExitUsage;
            return false;
        }
        if (!check_script(script_text_, error, &shot_names_)) {
            std::fprintf(stderr, "%s: %s: %s\n", program,
                         engine::log::printable(opt_.script).c_str(),
                         engine::log::printable(error).c_str());
            code = kExitUsage;
            return false;
        }
    }

    if (const char* lvl = std::getenv("LUMETTA_LOG");
        lvl != nullptr && std::string(lvl) == "debug") {
        engine::log::set_level(engine::LogLevel::Debug);
    }
    auto& files = engine::FileUtils::instance();
    std::string assets = opt_.assets;
    if (assets.empty()) {
        const char* env = std::getenv("LUMETTA_ASSETS");
        assets = env != nullptr && *env != '\0' ? env : default_art_dir(executable_dir());
    }
    if (const std::string problem = art_folder_problem(assets); !problem.empty()) {
        std::fprintf(stderr, "%s: %s; give one with --assets DIR or LUMETTA_ASSETS\n", program,
                     engine::log::printable(problem).c_str());
        code = kExitUsage;
        return false;
    }
    files.set_asset_dirs({assets});
    if (!opt_.data_dir.empty()) files.set_writable_path(opt_.data_dir);
    // A data folder that cannot be made, or is refused, is reported here,
    // once, before play.
    data_dir_ = files.writable_path();
    if (!check_outputs(code)) return false;
    if (!opt_.lang.empty()) engine::device::set_language_code(opt_.lang);
    if (!opt_.trace.empty() && !engine::Trace::instance().open(opt_.trace)) {
        std::fprintf(stderr, "%s: cannot write the trace '%s': %s\n", program,
                     engine::log::printable(opt_.trace).c_str(),
                     engine::log::printable(engine::Trace::instance().write_error()).c_str());
        code = kExitUsage;
        return false;
    }
    return true;
}

bool Player::check_outputs(int& code) {
    // Every output is checked before any frame: a file is written (replaced
    // whole, or as the game goes for the trace and the recording), anything
    // else standing at its path is refused.
    auto refuse = [&](const std::string& why) {
        std::fprintf(stderr, "%s: %s\n", program_.c_str(), engine::log::printable(why).c_str());
        code = kExitUsage;
        return false;
    };
    const std::pair<const std::string*, const char*> outputs[] = {
        {&opt_.screenshot, "screenshot"},
        {&opt_.frame_stats, "frame figures"},
        {&opt_.dump_scene, "scene dump"},
        {&opt_.trace, "trace"},
        {&opt_.record, "recording"}};
    for (const auto& [path, what] : outputs) {
        std::string why;
        if (!path->empty() && !engine::FileUtils::check_output(*path, &why))
            return refuse(std::string("cannot write the ") + what + ": " + why);
    }
    // The shots go into the folder given, or the data folder's own.
    if (!shot_names_.empty() && opt_.shots.empty() &&
        !engine::FileUtils::instance().data_folder_usable())
        return refuse(
            "the script takes shots and there is no data folder for them (give one with "
            "--shots DIR)");
    shots_ = std::make_unique<ScriptShots>(!opt_.shots.empty() ? opt_.shots : data_dir_ + "shots",
                                           opt_.shots.empty());
    for (const std::string& name : shot_names_) {
        std::string why;
        if (!shots_->check(name, why)) return refuse(why);
    }
    return true;
}

bool Player::start_sdl(int& code) {
    const char* program = program_.c_str();
    // Headless runs are silent and need no display.
    if (opt_.headless) SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    const Uint32 subsystems =
        SDL_INIT_EVENTS | SDL_INIT_TIMER | (opt_.headless ? 0u : SDL_INIT_VIDEO);
    if (SDL_Init(subsystems) != 0) {
        if (!opt_.headless) {
            std::fprintf(
                stderr,
                "%s: cannot open a window: no display (%s); use --headless to play without one\n",
                program, SDL_GetError());
        } else {
            std::fprintf(stderr, "%s: cannot start SDL: %s\n", program, SDL_GetError());
        }
        engine::Trace::instance().close();
        code = kExitFailure;
        return false;
    }
    if (!opt_.headless && video_driver_shows_nothing()) {
        std::fprintf(
            stderr,
            "%s: cannot open a window: no display (DISPLAY and WAYLAND_DISPLAY name none that "
            "answers); use --headless to play without one\n",
            program);
        engine::Trace::instance().close();
        SDL_Quit();
        code = kExitFailure;
        return false;
    }
    return true;
}

void Player::install_view() {
    set_requested_renderer(opt_.renderer);
    if (opt_.headless) {
        engine::View::set_factory([](const std::string& name) -> std::unique_ptr<engine::View> {
            return engine::HeadlessView::create(name, static_cast<int>(lumetta::kDesignSize.width),
                                                static_cast<int>(lumetta::kDesignSize.height));
        });
    } else {
        const WindowState remembered = WindowState::load(data_dir_ + WindowState::kFileName);
        engine::View::set_factory(
            [this, remembered](const std::string& name) -> std::unique_ptr<engine::View> {
                auto v = WindowView::create(name, remembered);
                if (!v) return nullptr;
                window_ = v.get();
                return v;
            });
    }
}

// The sound device opens once the first frame is on screen; what the game
// asks of it before then waits in the backend.
void Player::open_audio() {
    if (mixer_ == nullptr) return;
    if (!mixer_->open_device()) {
        engine::log::warning("audio: cannot open any audio device (%s); playing silently",
                             SDL_GetError());
    }
    mixer_ = nullptr;
}

void Player::launch_game() {
    auto mixer_backend = engine::SdlMixerBackend::create_unopened();
    mixer_ = mixer_backend.get();
    engine::Audio::instance().set_backend(std::move(mixer_backend));
    // Scripted and headless runs keep the fixed seed so that they repeat;
    // a player at the window gets fresh choices each run.
    if (opt_.seed) {
        engine::random::seed(*opt_.seed);
    } else if (!opt_.headless && opt_.script.empty()) {
        engine::random::seed(static_cast<std::uint32_t>(SDL_GetPerformanceCounter()));
    }

    auto& director = engine::Director::instance();
    // At the window no frame waits for the disk: settings are written by a
    // thread of their own (and are on disk before the game leaves the screen
    // or quits). Headless runs write them at once, as they always did.
    engine::SettingsStore::set_write_behind(!opt_.headless);
    lumetta::install_desktop_host(!opt_.headless && opt_.script.empty());
    app_ = std::make_unique<lumetta::AppDelegate>();
    app_->did_finish_launching();
    shell::FrameLoop::Hooks hooks;
    hooks.after_step = [this] { open_audio(); };
    loop_ = std::make_unique<shell::FrameLoop>(
        *app_, shell::FramePacer(director.animation_interval()), std::move(hooks));
    if (director.view() == nullptr) {
        std::fprintf(stderr, "%s: no view could be created\n", program_.c_str());
        exit_code_ = kExitFailure;
    }
}

void Player::wire_input() {
    auto& director = engine::Director::instance();
    quit_ = exit_code_ != 0;
    input_ = std::make_unique<shell::SdlInput>(
        shell::SdlInput::Hooks{[this] { loop_->enter_background(); },
                               [this] { loop_->enter_foreground(); }, [this] { quit_ = true; },
                               [this] {
                                   if (window_ != nullptr) window_->toggle_fullscreen();
                               },
                               [this] { loop_->redraw(); }});
    if (window_ != nullptr) {
        input_->window_to_pixel = [this](float x, float y) {
            return window_->window_to_pixel(x, y);
        };
    }
    host_.window = window_;
    host_.shots = shots_.get();
    host_.background = [this] { loop_->enter_background(); };
    host_.foreground = [this] { loop_->enter_foreground(); };
    script_reader_ = std::make_unique<ScriptReader>(script_text_);
    runner_ =
        std::make_unique<ScriptRunner>([this](ScriptCommand& c) { return script_reader_->next(c); },
                                       director.animation_interval());
    if (!opt_.record.empty() && exit_code_ == 0 &&
        !recorder_.open(opt_.record, director.animation_interval(),
                        engine::random::current_seed())) {
        std::fprintf(stderr, "%s: cannot write the recording '%s': %s\n", program_.c_str(),
                     engine::log::printable(opt_.record).c_str(),
                     engine::log::printable(recorder_.write_error()).c_str());
        exit_code_ = kExitUsage;
        quit_ = true;
    }
}

int Player::set_up(const std::vector<std::string>& args) {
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
    int code = -1;
    if (!read_options(args, code) || !start_sdl(code)) return code;
    install_view();
    launch_game();
    wire_input();

    auto& director = engine::Director::instance();
    // A run that can be replayed must come out the same every time: its
    // picture saves are reported at a fixed game time, however fast the disk.
    const bool replayable = opt_.headless || !opt_.script.empty() || !opt_.record.empty();
    engine::PictureSaver::instance().set_replayable(replayable);
    // A headless run draws only the frames it reads back (shots, the last
    // screenshot) unless told to draw them all; captures inside the game
    // draw on their own.
    if (opt_.headless) director.set_draw_every_frame(opt_.draw_every_frame);
    // A window shows a frame only when it differs from the one on screen
    // (unless asked to draw them all, to measure drawing).
    if (!opt_.headless) director.set_draw_only_changes(!opt_.draw_every_frame);
    if (window_ != nullptr) window_->set_present_on_call(true);
    if (!opt_.frame_stats.empty()) {
        frame_stats_.set_overlay_namer(open_overlays);
        director.set_frame_stats(&frame_stats_);
    }
    scripted_ = !opt_.script.empty();
    std::optional<double> seconds = opt_.seconds;
    if (opt_.headless && !scripted_ && !seconds) seconds = 10.0;
    frame_limit_ = seconds ? std::llround(*seconds / director.animation_interval()) : -1;
    return -1;
}

bool Player::take_window_events() {
    auto& director = engine::Director::instance();
    // Window events go through the recorder while it records.
    auto take = [&](const SDL_Event& ev) {
        if (recorder_.is_open())
            recorder_.push(ev, *input_, *director.view());
        else
            input_->handle(ev, *director.view());
    };
    SDL_Event e;
    const bool idle = (input_->in_background() || !director.is_animating()) && !host_.backgrounded;
    if (idle && SDL_WaitEventTimeout(&e, 100) == 1) take(e);
    while (SDL_PollEvent(&e) == 1) take(e);
    if (quit_) return false;
    if (recorder_.is_open()) recorder_.deliver(*input_, *director.view(), director.frame_count());
    return true;
}

void Player::pace(Uint64 start) {
    // A headless run never sleeps: it gives images being decoded ahead and
    // pictures being saved the time a window would sleep (on one core they
    // get none otherwise, and the frames pay for them), and only while they
    // have work.
    auto left = [&] {
        const double spent =
            double(SDL_GetPerformanceCounter() - start) / double(SDL_GetPerformanceFrequency());
        return engine::Director::instance().animation_interval() - spent;
    };
    engine::TextureCache::instance().lend_to_decoders(left());
    engine::PictureSaver::instance().lend(left());
}

void Player::show_frame() {
    if (window_ == nullptr) return;
    const std::uint64_t before = director_presents_;
    window_->present();
    director_presents_ = engine::Director::instance().frames_presented();
    if (!opt_.frame_stats.empty() && director_presents_ != before)
        frame_stats_.add_present(engine::Director::instance().frame_count());
}

void Player::play() {
    auto& director = engine::Director::instance();
    long long frames = 0;
    while (!quit_) {
        if (frame_limit_ >= 0 && frames >= frame_limit_) break;
        const Uint64 start = SDL_GetPerformanceCounter();
        if (!opt_.headless) {
            if (!take_window_events()) break;
            if (!director.is_animating() && !host_.backgrounded) {
                loop_->pacer().pause();  // the time away is not owed
                continue;
            }
        }
        if (scripted_ && !runner_->finished()) {
            const bool wants_frame = runner_->run_until_frame(host_);
            if (host_.quit_requested) break;
            if (!wants_frame && frame_limit_ < 0 && opt_.headless) break;
        }
        if (!director.is_animating()) {
            // In the background: only the script (or, at the window, the
            // player) can bring the game back; nothing wakes a headless run.
            if (opt_.headless && (!scripted_ || runner_->finished())) break;
            if (opt_.headless)
                pace(start);
            else
                loop_->wait_for_frame();  // a script's wait in the background keeps real time
            continue;
        }
        loop_->step();
        ++frames;
        if (opt_.headless) {
            pace(start);
            continue;
        }
        // The window shows each frame on its deadline: drawn first, then
        // presented when its time comes, so that the beat stays even however
        // long each frame took to draw.
        loop_->wait_for_frame();
        show_frame();
    }
}

int Player::tear_down() {
    auto& director = engine::Director::instance();
    auto& files = engine::FileUtils::instance();
    if (host_.shots_over_budget) exit_code_ = kExitUsage;
    if (host_.shot_failed && exit_code_ == 0) exit_code_ = kExitFailure;
    std::string why;
    if (!opt_.screenshot.empty() && exit_code_ == 0 &&
        !save_frame(opt_.screenshot, window_, &why)) {
        engine::log::error("cannot write the screenshot '%s': %s", opt_.screenshot.c_str(),
                           why.c_str());
        exit_code_ = kExitFailure;
    }
    if (!opt_.dump_scene.empty()) {
        engine::Scene* scene = director.running_scene();
        const std::string json = scene != nullptr ? dump_scene_json(*scene) : std::string("null\n");
        if (!engine::FileUtils::write_file_atomic(opt_.dump_scene, json, &why)) {
            engine::log::error("cannot write the scene dump '%s': %s", opt_.dump_scene.c_str(),
                               why.c_str());
            if (exit_code_ == 0) exit_code_ = kExitFailure;
        }
    }
    if (!opt_.frame_stats.empty()) {
        director.set_frame_stats(nullptr);
        std::string failure;
        if (!frame_stats_.write(opt_.frame_stats, &failure)) {
            engine::log::error("cannot write the frame figures '%s': %s", opt_.frame_stats.c_str(),
                               failure.c_str());
            if (exit_code_ == 0) exit_code_ = kExitFailure;
        }
    }
    if (!recorder_.close(director.frame_count())) {
        engine::log::error("cannot write the recording '%s': %s", opt_.record.c_str(),
                           recorder_.write_error().c_str());
        if (exit_code_ == 0) exit_code_ = kExitFailure;
    }
    if (window_ != nullptr && !files.in_missing_data_folder(data_dir_) &&
        !window_->state().save(data_dir_ + WindowState::kFileName)) {
        engine::log::warning("cannot remember the window in %s%s", data_dir_.c_str(),
                             WindowState::kFileName);
    }
    engine::PictureSaver::instance().finish_all();
    director.reset();
    window_ = nullptr;
    loop_.reset();
    app_.reset();
    engine::SettingsStore::reset_instance();  // waits for the settings still being written
    engine::SettingsStore::set_write_behind(false);
    engine::Audio::instance().set_backend(nullptr);
    engine::TextureCache::instance().clear();
    engine::View::set_factory(nullptr);
    if (!engine::Trace::instance().close()) {
        engine::log::error("cannot write the trace '%s': %s", opt_.trace.c_str(),
                           engine::Trace::instance().write_error().c_str());
        if (exit_code_ == 0) exit_code_ = kExitFailure;
    }
    engine::PictureSaver::instance().set_replayable(false);
    SDL_Quit();
    return exit_code_;
}

}  // namespace

int run_player(const std::string& program, const std::vector<std::string>& args) {
    Player player(program);
    if (const int code = player.set_up(args); code >= 0) return code;
    player.play();
    return player.tear_down();
}

}  // namespace desktop
