/*
 * Sets up the engine's shared singletons for one test and puts them back afterwards. The
 * constructor resets the director, audio, texture cache and trace capture, points the file layer
 * at a fresh temporary folder and, when rendering, gives the director a headless view. Input and
 * time then go straight to the director: touches are dispatched at once, and frames pass only
 * where a helper steps them. Because the state is shared by the whole process, two harnesses must
 * not be alive together.
 */
#include "tests/support/EngineHarness.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "app/GameInfo.h"
#include "engine/FileUtils.h"
#include "engine/HeadlessView.h"
#include "engine/PictureSaver.h"
#include "engine/TextureCache.h"
#include "engine/Trace.h"
#include "engine/View.h"
#include "tests/support/Child.h"

namespace testing_support {

namespace {
// Pre-order walk: a node comes before its children, and these in stored order, which is the tree
// order the sprite searches return.
void collect(engine::Node* n, std::vector<engine::Node*>& out) {
    out.push_back(n);
    for (const auto& c : n->children()) collect(c.get(), out);
}
}  // namespace

std::string art_pack_dir() {
    // A variable set to nothing counts as unset; the folder compiled in comes next, then a path
    // relative to the working directory.
    if (const char* env = std::getenv("LUMETTA_ART_DIR"); env != nullptr && *env != '\0')
        return env;
#ifdef LUMETTA_ART_DIR
    return LUMETTA_ART_DIR;
#else
    return "art/pack";
#endif
}

EngineHarness::EngineHarness(HarnessOptions options) : options_(options) {
    lumetta::introduce_to_engine();
    // As a platform does at start-up: views are headless surfaces of the design size.
    engine::View::set_factory([](const std::string& name) {
        return std::unique_ptr<engine::View>(
            engine::HeadlessView::create(name, static_cast<int>(lumetta::kDesignSize.width),
                                         static_cast<int>(lumetta::kDesignSize.height)));
    });
    engine::Director& d = engine::Director::instance();
    d.reset();
    engine::PictureSaver& saver = engine::PictureSaver::instance();
    saver.set_encoding({});
    saver.set_replayable(false);
    engine::Audio::instance().reset();
    engine::TextureCache& cache = engine::TextureCache::instance();
    cache.clear();
    cache.set_strict(options_.strict_assets);
    engine::FileUtils& files = engine::FileUtils::instance();
    if (options_.use_art_pack)
        files.set_asset_dirs({art_pack_dir()});
    else
        files.set_asset_dirs({});

    // mkdtemp writes the real name over the X's in place, so `pattern` holds the folder's path
    // once it succeeds. On failure data_dir_ stays empty, and the destructor then has nothing to
    // delete.
    std::string pattern = (std::filesystem::temp_directory_path() / "lumetta-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) {
        data_dir_ = pattern;
        files.set_writable_path(data_dir_);
    } else {
        ADD_FAILURE() << "cannot create a temporary data folder";
    }

    engine::Trace& trace = engine::Trace::instance();
    trace.set_capture(true);
    trace.clear_captured();

    if (options_.render) {
        std::unique_ptr<engine::View> view = engine::View::create("test");
        if (view) {
            view->set_design_resolution(lumetta::kDesignSize.width, lumetta::kDesignSize.height,
                                        engine::ResolutionPolicy::ExactFit);
            d.set_view(std::move(view));
        } else {
            ADD_FAILURE() << "no headless view could be created";
        }
    }
}

EngineHarness::~EngineHarness() {
    // A test's hook points into the test body, which has ended by now.
    engine::FileUtils::instance().set_saved_hook(nullptr);
    engine::PictureSaver::instance().finish_all();  // nothing may still write into the data folder
    engine::Director::instance().reset();
    engine::TextureCache& cache = engine::TextureCache::instance();
    // Read before the cache is cleared and strict mode is switched off, while it is still as the
    // test left it.
    if (options_.strict_assets && !cache.missing_files().empty()) {
        std::string list;
        for (const auto& f : cache.missing_files()) list += "\n  " + f;
        ADD_FAILURE() << "missing art files:" << list;
    }
    cache.clear();
    cache.set_strict(false);
    engine::Trace::instance().set_capture(false);
    engine::Trace::instance().clear_captured();
    engine::Audio::instance().reset();
    // The file layer lets go of the folder before it is deleted below.
    engine::FileUtils::instance().set_writable_path("");
    if (!data_dir_.empty()) {
        // With `ec` a folder that cannot be removed is ignored; an exception leaving a destructor
        // would end the whole test program.
        std::error_code ec;
        std::filesystem::remove_all(data_dir_, ec);
    }
}

void EngineHarness::run(std::unique_ptr<engine::Scene> scene) {
    engine::Director::instance().run_with_scene(std::move(scene));
}

engine::Scene* EngineHarness::scene() const { return engine::Director::instance().running_scene(); }

void EngineHarness::press(float x, float y) {
    // press, move and release all pass the same 0, so together they make one finger's gesture.
    engine::Director::instance().dispatch_touch(engine::TouchPhase::Began, 0, {x, y});
}

void EngineHarness::move(float x, float y) {
    engine::Director::instance().dispatch_touch(engine::TouchPhase::Moved, 0, {x, y});
}

void EngineHarness::release(float x, float y) {
    engine::Director::instance().dispatch_touch(engine::TouchPhase::Ended, 0, {x, y});
}

void EngineHarness::tap(float x, float y) {
    press(x, y);
    release(x, y);
    frame();
}

void EngineHarness::drag(float x1, float y1, float x2, float y2, int steps) {
    // Also keeps the division by `steps` below from dividing by zero.
    if (steps < 1) steps = 1;
    press(x1, y1);
    for (int i = 1; i <= steps; ++i) {
        frame();
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        // The last move uses the end point itself, free of rounding. From x 0 to 100 in 4 steps
        // the moves land on 25, 50, 75 and 100, each after one frame, and the release follows the
        // last with no frame between.
        if (i == steps)
            move(x2, y2);
        else
            move(x1 + (x2 - x1) * t, y1 + (y2 - y1) * t);
    }
    release(x2, y2);
}

void EngineHarness::drag_path(const std::vector<engine::Vec2>& points) {
    // No points means no touch at all; a single point gives a press and a release with no frame
    // between them.
    if (points.empty()) return;
    press(points.front().x, points.front().y);
    for (std::size_t i = 1; i < points.size(); ++i) {
        frame();
        move(points[i].x, points[i].y);
    }
    release(points.back().x, points.back().y);
}

void EngineHarness::back() {
    engine::Director& d = engine::Director::instance();
    d.dispatch_key(engine::KeyCode::Back, true);
    d.dispatch_key(engine::KeyCode::Back, false);
    frame();
}

void EngineHarness::advance(double seconds) { engine::Director::instance().advance(seconds); }

double EngineHarness::advance_until(const std::function<bool()>& done, double limit) {
    engine::Director& d = engine::Director::instance();
    const double start = d.elapsed();
    // `done` is asked before any frame runs, so a condition that already holds returns 0. It is
    // also asked before the limit is checked, so the frame that crosses the limit still counts if
    // it fulfils the condition.
    while (!done()) {
        if (d.elapsed() - start > limit) return -1.0;
        frame();
    }
    return d.elapsed() - start;
}

void EngineHarness::frame() { engine::Director::instance().step_frame(); }

engine::RecordingAudioBackend& EngineHarness::audio() {
    engine::RecordingAudioBackend* r = engine::Audio::instance().recorder();
    // Records the failure but lets the test go on: reset() is expected to bring a recorder back,
    // and the reference returned needs one.
    if (r == nullptr) {
        ADD_FAILURE() << "the audio backend is not a recorder";
        engine::Audio::instance().reset();
        r = engine::Audio::instance().recorder();
    }
    return *r;
}

std::vector<engine::Sprite*> EngineHarness::sprites_with_image(const std::string& file) const {
    std::vector<engine::Sprite*> out;
    for (engine::Node* n : all_nodes()) {
        auto* s = dynamic_cast<engine::Sprite*>(n);
        if (s != nullptr && s->texture_file() == file) out.push_back(s);
    }
    return out;
}

engine::Sprite* EngineHarness::sprite_with_image(const std::string& file) const {
    // The first in tree order when several sprites show the same image.
    auto v = sprites_with_image(file);
    return v.empty() ? nullptr : v.front();
}

std::vector<engine::Node*> EngineHarness::all_nodes() const {
    std::vector<engine::Node*> out;
    if (engine::Scene* s = scene()) collect(s, out);
    return out;
}

engine::Vec2 EngineHarness::world_position(const engine::Node* node) {
    if (node == nullptr) return {};
    if (node->parent() == nullptr) return node->position();
    // A node's position is given in its parent's space, so the parent converts it, not the node. A
    // node without a parent is taken to be in world space already.
    return node->parent()->convert_to_world_space(node->position());
}

int run_shell(const std::string& cmd) {
    // system() returns a wait status, not an exit code: an exit with 3 has to be unpacked to give
    // 3, and a shell ended by a signal gives -1.
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool write_cut_short_at(int step, const std::function<void()>& write) {
    const pid_t child = fork_alone();
    if (child < 0) return false;
    if (child == 0) {
        engine::FileUtils::set_write_fault_hook([step](engine::WriteStep s, const std::string&) {
            // _exit ends the child on the spot, without unwinding the stack, so the harness
            // destructor does not run there and delete the folder the parent is about to look at.
            // For the other steps false lets the write go on.
            if (int(s) == step) ::_exit(0);
            return false;
        });
        // With a step past the last the hook never ends the child; it then exits with 0 as well,
        // so the result does not tell a cut write from a whole one.
        write();
        ::_exit(0);
    }
    // A small picture's write takes milliseconds, a loaded machine's disk
    // some seconds: a child past this is stuck.
    std::string hang;
    const std::optional<int> status = wait_for_child(child, 120.0, &hang);
    if (!status) {
        ADD_FAILURE() << hang;
        return false;
    }
    // A child that crashed or was killed by a signal did not exit, and so counts as false.
    return WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
}

}  // namespace testing_support
