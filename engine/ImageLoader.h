#pragma once
// Decodes image files, on the calling thread or ahead on one worker thread
// (or, in a build without threads, ahead in slices of the main thread's
// frames), within a budget on the decoded bytes in flight.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/Texture.h"

namespace engine {

class ImageLoader {
public:
    struct Result {
        Image image;
        bool opaque = false;
        std::string error;  // why the image is empty
    };

    /// Whether the build has threads (not so in a browser build without them).
    static bool threads_available();
    /// `threaded` false: no worker; queued images are decoded by pump().
    explicit ImageLoader(std::size_t budget_bytes, bool threaded = threads_available());
    ~ImageLoader();
    ImageLoader(const ImageLoader&) = delete;
    ImageLoader& operator=(const ImageLoader&) = delete;

    /// Decoded bytes allowed in flight. An image needing more on its own is
    /// refused; the worker waits while its next image would not fit.
    void set_budget(std::size_t bytes);
    std::size_t budget() const;
    /// Bytes reserved now: images being decoded and finished ones not taken.
    std::size_t in_flight() const;

    /// Reads and decodes `path` on this thread. It never waits for the
    /// budget (the worker does), so at most one image more is in flight.
    Result load_now(const std::string& path);

    /// Queues `path` for the worker under `name` (once per name).
    void request(const std::string& name, const std::string& path);
    /// Whether `name` is queued, being decoded or finished and not taken.
    bool has(const std::string& name) const;
    /// The result for `name`: a finished one at once, one being decoded once
    /// it is done, one still queued decoded here. Null when unknown.
    std::optional<Result> take(const std::string& name);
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
    /// Without a worker: decodes queued images here, at least one and then
    /// as many as fit in `seconds`, while the budget has room. Does nothing
    /// when a worker decodes them.
    void pump(double seconds);

private:
    struct Job {
        std::string name;
        std::string path;
    };
    void run();
    Result load(const std::string& path, bool worker);
    bool reserve(std::size_t bytes, bool worker);
    void release(std::size_t bytes);

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    const bool threaded_;
    std::size_t budget_;
    std::size_t in_flight_ = 0;
    std::deque<Job> queue_;
    std::string current_;           // name the worker decodes ("" when idle)
    std::string current_path_;
    bool current_dropped_ = false;  // cancelled or taken over while decoding
    bool current_waiting_ = false;  // the worker waits for the budget
    std::vector<std::pair<std::string, Result>> finished_;
    std::unordered_map<std::string, std::size_t> reserved_;  // bytes held by finished results
    std::size_t current_bytes_ = 0;
    bool stop_ = false;
    std::thread worker_;
};

}  // namespace engine
