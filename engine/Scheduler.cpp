/*
 * Fires timed callbacks, steps the actions of nodes and calls per-frame updates, each from a
 * tick() of its own. Game callbacks run in the middle of these loops and may add, cancel or
 * destroy what is being walked. So while ticking_ is set, removals as a rule mark an entry dead or
 * null, and the tick tidies up at its end. Nodes carry part of the bookkeeping, a timer count and
 * one-based slots where 0 means not listed, and it has to change together with the lists here.
 */
#include "engine/Scheduler.h"

#include <algorithm>

#include "engine/Action.h"

namespace engine {

namespace {
// A timer fires once its accumulated time is within this of its delay, so
// that 6 s at 1/60 s fires on frame 360 and not one frame late.
constexpr double kTimerEpsilon = 1e-7;
}  // namespace

// ---- Scheduler ------------------------------------------------------------

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

// Hashes the text of the key, not its address, so a caller's string finds the copy a timer owns.
// KeyEq compares the same two parts, and the two must go on agreeing.
std::size_t Scheduler::KeyHash::operator()(const KeyView& k) const noexcept {
    const std::size_t h = std::hash<std::string_view>{}(k.key);
    const std::size_t p = std::hash<const void*>{}(k.node);
    return h ^ (p + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2));
}

// push_heap needs the new entry at the back and a valid heap before it. Later reverses the
// standard order so that the soonest entry is in front, with seq breaking ties.
void Scheduler::push(std::unique_ptr<Timer> t) {
    const double due = t->start + t->delay;
    const std::uint64_t seq = t->seq;
    t->held = true;
    heap_.push_back(Entry{due, seq, std::move(t)});
    std::push_heap(heap_.begin(), heap_.end(), Later{});
}

// Enters the timer in map_ and by_node_ at once, so it can be found and cancelled even while it
// waits in incoming_.
void Scheduler::schedule(Node* node, std::string_view key, double delay, Node::TimerCallback fn) {
    if (node == nullptr) return;
    if (map_.find(KeyView{node, key}) != map_.end()) return;  // pending: changes nothing
    auto t = std::make_unique<Timer>();
    t->node = node;
    t->key = std::string(key);
    // Zero, negative and NaN delays all become 0.
    t->delay = delay > 0.0 ? delay : 0.0;
    t->start = now_;
    t->seq = next_seq_++;
    t->fn = std::move(fn);
    Timer* raw = t.get();
    map_.emplace(KeyView{node, raw->key}, raw);
    auto& mine = by_node_[node];
    raw->slot = mine.size();
    mine.push_back(raw);
    ++node->timer_count_;
    if (ticking_) {
        // Held here just as in heap_, so that kill() counts it in dead_ and the end of tick()
        // takes it off again.
        t->held = true;
        incoming_.push_back(std::move(t));
    } else {
        push(std::move(t));
    }
}

bool Scheduler::is_scheduled(const Node* node, std::string_view key) const {
    return map_.find(KeyView{node, key}) != map_.end();
}

// Takes the timer out of both indexes but leaves the object with its owner: heap_, incoming_ or
// the due list of tick(). The node pointer is cleared last because the lookups and the count need
// it.
void Scheduler::kill(Timer& t) {
    if (!t.alive) return;
    t.alive = false;
    // A timer that tick() has already taken off the heap is not held, so cancelling it must not
    // raise the count.
    if (t.held) ++dead_;
    auto it = map_.find(KeyView{t.node, t.key});
    if (it != map_.end() && it->second == &t) map_.erase(it);
    if (auto n = by_node_.find(t.node); n != by_node_.end()) {
        auto& mine = n->second;
        // The last timer takes the freed slot: with A, B, C in slots 0, 1, 2, killing A leaves C,
        // B, and C now has slot 0.
        if (t.slot < mine.size() && mine[t.slot] == &t) {
            mine[t.slot] = mine.back();
            mine[t.slot]->slot = t.slot;
            mine.pop_back();
        }
        if (mine.empty()) by_node_.erase(n);
    }
    if (t.node != nullptr && t.node->timer_count_ > 0) --t.node->timer_count_;
    t.node = nullptr;
}

