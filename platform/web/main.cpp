// lumetta-glowup in a browser: the page's entry point and frame loop.
//
// main() mounts the saved data (IndexedDB) and returns; once the data is read
// in, the game starts and the browser calls frame() before every repaint.
// The page (index.html) and library_lumetta.js hand the game its pointer,
// the gestures that may start sound, the WebGL context's loss and return,
// its own pauses (a dialog, an advertisement) and the art as it streams in.
// The page (index.html) passes its URL's options as arguments:
//   --lang xx        pretend the device language is xx (default: the browser's)
//   --seed N         seed of the game's random choices (default: fresh each visit)
//   --manual-clock   game time moves only through lumetta_web_step() (tests)

#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/GameInfo.h"
#include "app/GameLayer.h"
#include "app/GameState.h"
#include "engine/Audio.h"
#include "engine/Device.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/PictureSaver.h"
#include "engine/Random.h"
#include "engine/SdlMixerBackend.h"
#include "engine/SettingsStore.h"
#include "engine/Sprite.h"
#include "platform/shell/FrameLoop.h"
#include "platform/shell/SdlInput.h"
#include "platform/web/WebAudio.h"
#include "platform/web/WebHost.h"
#include "platform/web/WebStorage.h"
#include "platform/web/WebView.h"
#include "scenes/front/HelloWorld.h"
#include "start/AppDelegate.h"

// library_lumetta.js
extern "C" {
void lumetta_js_first_frame();
void lumetta_js_frame_time(double ms);
void lumetta_js_sound(int on);
void lumetta_js_sound_watch();
void lumetta_js_pointer_watch();
void lumetta_js_context_watch();
void lumetta_js_log(int level, const char* text);
int lumetta_js_art_ready(const char* screen);
void lumetta_js_art_waiting(int on);
}

