#pragma once
// Decodes image files, on the calling thread or ahead on a few worker threads
// (or, in a build without threads, ahead in slices of the main thread's
// frames), within a budget on the decoded bytes in flight.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/Image.h"

namespace engine {

namespace detail {
class WorkerThreads;
}

class ImageLoader {
public:
    struct Result {
        Image image;
        bool opaque = false;
        std::string error;      // why the image is empty
        bool refused = false;   // by the admission check: it may fit later
        std::size_t bytes = 0;  // decoded, as its header says
    };

    /// Cores this process may run on (its affinity where the system says).
    static int usable_cores();
    /// Worker threads a loader starts: one core left to the game, at least
    /// one and up to three; none in a build without threads (a browser's).
    /// Workers run at idle priority: they decode in the time the game's
    /// threads leave (a window's sleep between frames, other cores).
    static int default_workers();
    /// `workers` 0: queued images are decoded by pump() instead.
    explicit ImageLoader(std::size_t budget_bytes, int workers = default_workers());
    ~ImageLoader();
    ImageLoader(const ImageLoader&) = delete;
    ImageLoader& operator=(const ImageLoader&) = delete;

    /// Decoded bytes allowed in flight. An image needing more on its own is
    /// refused; a worker waits while its next image would not fit.
    void set_budget(std::size_t bytes);
    std::size_t budget() const;
    /// Bytes reserved now: images being decoded and finished ones not taken.
    std::size_t in_flight() const;
    /// Room the taker leaves for images in flight (its own budget less what
    /// it holds): a decode ahead waits while it would not fit (unlimited by
    /// default). Results taken leave it smaller by their bytes.
    void set_room(std::size_t bytes);

    /// Asked, once the header gives an image's size, whether its decoded
    /// bytes may be held as well (the texture cache's budget on what it
    /// holds); an image refused here is not decoded.
    using Admit = std::function<bool(std::size_t bytes)>;

    /// Reads and decodes `path` on this thread. It never waits for the
    /// budget (the worker does), so at most one image more is in flight.
    Result load_now(const std::string& path, const Admit& admit = {});

    /// Queues `path` for the workers under `name` (once per name); images are
    /// started in the order they were queued.
    void request(const std::string& name, const std::string& path);
    /// Whether `name` is queued, being decoded or finished and not taken.
    bool has(const std::string& name) const;
    /// The result for `name`: a finished one at once; one still queued, or
    /// being decoded by a worker (whose copy is then dropped), decoded here.
    /// Null when unknown.
    std::optional<Result> take(const std::string& name, const Admit& admit = {});
    /// Every finished result not taken yet, in the order they finished.
    std::vector<std::pair<std::string, Result>> take_finished();
    /// Drops `name` wherever it is (a decode under way is discarded).
    void cancel(const std::string& name);
    /// Drops everything and waits for the decode under way, if any.
    void cancel_all();
    /// Waits until the queue is empty and nothing is being decoded (a decode
    /// waiting for the budget counts as done: it waits for a take). Without
    /// a worker: pumps until the queue is empty or the budget is full.
    void wait_idle();
    /// Whether anything is left to decode ahead now (queued or under way,
    /// not counting a decode waiting for a take to make room).
    bool busy() const;
    /// Gives the decoders up to `seconds` of this thread's time: returns once
    /// they are idle (as wait_idle) or the time is up. Without a worker the
    /// queue is pumped here for that long instead. A run that never sleeps
    /// between frames (headless) lends them what a window would sleep.
    void lend(double seconds);
    /// Without a worker: decodes queued images here, at least one and then
    /// as many as fit in `seconds`, while the budget has room. Does nothing
    /// when a worker decodes them.
    void pump(double seconds);

private:
    struct Job {
        std::string name;
        std::string path;
    };
    // What one worker decodes now.
    struct Slot {
        std::string name;  // "" when idle
        std::string path;
        bool dropped = false;  // cancelled or taken over while decoding
        bool waiting = false;  // waits for room in the budget
        std::size_t need = 0;  // what it waits for
        std::size_t bytes = 0;
    };
    void run(std::size_t slot);
    Result load(const std::string& path, Slot* slot, const Admit& admit = {});
    bool reserve(std::size_t bytes, Slot* slot);
    void release(std::size_t bytes);
    bool known_locked(const std::string& name) const;
    Slot* slot_of_locked(const std::string& name);
    bool idle_locked() const;
    bool stuck_locked(const Slot& slot) const;
    bool fits_locked(std::size_t bytes) const;

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    const int workers_wanted_;
    std::size_t budget_;
    std::size_t in_flight_ = 0;
    std::size_t room_ = SIZE_MAX;
    std::deque<Job> queue_;
    std::vector<Slot> slots_;
    std::vector<std::pair<std::string, Result>> finished_;
    std::unordered_map<std::string, std::size_t> reserved_;  // bytes held by finished results
    bool stop_ = false;
    std::unique_ptr<detail::WorkerThreads> workers_;
};

}  // namespace engine
