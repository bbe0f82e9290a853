#pragma once
// Runs one scene on a fixed-step clock. Owns the running scene, the event
// dispatcher and the frame loop state; tests drive it with advance().

#include <cstddef>
#include <functional>
#include <memory>

#include "engine/Events.h"
#include "engine/Geometry.h"

namespace engine {

class FrameStats;
class Node;
class Scene;
class View;
class Renderer;

class Director {
public:
    static Director& instance();

    /// Destroys the running scene, pending timers and actions, and resets the
    /// clock, the dispatch switch (on) and every setting to its default.
    /// Tests call it between cases; the view and renderer are released too.
    void reset();

    // ---- scenes ---------------------------------------------------------
    /// Runs the first scene at once (or replaces, if one runs).
    void run_with_scene(std::unique_ptr<Scene> scene);
    /// Replaces the running scene at the end of the current event, timer or
    /// action callback (at once when called outside them). A second call in
    /// the same event wins; the displaced pending scene is destroyed.
    void replace_scene(std::unique_ptr<Scene> scene);
    Scene* running_scene() const;
    /// Called after each switch with the new scene (trace, tests).
    void set_scene_switch_observer(std::function<void(Scene&)> fn);

    // ---- time -----------------------------------------------------------
    void set_animation_interval(double seconds);
    double animation_interval() const;
    /// Runs one frame of `animation_interval()`: timers, actions, updates,
    /// then a pending scene switch, then rendering when a renderer is set.
    /// Does nothing while the frame loop is stopped.
    void step_frame();
    /// Runs whole frames until `seconds` of game time have passed (rounded to
    /// the nearest frame count).
    void advance(double seconds);
    /// Game time since reset(), in seconds.
    double elapsed() const;
    std::uint64_t frame_count() const;

    /// Frame loop stop/start (background / foreground).
    void stop_animation();
    void start_animation();
    bool is_animating() const;

    void set_display_stats(bool on);
    bool display_stats() const;

    // ---- input ----------------------------------------------------------
    EventDispatcher& event_dispatcher();
    /// Feeds a touch in design coordinates (origin bottom-left).
    void dispatch_touch(TouchPhase phase, int id, Vec2 design_point);
    void dispatch_key(KeyCode key, bool pressed);

    // ---- view and rendering ---------------------------------------------
    View* view() const;
    void set_view(std::unique_ptr<View> view);
    /// The game's design space, handed over at start-up (kept by reset()):
    /// a view given no design resolution of its own maps this one, and
    /// without a view (logic-only runs) win_size() reports it all the same.
    void set_design_size(Size size);
    /// The design size: the view's design resolution, or the game's design
    /// size without a view.
    Size win_size() const;
    /// Renderer used to draw frames; null draws nothing (pure logic tests).
    Renderer* renderer() const;
    /// Whether step_frame draws the running scene into the view (default on).
    /// Headless runs turn it off and draw only the frames they read back.
    void set_draw_every_frame(bool on);
    bool draws_every_frame() const;
    /// Draws the running scene into the view now.
    void draw_frame();
    /// Windows and pages show a frame only when it differs from the one on
    /// screen: with this on, the frames step_frame() draws, and
    /// draw_changed_frame(), are drawn and presented only when what they
    /// would draw (every quad, texture, colour, blend mode and vertex) or the
    /// view's size differs from the frame presented last. Game time, timers
    /// and input go on either way. Off by default (headless runs draw what
    /// they are told to).
    void set_draw_only_changes(bool on);
    bool draws_only_changes() const;
    /// Draws the running scene when it differs from the frame presented
    /// last (always, while draws_only_changes() is off); true when drawn.
    bool draw_changed_frame();
    /// Frames drawn and presented since reset().
    std::uint64_t frames_presented() const;
    /// Of them, frames that drew only the areas that changed (on a target
    /// that keeps its pixels: the software renderer's window or surface).
    std::uint64_t frames_presented_in_part() const;

    /// Times every frame step into `stats` (not owned; null stops timing):
    /// input dispatched since the last frame counts towards the frame's update.
    void set_frame_stats(FrameStats* stats);
    FrameStats* frame_stats() const;

    /// Defers `fn` to the end of the current frame step (used to destroy
    /// nodes removed from inside callbacks).
    void defer(std::function<void()> fn);

    /// How many one-shot timers wait to fire, in every scene.
    std::size_t pending_timers() const;

    /// The director's own state (the engine's, in detail/DirectorState.h).
    class Impl;

private:
    Director();
    ~Director();
    void apply_design_size();
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