namespace {

constexpr const char* kDataFolder = "/data";
constexpr const char* kAssetFolder = "/assets";
constexpr int kMostStepsPerFrame = 4;  // after a stall the game skips ahead, it does not race
// A quarter frame of slack keeps a 60 Hz display at one step a frame.
constexpr double kEarlyFrames = 0.25;

struct Game {
    std::unique_ptr<lumetta::AppDelegate> app;
    std::unique_ptr<shell::FrameLoop> loop;
    std::unique_ptr<shell::SdlInput> input;
    web::WebView* view = nullptr;
    web::WebAudio* audio = nullptr;
    bool manual_clock = false;
    bool hidden = false;        // the game is in the background: any of the three below
    bool page_hidden = false;   // the page is not shown
    int page_pauses = 0;        // the page's dialogs and advertisements on show
    bool context_lost = false;  // the canvas has no WebGL context
    bool stopped = false;
    bool first_frame_told = false;
    int still_frames = 0;  // frames in a row that drew nothing
};

Game& game() {
    static Game g;
    return g;
}

std::unique_ptr<engine::AudioBackend> open_mixer() {
    return engine::SdlMixerBackend::open_or_recording();
}

void told_first_frame() {
    Game& g = game();
    if (g.first_frame_told) return;
    g.first_frame_told = true;
    lumetta_js_first_frame();
}

// A screen's art has arrived (the page streams the art pack in).
bool art_ready(const std::string& screen) { return lumetta_js_art_ready(screen.c_str()) != 0; }

// The engine's log in the browser's console, each line at its own level.
void log_to_console(engine::LogLevel level, std::string_view line) {
    const std::string text(line);
    lumetta_js_log(int(level), text.c_str());
}

// The page repaints the canvas only when the frame differs from the one it
// shows (software WebGL costs the page a core otherwise).
bool draw_if_stepped(int steps) {
    return steps > 0 && engine::Director::instance().draw_changed_frame();
}

// While nothing changes on screen the loop runs on the page's timer instead
// of its repaints: the browser then composites nothing and the page sleeps
// between frames. The first frame that draws goes back to the repaints.
constexpr int kStillFramesBeforeTimer = 30;

void pace_by_repaints(bool repaints) {
    static bool by_repaints = true;
    if (repaints == by_repaints) return;
    by_repaints = repaints;
    if (repaints)
        emscripten_set_main_loop_timing(EM_TIMING_RAF, 1);
    else
        emscripten_set_main_loop_timing(EM_TIMING_SETTIMEOUT, 16);
}

void frame() {
    Game& g = game();
    if (g.stopped) return;
    auto& director = engine::Director::instance();
    SDL_Event e;
    while (SDL_PollEvent(&e) == 1) {
        // Visibility comes from the page (the loop does not run while hidden)
        // and a click outside the canvas is no reason to pause.
        // The pointer comes from the page's pointer events (lumetta_web_pointer).
        if (e.type == SDL_WINDOWEVENT || e.type == SDL_QUIT) continue;
        if (director.view() != nullptr) g.input->handle(e, *director.view());
    }
    const double start = emscripten_get_now();
    int steps = 0;
    if (!g.manual_clock && g.loop) {
        steps = g.loop->run_due(start / 1000.0);
        if (draw_if_stepped(steps)) {
            g.still_frames = 0;
            pace_by_repaints(true);
        } else if (steps > 0 && ++g.still_frames >= kStillFramesBeforeTimer) {
            pace_by_repaints(false);
        }
    }
    if (steps > 0) lumetta_js_frame_time(emscripten_get_now() - start);
}

// The game goes to the background while the page is hidden, while the page
// shows a dialog or an advertisement over it, and while the canvas has lost
// its WebGL context; it comes back when none of them holds any more.
void update_background() {
    Game& g = game();
    const bool hidden = g.page_hidden || g.page_pauses > 0 || g.context_lost;
    if (g.hidden == hidden || !g.loop || g.stopped) return;
    g.hidden = hidden;
    if (hidden)
        g.loop->enter_background();
    else
        g.loop->enter_foreground();  // no catching up on the time spent hidden
}

void start_game() {
    Game& g = game();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        engine::log::error("cannot start SDL: %s", SDL_GetError());
        return;
    }
    // SDL's own mouse and touch events stay out: the page's pointer events,
    // captured at the press, are the game's pointer.
    for (Uint32 type : {SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP, SDL_MOUSEWHEEL,
                        SDL_FINGERDOWN, SDL_FINGERUP, SDL_FINGERMOTION})
        SDL_EventState(type, SDL_IGNORE);
    engine::View::set_factory([](const std::string& name) -> std::unique_ptr<engine::View> {
        auto v = web::WebView::create(name);
        if (!v) return nullptr;
        v->set_presented(told_first_frame);
        game().view = v.get();
        return v;
    });
    auto audio = std::make_unique<web::WebAudio>(open_mixer, [](const std::string& file) {
        return engine::FileUtils::instance().resolve_asset(file).has_value();
    });
    g.audio = audio.get();
    engine::Audio::instance().set_backend(std::move(audio));
    engine::FileUtils::instance().set_saved_hook(
        [](const std::string& path) { web::persist_file(path); });
    web::install_web_host(web::browser_page());
    lumetta::set_art_gate({art_ready, [](bool on) { lumetta_js_art_waiting(on ? 1 : 0); }});

    auto& director = engine::Director::instance();
    g.app = std::make_unique<lumetta::AppDelegate>();
    g.app->did_finish_launching();
    // The page's sound stops with it, as a minimised window's does.
    shell::FrameLoop::Hooks hooks;
    hooks.entered_background = [] {
        engine::Audio::instance().backend().set_suspended(true);
        lumetta_js_sound(0);
    };
    hooks.entered_foreground = [] {
        engine::Audio::instance().backend().set_suspended(false);
        lumetta_js_sound(1);
    };
    const double interval = director.animation_interval();
    g.loop = std::make_unique<shell::FrameLoop>(
        *g.app, shell::FramePacer(interval, interval * kEarlyFrames, kMostStepsPerFrame),
        std::move(hooks));
    director.set_draw_every_frame(false);
    director.set_draw_only_changes(true);
    g.input = std::make_unique<shell::SdlInput>(shell::SdlInput::Hooks{});
    g.input->window_to_pixel = [](float x, float y) {
        const web::WebView* v = game().view;
        return v != nullptr ? v->window_to_pixel(x, y) : engine::Vec2{x, y};
    };
    if (director.view() == nullptr) {
        engine::log::error("no view could be created");
        return;
    }
    lumetta_js_sound_watch();
    lumetta_js_pointer_watch();
    lumetta_js_context_watch();
    update_background();    // the page may hold the game already
    director.draw_frame();  // the loading screen, before the first repaint
    emscripten_set_main_loop(frame, 0, 0);
}