void Scheduler::unschedule(Node* node, std::string_view key) {
    auto it = map_.find(KeyView{node, key});
    if (it == map_.end()) return;
    kill(*it->second);
    if (!ticking_) compact();
}

void Scheduler::unschedule_node(Node* node) {
    if (node == nullptr || node->timer_count_ == 0) return;
    if (auto n = by_node_.find(node); n != by_node_.end()) {
        const std::vector<Timer*> mine = n->second;  // kill edits the list
        for (Timer* t : mine) kill(*t);
    }
    node->timer_count_ = 0;
    if (!ticking_) compact();
}

// Sweeps once at least 64 are dead and they make up half the heap or more: 100 dead among 150
// entries are swept, 100 among 300 stay. It runs only outside the firing loop, when incoming_ is
// empty and the dead counted are all in heap_.
void Scheduler::compact() {
    if (dead_ < 64 || dead_ * 2 < heap_.size()) return;
    // Move the dead out first: destroying a callback may run arbitrary
    // destructors that touch the scheduler.
    std::vector<std::unique_ptr<Timer>> dead;
    dead.reserve(dead_);
    std::size_t w = 0;
    for (std::size_t r = 0; r < heap_.size(); ++r) {
        if (heap_[r].timer->alive) {
            if (w != r) heap_[w] = std::move(heap_[r]);
            ++w;
        } else {
            heap_[r].timer->held = false;
            dead.push_back(std::move(heap_[r].timer));
        }
    }
    heap_.resize(w);
    // Closing the gaps broke the heap order, so it is rebuilt. Heap and count are both right again
    // before the callbacks are destroyed.
    std::make_heap(heap_.begin(), heap_.end(), Later{});
    dead_ -= dead.size();
    dead.clear();
}

void Scheduler::tick(double dt) {
    if (ticking_) return;
    ticking_ = true;
    now_ += dt;
    // The due ones leave the heap first, then fire in the order they were
    // asked for; timers asked for meanwhile wait in incoming_.
    std::vector<std::unique_ptr<Timer>> due, dead;
    while (!heap_.empty() && heap_.front().due <= now_ + kTimerEpsilon) {
        std::pop_heap(heap_.begin(), heap_.end(), Later{});
        std::unique_ptr<Timer> t = std::move(heap_.back().timer);
        heap_.pop_back();
        t->held = false;
        if (t->alive) {
            due.push_back(std::move(t));
        } else {
            --dead_;
            dead.push_back(std::move(t));
        }
    }
    // The heap gives them by due time. If A (0.03 s) was asked for before B (0.02 s) and one 0.05
    // s frame covers both, B comes off first but A must fire first.
    std::sort(due.begin(), due.end(), [](const auto& a, const auto& b) { return a->seq < b->seq; });
    for (auto& t : due) {
        if (!t->alive) continue;  // cancelled by a callback that fired before it
        const float elapsed = static_cast<float>(now_ - t->start);
        Node::TimerCallback fn = std::move(t->fn);
        kill(*t);  // no longer pending: the callback may ask for its key again
        if (fn) {
            // Opened for each timer, so work put off until callbacks return can run between two
            // timers and cancel one further down the list.
            detail::CallbackScope scope;
            fn(elapsed);
        }
    }
    ticking_ = false;
    std::vector<std::unique_ptr<Timer>> incoming;
    incoming.swap(incoming_);
    // Each kept the start time it was given when asked for, so the wait here adds no delay: asked
    // for at clock 2.0 with 0.5 s, it is due at 2.5.
    for (auto& t : incoming) {
        if (t->alive) {
            push(std::move(t));
        } else {
            t->held = false;
            --dead_;
        }
    }
    compact();
    // The fired and the dead go last: their callbacks' captures may touch
    // the scheduler as they are destroyed.
}

