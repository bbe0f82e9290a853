#pragma once
// Touch and key events. One process-wide dispatch switch lives in the
// EventDispatcher: while it is off, no touch and no key reaches anything.

#include <functional>
#include <vector>

#include "engine/Geometry.h"

namespace engine {

class Node;

enum class KeyCode : int {
    None = 0,
    Back = 6,  // the device back key (Escape / Backspace on the desktop)
    Menu = 15,
    Other = 1000,
};

struct Touch {
    int id = 0;
    /// Design coordinates, origin at the bottom-left.
    Vec2 location;
    Vec2 start_location;
    Vec2 previous_location;
};

/// Single-touch listener. on_began returns true to claim the touch; only a
/// claimant receives that touch's moved, ended and cancelled. A swallowing
/// claimant stops the touch from reaching listeners below it.
class TouchListener {
public:
    std::function<bool(Touch&)> on_began;
    std::function<void(Touch&)> on_moved;
    std::function<void(Touch&)> on_ended;
    std::function<void(Touch&)> on_cancelled;
    bool swallow = false;
    bool enabled = true;

    Node* owner() const { return owner_; }

private:
    friend class Node;
    friend class EventDispatcher;
    Node* owner_ = nullptr;
    std::vector<int> claimed_;
};

/// A key on its way through the key listeners, topmost node first. A
/// listener that sets `handled` keeps it from every listener after it, as a
/// swallowing touch listener keeps a touch.
struct KeyEvent {
    KeyCode code;
    bool handled = false;
};

class KeyListener {
public:
    std::function<void(KeyEvent&)> on_pressed;
    std::function<void(KeyEvent&)> on_released;
    bool enabled = true;

    Node* owner() const { return owner_; }

private:
    friend class Node;
    friend class EventDispatcher;
    Node* owner_ = nullptr;
};

enum class TouchPhase { Began, Moved, Ended, Cancelled };

/// Delivers events to the listeners of the running scene's nodes, topmost
/// node (last drawn) first. Owned by the Director.
class EventDispatcher {
public:
    /// The process-wide switch. While off, dispatch_* drop every event.
    void set_enabled(bool enabled) { enabled_ = enabled; }
    bool is_enabled() const { return enabled_; }
    /// Touches down now: begun while dispatch was on and not ended since.
    /// An end that came while dispatch was off is reached nowhere, but the
    /// touch no longer counts as down.
    std::size_t touches_down() const { return active_.size(); }

    /// A finger put down while dispatch was off is held aside, following its
    /// moves; once dispatch is on again it begins where it is then (the
    /// director calls this at the end of each frame step; the touch's next
    /// event does it first if that comes sooner), and its later moves and
    /// its end are delivered as any touch's. Lifted while off, it is
    /// forgotten.
    void begin_held_touches(Node* root);

    /// `root` is the running scene; the point is in design coordinates.
    void dispatch_touch(Node* root, TouchPhase phase, int id, Vec2 design_point);
    void dispatch_key(Node* root, KeyCode key, bool pressed);
    /// Forgets all claims (called when the running scene changes).
    void reset();
    /// Drops every claim and every pending delivery of `owner`'s listeners.
    /// A node calls it when it is destroyed and when its listeners are
    /// removed, so no claim outlives its node or its listener.
    void forget(const Node* owner);

private:
    bool enabled_ = true;
    struct Claimant {
        Node* owner;  // null once forgotten
        TouchListener* listener;
    };
    struct KeyTarget {
        Node* owner;  // null once forgotten
        KeyListener* listener;
    };
    /// The lists a dispatch is walking right now (handlers may dispatch
    /// again), so that forget() reaches them too.
    std::vector<std::vector<Claimant>*> touches_in_flight_;
    std::vector<std::vector<KeyTarget>*> keys_in_flight_;
    template <class List>
    class InFlight;

    struct Active {
        int id;
        Vec2 start;
        Vec2 previous;
        // Listeners that claimed this touch at its beginning, topmost first:
        // its moves and its end go to them alone, without walking the tree.
        std::vector<Claimant> claimants;
    };
    std::vector<Active> active_;
    struct Held {
        int id;
        Vec2 at;
    };
    std::vector<Held> held_;
    unsigned scene_generation_ = 0;  // counts reset()s: the running scene changed
};

}  // namespace engine
