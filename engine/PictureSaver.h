#pragma once
// Saves pictures as PNG files in the writable directory, off the frames:
// encoded on a worker thread at idle priority, or, where the build has no
// threads (a browser's page), on the main thread a slice a frame. Each file
// replaces the old one atomically (FileUtils::write_file_atomic). The
// director drives it once a frame; what a save reports (the trace line, the
// callback) happens there, on the main thread.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/Image.h"

namespace engine {

class PendingPixels;

namespace detail {
class WorkerThreads;
}

class PictureSaver {
public:
    static PictureSaver& instance();
    ~PictureSaver();
    PictureSaver(const PictureSaver&) = delete;
    PictureSaver& operator=(const PictureSaver&) = delete;

    /// How pictures are encoded: on a worker thread (the default where the
    /// build has threads), or on the main thread, `slice_seconds` of each
    /// frame (at least a few rows), the file written in one go once whole.
    struct Encoding {
        bool on_worker = true;
        double slice_seconds = 0.004;
    };
    void set_encoding(Encoding encoding);
    Encoding encoding() const { return encoding_; }

    /// A replayed run (a script, a recording, headless) must come out the
    /// same every time: each save is then reported a fixed game time after
    /// it was asked for (kReplayReportSeconds), waiting for its encoding
    /// only if it is not done by then. Otherwise (a player at the window) a
    /// save is reported at the first frame after it is done.
    void set_replayable(bool on) { replayable_ = on; }
    bool replayable() const { return replayable_; }
    static constexpr double kReplayReportSeconds = 0.5;

    /// Saves `picture` as `file_name` (a bare name) in the writable
    /// directory. `done(ok)` runs on the main thread when the save is
    /// reported, if the scene that asked still runs (may be null). A name
    /// that is not bare fails at once. Failures are logged as errors with
    /// the system's reason.
    void save(const std::string& file_name, Image picture, std::function<void(bool)> done = {});
    /// The same for pixels on their way back from the GPU (a render target's
    /// in the browser): the encoding starts once they are here.
    void save(const std::string& file_name, std::shared_ptr<PendingPixels> pixels,
              std::function<void(bool)> done = {});
    /// Saves neither reported nor failed yet.
    std::size_t pending() const;

    /// Once a frame (the director): slices of the main thread's encodes, and
    /// the reports of the saves that are done (or due, in a replay). A save
    /// is not looked at in the frame that asked for it.
    void frame();
    /// Finishes and reports every pending save now (tests, shutdown). A save
    /// the worker has not finished is encoded on the calling thread: at idle
    /// priority it may get no time on a busy machine.
    void finish_all();
    /// Gives the worker up to `seconds` of the calling thread's time: returns
    /// once it has nothing left to encode or the time is up (a run that never
    /// sleeps lends it what a window would sleep).
    void lend(double seconds);
    /// Leaves no worker thread running: what the worker has not written is
    /// written here, then its thread is joined (a process about to fork, so
    /// that the child is left no thread's locks). The saves are reported as
    /// usual; the next save starts a worker again.
    void stop_worker();

private:
    PictureSaver();
    struct Job;
    void queue(const std::string& file_name, std::shared_ptr<Job> job);
    /// Takes the pixels of a job that waits for them, once they are here
    /// (with `wait`, waiting for them); false while they are not.
    bool take_pixels(Job& job, bool wait);
    void run_worker();
    /// The main thread needs `job` written now: it encodes and writes it
    /// itself unless the worker is writing it already, then waits for that.
    void finish_now(Job& job);
    void step_sliced(Job& job, double seconds);
    void report(const std::vector<std::shared_ptr<Job>>& jobs);

    Encoding encoding_;
    bool replayable_ = false;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::shared_ptr<Job>> jobs_;  // in the order they were asked for
    bool stop_ = false;
    std::unique_ptr<detail::WorkerThreads> worker_;
};

}  // namespace engine
