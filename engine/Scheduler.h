#pragma once
// Engine internals: the one-shot timer scheduler, the action manager, the
// per-frame update list and the director's private state. Not for game code.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/Director.h"
#include "engine/Events.h"
#include "engine/Node.h"

namespace engine {

class Action;
class FrameStats;
class Scene;
class View;

/// One-shot timers keyed by (node, key), kept in a heap by due time so that
/// a frame with none due costs the same however many are pending. Timers
/// due in one frame fire in the order they were asked for. Cancelling only
/// marks a timer dead; dead entries leave the heap as they come up (or all
/// at once when they outnumber the living), so callbacks may schedule and
/// cancel freely.
class Scheduler {
public:
    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    void schedule(Node* node, std::string_view key, double delay, Node::TimerCallback fn);
    bool is_scheduled(const Node* node, std::string_view key) const;
    void unschedule(Node* node, std::string_view key);
    void unschedule_node(Node* node);
    /// Advances every timer pending before this call by dt and fires the due ones.
    void tick(double dt);
    void clear();
    std::size_t pending() const { return map_.size(); }

private:
    struct Timer {
        Node* node = nullptr;
        std::string key;
        double delay = 0.0;
        double start = 0.0;      // the scheduler's clock when asked for
        std::uint64_t seq = 0;   // order of asking
        std::size_t slot = 0;    // place in its node's list
        Node::TimerCallback fn;
        bool alive = true;
        bool held = false;  // in heap_ or incoming_ (counted in dead_ once dead)
    };
    struct Entry {
        double due;
        std::uint64_t seq;
        std::unique_ptr<Timer> timer;
    };
    struct Later {
        bool operator()(const Entry& a, const Entry& b) const noexcept {
            return a.due != b.due ? a.due > b.due : a.seq > b.seq;
        }
    };
    struct KeyView {
        const Node* node;
        std::string_view key;
    };
    struct KeyHash {
        std::size_t operator()(const KeyView& k) const noexcept;
    };
    struct KeyEq {
        bool operator()(const KeyView& a, const KeyView& b) const noexcept {
            return a.node == b.node && a.key == b.key;
        }
    };
    void kill(Timer& t);
    void push(std::unique_ptr<Timer> t);
    void compact();

    std::vector<Entry> heap_;                      // pending timers, soonest first
    std::vector<std::unique_ptr<Timer>> incoming_;  // asked for while firing: wait a frame
    // Keys view the timer's own string (timers live on the heap, so it stays put).
    std::unordered_map<KeyView, Timer*, KeyHash, KeyEq> map_;
    std::unordered_map<const Node*, std::vector<Timer*>> by_node_;
    double now_ = 0.0;
    std::uint64_t next_seq_ = 0;
    std::size_t dead_ = 0;  // dead timers still held in heap_ and incoming_
    bool ticking_ = false;
};

/// Steps the actions of every node that runs some. Nodes own their actions;
/// the manager keeps the list of such nodes and the actions stopped while
/// they may still be on the stack.
class ActionManager {
public:
    ActionManager();
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    Action* add(Node* node, std::unique_ptr<Action> action, std::uint64_t frame);
    void remove(Node* node, Action* action);
    void remove_all(Node* node);
    /// The node is being destroyed: stop its actions and drop it from the list.
    void forget(Node* node);
    std::size_t count(const Node* node) const;
    /// Steps every action not started during `frame`.
    void tick(float dt, std::uint64_t frame);
    /// Destroys the stopped actions (only where none can be on the stack).
    void flush_dead();
    void clear();

private:
    void unregister(Node* node);
    void compact_node(Node* node);
    std::vector<Node*> nodes_;
    std::vector<std::unique_ptr<Action>> dead_;
    bool ticking_ = false;
};

/// Nodes whose update(dt) runs every frame.
class UpdateList {
public:
    void add(Node* node);
    void remove(Node* node);
    void tick(float dt);
    void clear();

private:
    std::vector<Node*> nodes_;
    bool ticking_ = false;
};

class Director::Impl {
public:
    Impl();
    ~Impl();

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
    bool stats = false;
    FrameStats* frame_stats = nullptr;
    double input_ms = 0.0;  // input handled since the last frame step (while timing)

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
    /// Takes ownership of a node removed from the graph; destroys it at once
    /// when no callback or frame is under way, else at the end of it.
    void bury(std::unique_ptr<Node> node);
    void set_scene_now(std::unique_ptr<Scene> scene);
    /// Runs after the outermost callback returns.
    void after_callback();
    void flush();
    void shutdown();
    /// Draws the running scene into the view; false when nothing could be drawn.
    bool draw();
};

namespace detail {
/// The director's state, or null before it exists / after it is gone.
Director::Impl* director_impl();

/// Marks an engine callback on the stack: scene switches and node
/// destructions requested inside wait until the outermost one returns.
class CallbackScope {
public:
    CallbackScope();
    ~CallbackScope();
    CallbackScope(const CallbackScope&) = delete;
    CallbackScope& operator=(const CallbackScope&) = delete;

private:
    Director::Impl* impl_;
};
}  // namespace detail

}  // namespace engine