// map_ also holds the timers a running tick() has yet to fire, so marking them dead makes that
// tick skip them. The owners move to locals and the count is reset before callbacks are destroyed,
// so a destructor that calls in finds an empty scheduler. The clock runs on.
void Scheduler::clear() {
    for (auto& [key, t] : map_) {
        if (t->node != nullptr) t->node->timer_count_ = 0;
        t->alive = false;
        t->node = nullptr;
    }
    map_.clear();
    by_node_.clear();
    std::vector<Entry> heap;
    heap.swap(heap_);
    std::vector<std::unique_ptr<Timer>> incoming;
    incoming.swap(incoming_);
    dead_ = 0;
}

// ---- ActionManager --------------------------------------------------------

ActionManager::ActionManager() = default;
ActionManager::~ActionManager() = default;

// The node owns the action; the returned pointer serves as the handle for remove(). The frame is
// stored so that an action added in frame 12 is passed over by the tick for frame 12 and first
// steps in 13.
Action* ActionManager::add(Node* node, std::unique_ptr<Action> action, std::uint64_t frame) {
    if (node == nullptr || !action) return nullptr;
    Action* raw = action.get();
    node->actions_.push_back(Node::RunningAction{std::move(action), frame});
    if (node->action_slot_ == 0) {
        nodes_.push_back(node);
        node->action_slot_ = nodes_.size();
    }
    return raw;
}

// While tick() walks this node's actions by index, erasing would shift them, so the clean-up is
// left to the tick.
void ActionManager::compact_node(Node* node) {
    if (node->actions_locked_) return;
    auto& v = node->actions_;
    v.erase(std::remove_if(v.begin(), v.end(), [](const Node::RunningAction& r) { return !r.action; }),
            v.end());
    if (v.empty()) unregister(node);
}

// During a tick only a null is left behind, because moving another node into the gap could make
// the loop miss it.
void ActionManager::unregister(Node* node) {
    if (node->action_slot_ == 0) return;
    const std::size_t i = node->action_slot_ - 1;
    node->action_slot_ = 0;
    if (i >= nodes_.size() || nodes_[i] != node) return;
    nodes_[i] = nullptr;
    if (!ticking_) {
        // Cheap removal outside the tick: swap the last one in.
        Node* last = nodes_.back();
        nodes_[i] = last;
        nodes_.pop_back();
        if (last != nullptr && i < nodes_.size()) last->action_slot_ = i + 1;
        while (!nodes_.empty() && nodes_.back() == nullptr) nodes_.pop_back();
    }
}

void ActionManager::remove(Node* node, Action* action) {
    if (node == nullptr || action == nullptr) return;
    for (auto& r : node->actions_) {
        if (r.action.get() == action) {
            // The call may come from inside this action's own step(), so the object is parked in
            // dead_ until flush_dead().
            r.action->target_ = nullptr;
            dead_.push_back(std::move(r.action));
            break;
        }
    }
    compact_node(node);
}

void ActionManager::remove_all(Node* node) {
    if (node == nullptr) return;
    for (auto& r : node->actions_) {
        if (r.action) {
            r.action->target_ = nullptr;
            dead_.push_back(std::move(r.action));
        }
    }
    if (!node->actions_locked_) {
        node->actions_.clear();
        unregister(node);
    }
}

// Empties the list even while tick() has it locked. Unregistering changes the node's place in
// nodes_, which tick() checks after each step before it touches the node again.
void ActionManager::forget(Node* node) {
    remove_all(node);
    node->actions_.clear();
    node->actions_locked_ = false;
    unregister(node);
}

std::size_t ActionManager::count(const Node* node) const {
    std::size_t n = 0;
    for (const auto& r : node->actions_)
        if (r.action && !r.action->is_done()) ++n;
    return n;
}

