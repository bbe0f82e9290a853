#include "engine/detail/WorkerThreads.h"

#include <SDL.h>

#include "engine/detail/IdlePriority.h"

namespace engine::detail {

WorkerThreads::~WorkerThreads() { join(); }

void WorkerThreads::start(std::size_t count, const std::function<void(std::size_t)>& loop) {
    if (!threads_.empty()) return;
    threads_.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        threads_.emplace_back([loop, i] {
            run_this_thread_at_idle_priority();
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

void WorkerThreads::yield_point() { std::this_thread::yield(); }

}  // namespace engine::detail
