#include "engine/detail/Scheduler.h"

#include <algorithm>

#include "engine/detail/CallbackScope.h"
#include "engine/detail/NodeAccess.h"

namespace engine {

namespace {
// A timer fires once its accumulated time is within this of its delay, so
// that 6 s at 1/60 s fires on frame 360 and not one frame late.
constexpr double kTimerEpsilon = 1e-7;

detail::NodeBookkeeping& book(Node* node) { return detail::NodeAccess::of(*node); }
}  // namespace

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

std::size_t Scheduler::KeyHash::operator()(const KeyView& k) const noexcept {
    const std::size_t h = std::hash<std::string_view>{}(k.key);
    const std::size_t p = std::hash<const void*>{}(k.node);
    return h ^ (p + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2));
}

void Scheduler::push(std::unique_ptr<Timer> t) {
    const double due = t->start + t->delay;
    const std::uint64_t seq = t->seq;
    t->held = true;
    heap_.push_back(Entry{due, seq, std::move(t)});
    std::push_heap(heap_.begin(), heap_.end(), Later{});
}

void Scheduler::schedule(Node* node, std::string_view key, double delay, Node::TimerCallback fn) {
    if (node == nullptr) return;
    if (map_.find(KeyView{node, key}) != map_.end()) return;  // pending: changes nothing
    auto t = std::make_unique<Timer>();
    t->node = node;
    t->key = std::string(key);
    t->delay = delay > 0.0 ? delay : 0.0;
    t->start = now_;
    t->seq = next_seq_++;
    t->fn = std::move(fn);
    Timer* raw = t.get();
    map_.emplace(KeyView{node, raw->key}, raw);
    auto& mine = by_node_[node];
    raw->slot = mine.size();
    mine.push_back(raw);
    ++book(node).timer_count;
    if (ticking_) {
        t->held = true;
        incoming_.push_back(std::move(t));
    } else {
        push(std::move(t));
    }
}

bool Scheduler::is_scheduled(const Node* node, std::string_view key) const {
    return map_.find(KeyView{node, key}) != map_.end();
}

void Scheduler::kill(Timer& t) {
    if (!t.alive) return;
    t.alive = false;
    if (t.held) ++dead_;
    auto it = map_.find(KeyView{t.node, t.key});
    if (it != map_.end() && it->second == &t) map_.erase(it);
    if (auto n = by_node_.find(t.node); n != by_node_.end()) {
        auto& mine = n->second;
        if (t.slot < mine.size() && mine[t.slot] == &t) {
            mine[t.slot] = mine.back();
            mine[t.slot]->slot = t.slot;
            mine.pop_back();
        }
        if (mine.empty()) by_node_.erase(n);
    }
    if (t.node != nullptr && book(t.node).timer_count > 0) --book(t.node).timer_count;
    t.node = nullptr;
}

void Scheduler::unschedule(Node* node, std::string_view key) {
    auto it = map_.find(KeyView{node, key});
    if (it == map_.end()) return;
    kill(*it->second);
    if (!ticking_) compact();
}

void Scheduler::unschedule_node(Node* node) {
    if (node == nullptr || book(node).timer_count == 0) return;
    if (auto n = by_node_.find(node); n != by_node_.end()) {
        const std::vector<Timer*> mine = n->second;  // kill edits the list
        for (Timer* t : mine) kill(*t);
    }
    book(node).timer_count = 0;
    if (!ticking_) compact();
}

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
    std::sort(due.begin(), due.end(), [](const auto& a, const auto& b) { return a->seq < b->seq; });
    for (auto& t : due) {
        if (!t->alive) continue;  // cancelled by a callback that fired before it
        const float elapsed = static_cast<float>(now_ - t->start);
        Node::TimerCallback fn = std::move(t->fn);
        kill(*t);  // no longer pending: the callback may ask for its key again
        if (fn) {
            detail::CallbackScope scope;
            fn(elapsed);
        }
    }
    ticking_ = false;
    std::vector<std::unique_ptr<Timer>> incoming;
    incoming.swap(incoming_);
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

void Scheduler::clear() {
    for (auto& [key, t] : map_) {
        if (t->node != nullptr) book(t->node).timer_count = 0;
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

}  // namespace engine
