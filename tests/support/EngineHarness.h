#pragma once
// Drives the real director headless, in design coordinates (origin
// bottom-left), on the fixed-step clock. One harness per test.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Sprite.h"

namespace testing_support {

struct HarnessOptions {
    /// Render frames with the headless software renderer (pixel tests).
    bool render = false;
    /// Missing art fails the test (see TextureCache::set_strict).
    bool strict_assets = false;
    /// Use the generated art pack of the build tree.
    bool use_art_pack = true;
};

class EngineHarness {
public:
    explicit EngineHarness(HarnessOptions options = {});
    virtual ~EngineHarness();

    /// Runs `scene` as the running scene (replacing any).
    void run(std::unique_ptr<engine::Scene> scene);
    engine::Scene* scene() const;
    /// The first child of the running scene cast to T (its screen layer).
    template <class T>
    T* layer() const {
        auto* s = scene();
        if (s == nullptr || s->children().empty()) return nullptr;
        return dynamic_cast<T*>(s->children().front().get());
    }

    // Input, in design coordinates. Each call is delivered at once (no frame
    // passes) unless stated.
    void press(float x, float y);
    void move(float x, float y);
    void release(float x, float y);
    /// press + release at one point, then one frame.
    void tap(float x, float y);
    /// press at the first point, `steps` moves evenly spaced to the last one
    /// frame apart, release at the end.
    void drag(float x1, float y1, float x2, float y2, int steps);
    /// Press at points[0], move through every point one frame apart, release.
    void drag_path(const std::vector<engine::Vec2>& points);
    /// Device back key (pressed and released), then one frame.
    void back();

    /// Runs frames for `seconds` of game time.
    void advance(double seconds);
    void frame();
    /// Runs frames until `done()` holds, at most `limit` seconds; returns the
    /// game time that took (a whole number of frames), or -1 if it never
    /// held. Pins when something ends, to the frame.
    double advance_until(const std::function<bool()>& done, double limit = 10.0);

    engine::RecordingAudioBackend& audio();

    /// Sprites of the running scene whose image is `file`, in tree order.
    std::vector<engine::Sprite*> sprites_with_image(const std::string& file) const;
    engine::Sprite* sprite_with_image(const std::string& file) const;
    /// Every node under the running scene (tree order).
    std::vector<engine::Node*> all_nodes() const;

    /// Position of a node in design (world) space.
    static engine::Vec2 world_position(const engine::Node* node);

protected:
    HarnessOptions options_;
    std::string data_dir_;
};

/// Folder of the generated art pack in the build tree.
std::string art_pack_dir();

/// Runs the command line `cmd` through the shell; its exit status, or -1
/// when it did not exit.
int run_shell(const std::string& cmd);
/// `s` in single quotes, one word for the shell (`s` holds no quote).
inline std::string shell_quoted(const std::string& s) { return "'" + s + "'"; }

/// Runs `write` in a forked child that dies, as a power cut would, when an
/// atomic write reaches step `step` (a step past the last: it runs whole).
/// True when the child ended as it should (cut there, or done).
bool write_cut_short_at(int step, const std::function<void()>& write);

}  // namespace testing_support
