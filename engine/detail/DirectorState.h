#pragma once
// Engine internals: the director's own state (its scheduler, action manager,
// update list, dispatcher, scenes and clock). Only the director's two files
// include it; nodes reach the frame loop through detail/NodeLoop.h and mark
// their callbacks with detail/CallbackScope.h. Not for game code.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/DrawList.h"
#include "engine/Events.h"
#include "engine/Geometry.h"
#include "engine/detail/ActionManager.h"
#include "engine/detail/Scheduler.h"
#include "engine/detail/UpdateList.h"

namespace engine {

class FrameStats;
class Node;
class Scene;
class View;

/// What the director keeps: the frame loop's parts, the running and pending
/// scenes, the clock and the settings. Director's methods work on it.
class Director::Impl {
public:
    Impl();
    ~Impl();

    /// The director's state, or null before it exists / after it is gone.
    static Impl* current();
    /// The director's state, the director made on first use.
    static Impl& get();

    Scheduler scheduler;
    ActionManager actions;
    UpdateList updates;
    EventDispatcher dispatcher;

    std::unique_ptr<Scene> running;
    std::unique_ptr<Scene> pending;
    std::function<void(Scene&)> observer;
    std::unique_ptr<View> view;
    Size design_size;  // the game's, handed over at start-up

    double interval = 1.0 / 60.0;
    double elapsed = 0.0;
    std::uint64_t frames = 0;
    // Game time is epoch + epoch_frames * interval, so that whole seconds
    // read back exactly (no sum of rounded steps).
    double epoch = 0.0;
    std::uint64_t epoch_frames = 0;
    bool animating = true;
    bool draw_every_frame = true;
    // Frames drawn only when they change: the frame being drawn as a list,
    // and the list, frame size and viewport of the frame presented last.
    bool draw_only_changes = false;
    DrawList drawing;
    DrawList shown;
    // The renderer's account of each, after its rounding, when it gives one.
    PictureKey drawing_key;
    PictureKey shown_key;
    bool shown_keyed = false;
    bool shown_valid = false;
    Size shown_frame;
    Rect shown_viewport;
    std::uint64_t presented = 0;
    std::uint64_t presented_in_part = 0;
    bool stats = false;
    FrameStats* frame_stats = nullptr;
    double input_ms = 0.0;           // input handled since the last frame step (while timing)
    bool input_since_frame = false;  // any touch or key since the last frame step
    int fingers_down = 0;

    /// Depth of engine callbacks (events, timers, actions, updates) on the stack.
    int depth = 0;
    bool in_frame = false;
    std::vector<std::unique_ptr<Node>> graveyard;
    std::vector<std::function<void()>> deferred;

    /// Class of the scene switched to, until the texture cache has settled
    /// the switch (empty when none is pending).
    std::string switched_to;
    /// Frames left before images decoded ahead are uploaded again.
    int upload_pause = 0;

    bool busy() const { return depth > 0 || in_frame; }
    /// Whether `root` is the running scene.
    bool is_running_scene(const Node* root) const;
    /// Takes ownership of a node removed from the graph; destroys it at once
    /// when no callback or frame is under way, else at the end of it.
    void bury(std::unique_ptr<Node> node);
    void set_scene_now(std::unique_ptr<Scene> scene);
    /// Runs after the outermost callback returns.
    void after_callback();
    void flush();
    void shutdown();
    /// Draws the running scene into the view; false when nothing could be
    /// drawn, or (with `only_if_changed` while draw_only_changes is on) when
    /// the frame is the one presented last.
    bool draw(bool only_if_changed = false);
};

}  // namespace engine