// The running screen's layer, as the tests name screens.
std::string screen_name() {
    engine::Scene* s = engine::Director::instance().running_scene();
    if (s == nullptr || s->children().empty()) return {};
    return s->children().front()->class_name();
}

bool shown(const engine::Node* n) {
    for (; n != nullptr; n = n->parent()) {
        if (!n->is_visible()) return false;
    }
    return true;
}

const engine::Sprite* find_sprite(const engine::Node& n, const std::string& image) {
    if (const auto* s = dynamic_cast<const engine::Sprite*>(&n);
        s != nullptr && s->texture_file() == image && shown(s)) {
        return s;
    }
    for (const engine::Node* c : n.children_in_draw_order()) {
        if (const engine::Sprite* found = find_sprite(*c, image)) return found;
    }
    return nullptr;
}

}  // namespace

extern "C" {

/// The saved data is read in: the game starts.
EMSCRIPTEN_KEEPALIVE void lumetta_web_storage_ready() { start_game(); }

/// The browser's back gesture: the device back key.
EMSCRIPTEN_KEEPALIVE void lumetta_web_back() {
    auto& d = engine::Director::instance();
    if (game().stopped || !game().app) return;
    d.dispatch_key(engine::KeyCode::Back, true);
    d.dispatch_key(engine::KeyCode::Back, false);
}

/// The player chose Quit in the exit dialog: the game stops for good.
EMSCRIPTEN_KEEPALIVE void lumetta_web_quit() {
    Game& g = game();
    if (g.stopped) return;
    g.stopped = true;
    engine::log::info("host: extiDialog: quit");
    emscripten_cancel_main_loop();
    engine::PictureSaver::instance().finish_all();
    engine::Audio::instance().set_backend(nullptr);
    lumetta_js_sound(0);
}

/// The page was hidden (1) or shown again (0).
EMSCRIPTEN_KEEPALIVE void lumetta_web_visibility(int hidden) {
    game().page_hidden = hidden != 0;
    update_background();
}

/// The page puts a dialog or an advertisement over the game (1) or takes it
/// away (0): the game pauses beneath it. Pauses nest.
EMSCRIPTEN_KEEPALIVE void lumetta_web_pause(int on) {
    Game& g = game();
    g.page_pauses = std::max(0, g.page_pauses + (on != 0 ? 1 : -1));
    update_background();
}

/// A gesture that lets the page play sound (a finger lifted, a click, a
/// key): the audio device opens at the first one.
EMSCRIPTEN_KEEPALIVE void lumetta_web_audio_gesture() {
    Game& g = game();
    if (g.stopped || g.audio == nullptr || g.audio->unlocked()) return;
    g.audio->unlock();
    engine::log::info("audio: started at the first gesture");
}

/// A pointer event on the canvas: `finger` 0 for the mouse (its left button),
/// 1 for a finger or pen; `phase` 0 down, 1 move, 2 up, 3 cancelled; x, y in
/// CSS pixels from the canvas's top-left (outside it during a captured drag),
/// width, height the canvas's CSS size.
EMSCRIPTEN_KEEPALIVE void lumetta_web_pointer(int finger, int phase, double id, double x, double y,
                                              double width, double height) {
    Game& g = game();
    engine::View* view = engine::Director::instance().view();
    if (g.stopped || !g.input || view == nullptr) return;
    SDL_Event e{};
    if (finger == 0) {
        if (phase == 1) {
            e.type = SDL_MOUSEMOTION;
            e.motion.x = int(std::lround(x));
            e.motion.y = int(std::lround(y));
        } else {
            e.type = phase == 0 ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = int(std::lround(x));
            e.button.y = int(std::lround(y));
        }
    } else {
        e.type = phase == 0 ? SDL_FINGERDOWN : phase == 1 ? SDL_FINGERMOTION : SDL_FINGERUP;
        e.tfinger.fingerId = SDL_FingerID(id);
        e.tfinger.x = width > 0 ? float(x / width) : 0.0f;
        e.tfinger.y = height > 0 ? float(y / height) : 0.0f;
    }
    g.input->handle(e, *view);
}

/// "1 x y" while the game is touched, else "0 x y": the last touch's design
/// point (tests).
EMSCRIPTEN_KEEPALIVE const char* lumetta_web_touch() {
    static char out[64];
    const Game& g = game();
    const engine::Vec2 p = g.input ? g.input->last_point() : engine::Vec2{};
    std::snprintf(out, sizeof out, "%d %g %g", g.input && g.input->touching() ? 1 : 0, double(p.x),
                  double(p.y));
    return out;
}

/// The WebGL context was lost (0) or given back (1). Returns 0 when the
/// canvas cannot be drawn on again.
EMSCRIPTEN_KEEPALIVE int lumetta_web_context(int restored) {
    Game& g = game();
    if (g.view == nullptr) return 0;
    if (restored == 0) {
        g.view->lose_renderer();
        g.context_lost = true;
        update_background();
        return 1;
    }
    if (!g.view->restore_renderer()) return 0;
    g.context_lost = false;
    update_background();
    engine::Director::instance().draw_frame();
    return 1;
}

/// A pack of the art has arrived: music asked for before it was there starts.
EMSCRIPTEN_KEEPALIVE void lumetta_web_art_arrived() {
    Game& g = game();
    if (g.audio != nullptr && !g.stopped) g.audio->retry_music();
}

/// The language the game shows (1 to 11, as the language popup numbers them);
/// 0 before the game has read its saved data.
EMSCRIPTEN_KEEPALIVE int lumetta_web_language() {
    if (!game().app) return 0;
    const engine::SettingsStore* store = engine::SettingsStore::instance();
    const int stored = store != nullptr ? store->get_integer(lumetta::kKeyLanguage, 0) : 0;
    return HelloWorld::title_number(stored, engine::device::language_code());
}

/// With --manual-clock: runs `frames` frames of game time at once and draws
/// the last one. Returns the game time after them.
EMSCRIPTEN_KEEPALIVE double lumetta_web_step(int frames) {
    auto& d = engine::Director::instance();
    if (game().stopped || !game().app) return d.elapsed();
    for (int i = 0; i < frames; ++i) d.step_frame();
    draw_if_stepped(frames);
    return d.elapsed();
}

/// Game time in seconds.
EMSCRIPTEN_KEEPALIVE double lumetta_web_time() { return engine::Director::instance().elapsed(); }

/// The running screen's class name ("" before the game starts).
EMSCRIPTEN_KEEPALIVE const char* lumetta_web_screen() {
    static std::string name;
    name = screen_name();
    return name.c_str();
}

/// "x y width height" in design points (origin bottom-left) of the first
/// shown sprite with `image` in the running scene, "" when there is none.
EMSCRIPTEN_KEEPALIVE const char* lumetta_web_sprite(const char* image) {
    static std::string out;
    out.clear();
    engine::Scene* scene = engine::Director::instance().running_scene();
    const engine::Sprite* s = scene != nullptr ? find_sprite(*scene, image) : nullptr;
    if (s != nullptr && s->parent() != nullptr) {
        const engine::Rect r = s->parent()->node_to_world_transform().apply(s->bounding_box());
        char buf[96];
        std::snprintf(buf, sizeof buf, "%g %g %g %g", double(r.origin.x), double(r.origin.y),
                      double(r.size.width), double(r.size.height));
        out = buf;
    }
    return out.c_str();
}

/// 1 once the audio device is open (after the first gesture), else 0.
EMSCRIPTEN_KEEPALIVE int lumetta_web_audio() {
    return game().audio != nullptr && game().audio->unlocked() ? 1 : 0;
}

}  // extern "C"

int main(int argc, char** argv) {
    engine::log::set_sink(log_to_console);
    lumetta::introduce_to_engine();
    Game& g = game();
    std::vector<std::string> args(argv + 1, argv + argc);
    bool seeded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const bool has_value = i + 1 < args.size();
        if (args[i] == "--lang" && has_value) {
            engine::device::set_language_code(args[++i]);
        } else if (args[i] == "--seed" && has_value) {
            engine::random::seed(std::uint32_t(std::strtoul(args[++i].c_str(), nullptr, 10)));
            seeded = true;
        } else if (args[i] == "--manual-clock") {
            g.manual_clock = true;
        } else {
            engine::log::warning("unknown page option '%s'", args[i].c_str());
        }
    }
    if (!seeded && !g.manual_clock)
        engine::random::seed(std::uint32_t(emscripten_get_now() * 1000.0));
    auto& files = engine::FileUtils::instance();
    files.set_asset_dirs({kAssetFolder});
    files.set_writable_path(kDataFolder);
    web::mount_storage(kDataFolder);
    return 0;
}