void ActionManager::tick(float dt, std::uint64_t frame) {
    if (ticking_) return;
    ticking_ = true;
    {
        detail::CallbackScope scope;
        // The length is fixed beforehand, so nodes added by a step wait for a later tick. The same
        // goes for each node's actions, which are read by index each time because an addition may
        // reallocate the vector.
        const std::size_t n = nodes_.size();
        for (std::size_t i = 0; i < n && i < nodes_.size(); ++i) {
            Node* node = nodes_[i];
            if (node == nullptr) continue;
            node->actions_locked_ = true;
            const std::size_t m = node->actions_.size();
            for (std::size_t j = 0; j < m; ++j) {
                Action* a = node->actions_[j].action.get();
                if (a == nullptr || node->actions_[j].frame == frame) continue;
                a->step(dt);
                // The node itself went away under its action: nothing more to do.
                if (i >= nodes_.size() || nodes_[i] != node) break;
                // The step may have stopped it (then it is already in dead_).
                if (j < node->actions_.size() && node->actions_[j].action.get() == a && a->is_done()) {
                    dead_.push_back(std::move(node->actions_[j].action));
                }
            }
            if (i >= nodes_.size() || nodes_[i] != node) continue;
            node->actions_locked_ = false;
            auto& v = node->actions_;
            v.erase(std::remove_if(v.begin(), v.end(),
                                   [](const Node::RunningAction& r) { return !r.action; }),
                    v.end());
            if (v.empty()) unregister(node);
        }
        ticking_ = false;
        // Drop the holes left by nodes that stopped running actions.
        std::size_t w = 0;
        // Renumbers the slots while the scope is still open, so work that runs as it closes finds
        // the list in order.
        for (std::size_t r = 0; r < nodes_.size(); ++r) {
            if (nodes_[r] != nullptr) {
                nodes_[w] = nodes_[r];
                nodes_[w]->action_slot_ = w + 1;
                ++w;
            }
        }
        nodes_.resize(w);
    }
}

// Destroying an action may stop others and refill dead_, hence the swap into a local and the loop.
void ActionManager::flush_dead() {
    while (!dead_.empty()) {
        std::vector<std::unique_ptr<Action>> dead;
        dead.swap(dead_);
        dead.clear();
    }
}

void ActionManager::clear() {
    for (Node* n : nodes_) {
        if (n == nullptr) continue;
        for (auto& r : n->actions_)
            if (r.action) dead_.push_back(std::move(r.action));
        if (!n->actions_locked_) n->actions_.clear();
        n->action_slot_ = 0;
    }
    nodes_.clear();
}

// ---- UpdateList -----------------------------------------------------------

void UpdateList::add(Node* node) {
    if (node == nullptr || node->update_slot_ != 0) return;
    nodes_.push_back(node);
    node->update_slot_ = nodes_.size();
}

void UpdateList::remove(Node* node) {
    if (node == nullptr || node->update_slot_ == 0) return;
    const std::size_t i = node->update_slot_ - 1;
    node->update_slot_ = 0;
    // Nulled first, so a removal during tick() shifts no index and a node not reached yet is
    // skipped.
    if (i < nodes_.size() && nodes_[i] == node) nodes_[i] = nullptr;
    if (!ticking_) {
        // Keep the order (updates run in registration order).
        nodes_.erase(std::remove(nodes_.begin(), nodes_.end(), nullptr), nodes_.end());
        for (std::size_t k = 0; k < nodes_.size(); ++k) nodes_[k]->update_slot_ = k + 1;
    }
}

void UpdateList::tick(float dt) {
    if (ticking_) return;
    ticking_ = true;
    {
        detail::CallbackScope scope;
        // Nodes added by an update land beyond n and get their first update on the next tick.
        const std::size_t n = nodes_.size();
        for (std::size_t i = 0; i < n && i < nodes_.size(); ++i) {
            Node* node = nodes_[i];
            if (node != nullptr) node->update(dt);
        }
        ticking_ = false;
        nodes_.erase(std::remove(nodes_.begin(), nodes_.end(), nullptr), nodes_.end());
        for (std::size_t k = 0; k < nodes_.size(); ++k) nodes_[k]->update_slot_ = k + 1;
    }
}

void UpdateList::clear() {
    // Without the reset to 0, a later add() would take these nodes for listed and ignore them.
    for (Node* n : nodes_)
        if (n != nullptr) n->update_slot_ = 0;
    nodes_.clear();
}

}  // namespace engine
