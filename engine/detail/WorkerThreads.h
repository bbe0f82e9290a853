#pragma once
// Engine internals: the threads a background service (decoding ahead,
// saving pictures) does its work on. They run at idle priority, in the time
// the game's own threads leave them, and step aside at the yield points
// their work offers; they start when their service first has work and are
// joined when it stops them, never detached, so that a process about to
// fork can be left with none. Not for game code.

#include <cstddef>
#include <functional>
#include <thread>
#include <vector>

namespace engine::detail {

class WorkerThreads {
public:
    WorkerThreads() = default;
    /// Joins what still runs: the owner has told the loops to return.
    ~WorkerThreads();
    WorkerThreads(const WorkerThreads&) = delete;
    WorkerThreads& operator=(const WorkerThreads&) = delete;

    /// Starts `count` threads, each running `loop(index)` at idle priority
    /// until it returns; nothing when they run already.
    void start(std::size_t count, const std::function<void(std::size_t)>& loop);
    bool started() const { return !threads_.empty(); }
    /// Waits until every loop has returned (the owner told them to) and
    /// forgets the threads; start() makes new ones.
    void join();

    /// A worker's point to step aside (nothing on any other thread): a game
    /// thread waiting for this core takes it now, not at the scheduler's next
    /// tick (on one core an idle thread that got the core keeps it for a
    /// whole tick, 4 ms, otherwise). Work offers one every few tenths of a
    /// millisecond; it yields at most every kYieldSeconds.
    static void yield_point();
    static constexpr double kYieldSeconds = 50e-6;

private:
    std::vector<std::thread> threads_;
};

}  // namespace engine::detail
