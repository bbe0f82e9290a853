#pragma once
// Off-screen RGBA target: draw a subtree into it, read it back, show it as a
// sprite, save it as a PNG in the writable directory.

#include <functional>
#include <memory>
#include <string>

#include "engine/Node.h"
#include "engine/Texture.h"

namespace engine {

class Sprite;

class RenderTexture : public Node {
public:
    /// A target of width x height design units (pixels); null for a size
    /// outside 1..8192.
    static std::unique_ptr<RenderTexture> create(int width, int height);
    RenderTexture(int width, int height);
    ~RenderTexture() override;

    /// Clears to transparent and draws `root` (and its subtree) as it would
    /// appear on screen, in design space. Hidden nodes are skipped. Drawn
    /// through the view's renderer when it has one (its textures are
    /// uploaded there already), else through a software renderer of its own.
    /// In the browser on WebGL 2 the pixels come back from the GPU a few
    /// frames later, without the frame that drew them waiting for the GPU:
    /// until then image() and the texture hold the cleared picture, and a save
    /// asked for meanwhile starts once they are here.
    void render(Node& root);
    /// The pixels of the last render() are still on their way back.
    bool reading_back() const;
    /// Internal: pixels on their way back from the GPU.
    struct Readback;
    /// The pixels drawn so far, upright (top row first).
    const Image& image() const;
    /// A texture showing the pixels (registered in the texture cache); a
    /// sprite given it keeps showing the last picture after the target goes.
    const std::shared_ptr<Texture>& texture() const { return texture_; }
    /// The child sprite that shows the target upright (the node draws it).
    Sprite* sprite() const { return sprite_; }

    /// Saves a copy of the pixels as `file_name` (bare name) in the writable
    /// directory, replacing the old one atomically (FileUtils::write_file_atomic):
    /// off the main thread at idle priority, or without threads a few rows a
    /// frame (see set_threaded_saves). Failures are logged as errors with the
    /// system's reason. `done(ok)` runs on the main thread at a later frame (may be null).
    void save_to_file(const std::string& file_name, std::function<void(bool)> done = nullptr);
    /// Finishes every pending save and reports it (tests, shutdown). A save
    /// whose thread has not finished is encoded on the calling thread: the
    /// save threads run at idle priority and may get no time on a busy
    /// machine.
    static void wait_for_saves();
    /// Waits until no save thread runs: those of pending saves, and those
    /// still running after the main thread took their save over. A process
    /// about to fork calls it, so that the child is left no thread's locks.
    static void join_save_threads();
    /// Scripted and headless runs: each save is reported (traced, its
    /// callback run) at the first frame `seconds` of game time after it was
    /// asked for, waiting for its encoding only if it is not done by then, so
    /// that a replay never depends on how fast the disk or the machine is.
    /// Negative (the default): reported at the first frame after it is done
    /// (a player at the window never waits for the disk).
    static void set_saves_reported_after(double seconds);
    /// The game time a replay gives a save before it is reported: the
    /// encoding has the time in between, off the frames.
    static constexpr double kReplayReportSeconds = 0.5;
    /// Gives threaded saves up to `seconds` of the calling thread's time:
    /// returns once none is encoding or the time is up (a run that never
    /// sleeps lends them what a window would sleep).
    static void lend_to_saves(double seconds);
    /// On (the default where the build has threads): each save encodes on a
    /// worker thread. Off: saves encode on the main thread, one slice a frame
    /// of about slice_seconds() (at least a few rows), the file written in one
    /// go once complete.
    static void set_threaded_saves(bool on);
    static bool threaded_saves();
    /// The time a frame gives a frame-sliced save (default 4 ms).
    static void set_slice_seconds(double seconds);
    static double slice_seconds();
    /// Continues frame-sliced saves for up to `seconds`, those whose scene is
    /// gone included; a platform without threads calls it once a frame.
    static void pump_saves(double seconds);

    std::string_view kind() const override { return "RenderTexture"; }

    int width() const { return width_; }
    int height() const { return height_; }

private:
    struct Target;
    int width_, height_;
    std::shared_ptr<Readback> readback_;
    std::shared_ptr<Texture> texture_;
    Sprite* sprite_ = nullptr;
    std::string key_;
    std::unique_ptr<Target> target_;
};

}  // namespace engine
