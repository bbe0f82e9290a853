#pragma once
// Engine internals: the one-shot timer scheduler behind Node::schedule_once.
// Not for game code.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/Node.h"

namespace engine {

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
        double start = 0.0;     // the scheduler's clock when asked for
        std::uint64_t seq = 0;  // order of asking
        std::size_t slot = 0;   // place in its node's list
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

    std::vector<Entry> heap_;                       // pending timers, soonest first
    std::vector<std::unique_ptr<Timer>> incoming_;  // asked for while firing: wait a frame
    // Keys view the timer's own string (timers live on the heap, so it stays put).
    std::unordered_map<KeyView, Timer*, KeyHash, KeyEq> map_;
    std::unordered_map<const Node*, std::vector<Timer*>> by_node_;
    double now_ = 0.0;
    std::uint64_t next_seq_ = 0;
    std::size_t dead_ = 0;  // dead timers still held in heap_ and incoming_
    bool ticking_ = false;
};

}  // namespace engine
