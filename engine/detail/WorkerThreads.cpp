#include "engine/detail/WorkerThreads.h"

#include <SDL.h>

#include <chrono>

#include "engine/detail/IdlePriority.h"

namespace engine::detail {

namespace {
using Clock = std::chrono::steady_clock;
// Set on the workers' own threads: the one place yield_point acts.
thread_local bool t_worker = false;
thread_local Clock::time_point t_next_yield;
}  // namespace

WorkerThreads::~WorkerThreads() { join(); }

void WorkerThreads::start(std::size_t count, const std::function<void(std::size_t)>& loop) {
    if (!threads_.empty()) return;
    threads_.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        threads_.emplace_back([loop, i] {
            run_this_thread_at_idle_priority();
            t_worker = true;
            loop(i);
            // SDL keeps its error text in per-thread storage that only its
            // own threads free on exit.
            SDL_TLSCleanup();
        });
        run_at_idle_priority(threads_.back());  // and itself, first thing
    }
}

void WorkerThreads::join() {
    for (std::thread& t : threads_) {
        if (t.joinable()) t.join();
    }
    threads_.clear();
}

void WorkerThreads::yield_point() {
    if (!t_worker) return;
    const Clock::time_point now = Clock::now();
    if (now < t_next_yield) return;
    std::this_thread::yield();
    t_next_yield = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                      std::chrono::duration<double>(kYieldSeconds));
}

}  // namespace engine::detail
