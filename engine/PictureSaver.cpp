/*
 * Saves pictures as PNG files without stalling the frame loop, and reports each result on the main
 * thread. save() queues a Job; its picture is then encoded either by a worker thread or on the
 * main thread in short slices, one per frame. frame() collects late pixels, runs the slices and
 * reports jobs that are due, while finish_all() forces everything through at once. The job list
 * and each job's result fields are guarded by one mutex. An atomic claim per job decides whether
 * the worker or the main thread writes the file, so they never both do.
 */
#include "engine/PictureSaver.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/PngEncoder.h"
#include "engine/Renderer.h"
#include "engine/Trace.h"
#include "engine/detail/CallbackScope.h"
#include "engine/detail/WorkerThreads.h"

namespace engine {

namespace {

using Clock = std::chrono::steady_clock;

// Who writes a worker's file: the worker once it has encoded the picture, or
// the main thread when it needs the save done before the worker is.
constexpr int kOpen = 0, kWorkerWrites = 1, kTakenOver = 2;

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool kThreads = false;  // the browser's page thread is the only one
#else
constexpr bool kThreads = true;
#endif

// Turns a time budget into a deadline. Infinity, NaN and anything from a million seconds up mean
// no deadline, which also keeps the conversion to microseconds from overflowing; a negative budget
// means now.
Clock::time_point after(double seconds) {
    if (!(seconds < 1e6)) return Clock::time_point::max();
    return Clock::now() + std::chrono::microseconds(std::llround(std::max(seconds, 0.0) * 1e6));
}

std::string encode_error(const Image& picture) {
    return "cannot encode a " + std::to_string(picture.width) + "x" +
           std::to_string(picture.height) + " PNG";
}

std::uint64_t running_scene_id() {
    const Node* s = Director::instance().running_scene();
    return s != nullptr ? s->id() : 0;
}

}  // namespace

// One save from request to report. It is held by shared pointers because the worker may still be
// encoding its picture after the main thread has taken the save over, reported it and dropped it
// from the list.
struct PictureSaver::Job {
    std::string file;  // as asked for
    std::string path;
    Image picture;  // read by the worker and the main thread, written by neither
    std::function<void(bool)> done;
    std::uint64_t scene_id = 0;
    std::uint64_t asked_frame = 0;
    double due = 0.0;                         // the game time a replay reports it at
    bool sliced = false;                      // encoded on the main thread, a slice a frame
    std::unique_ptr<PngEncoder> encoder;      // the main thread's, while sliced
    std::shared_ptr<PendingPixels> awaiting;  // the picture, not here yet (the main thread's)
    std::atomic<int> claim{kOpen};
    // Under the saver's mutex:
    bool ready = true;      // the picture is here
    bool picked = false;    // the worker took it
    bool finished = false;  // written, or failed
    bool ok = false;
    std::string error;
    bool announced = false;  // the written file was told to FileUtils (main thread)
};

PictureSaver& PictureSaver::instance() {
    static PictureSaver saver;
    return saver;
}

PictureSaver::PictureSaver() : worker_(std::make_unique<detail::WorkerThreads>()) {
    encoding_.on_worker = kThreads;
}

PictureSaver::~PictureSaver() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set under the mutex so that the worker cannot miss the wake-up between testing its
        // condition and going to sleep. The worker looks at the flag between jobs, not in the
        // middle of one.
        stop_ = true;
    }
    changed_.notify_all();
    worker_->join();
}

void PictureSaver::set_encoding(Encoding encoding) {
    if (!kThreads) encoding.on_worker = false;
    // Affects later saves only, as queue() notes the choice in each job.
    encoding_ = encoding;
}

std::size_t PictureSaver::pending() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return jobs_.size();
}

void PictureSaver::save(const std::string& file_name, Image picture,
                        std::function<void(bool)> done) {
    auto job = std::make_shared<Job>();
    job->picture = std::move(picture);
    job->done = std::move(done);
    queue(file_name, std::move(job));
}

void PictureSaver::save(const std::string& file_name, std::shared_ptr<PendingPixels> pixels,
                        std::function<void(bool)> done) {
    auto job = std::make_shared<Job>();
    job->awaiting = std::move(pixels);
    // Until the pixels arrive the worker passes this job by.
    job->ready = job->awaiting == nullptr;
    job->done = std::move(done);
    queue(file_name, std::move(job));
}

// A refused name or a missing data folder calls `done` with false right here, before save()
// returns; accepted saves hear back later through report().
void PictureSaver::queue(const std::string& file_name, std::shared_ptr<Job> job) {
    if (!FileUtils::is_safe_asset_name(file_name) || file_name.find('/') != std::string::npos) {
        log::error("cannot save the picture '%s': not a bare file name", file_name.c_str());
        Trace::instance().event("picture", {{"file", file_name}, {"ok", false}});
        if (job->done) job->done(false);
        return;
    }
    if (!FileUtils::instance().data_folder_usable()) {
        log::error("cannot save the picture '%s': no data folder to save it in", file_name.c_str());
        Trace::instance().event("picture", {{"file", file_name}, {"ok", false}});
        if (job->done) job->done(false);
        return;
    }
    Director& director = Director::instance();
    job->file = file_name;
    job->path = FileUtils::instance().writable_path() + file_name;
    job->scene_id = running_scene_id();
    job->asked_frame = director.frame_count();
    // During a replay the result is due a fixed stretch of game time after the request, however
    // fast the encoding runs.
    job->due = director.elapsed() + (replayable_ ? kReplayReportSeconds : 0.0);
    job->sliced = !encoding_.on_worker;
    if (job->sliced && job->ready) job->encoder = std::make_unique<PngEncoder>(job->picture);
    {
        // The job is complete before it enters the list, because the worker may pick it up as soon
        // as the lock is released.
        std::lock_guard<std::mutex> lock(mutex_);
        jobs_.push_back(job);
    }
    if (encoding_.on_worker) {
        worker_->start(1, [this](std::size_t) { run_worker(); });
        changed_.notify_all();
    }
}

// Returns false only while the pixels are still on their way. True can also mean that they were
// lost, in which case the job is already finished with an error.
bool PictureSaver::take_pixels(Job& job, bool wait) {
    if (!job.awaiting) return true;
    if (!job.awaiting->arrived(wait)) return false;
    Image picture = job.awaiting->pixels();
    job.awaiting.reset();
    if (picture.empty()) {
        std::lock_guard<std::mutex> lock(mutex_);
        job.error = "the graphics context was lost before the picture was read";
        job.finished = true;
        return true;
    }
    // Stored before `ready` is set under the mutex, so a worker that sees the flag also sees the
    // whole picture.
    job.picture = std::move(picture);
    if (job.sliced) job.encoder = std::make_unique<PngEncoder>(job.picture);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        job.ready = true;
    }
    changed_.notify_all();
    return true;
}

// Takes the oldest waiting job, encodes it without holding the mutex, and writes the file only if
// it wins the claim.
void PictureSaver::run_worker() {
    for (;;) {
        std::shared_ptr<Job> job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            auto next = [&]() -> std::shared_ptr<Job> {
                for (const auto& j : jobs_) {
                    if (!j->sliced && j->ready && !j->picked && !j->finished) return j;
                }
                return nullptr;
            };
            // The condition also fetches the job: once the wait ends, `job` is the one found under
            // this same lock, unless the saver is stopping.
            changed_.wait(lock, [&] { return stop_ || (job = next()) != nullptr; });
            if (stop_ || !job) return;
            job->picked = true;
        }
        PngEncoder encoder(job->picture);
        // Looking at the claim every few rows lets the worker drop a picture that the main thread
        // has taken over.
        while (!encoder.done() && job->claim.load(std::memory_order_acquire) != kTakenOver) {
            encoder.encode_rows(8);  // a fraction of a millisecond
            detail::WorkerThreads::yield_point();
        }
        int open = kOpen;
        // Only one side can move the claim away from kOpen. If the main thread did, it also sets
        // the result, so the worker goes on without touching the job.
        if (!job->claim.compare_exchange_strong(open, kWorkerWrites)) continue;  // taken over
        std::string error;
        bool ok = false;
        if (encoder.failed()) {
            error = encode_error(job->picture);
        } else {
            const auto& png = encoder.bytes();
            ok = FileUtils::write_file_atomic(job->path, std::string(png.begin(), png.end()),
                                              &error);
        }
        {
            std::lock_guard<std::mutex> lock(mutex_);
            job->ok = ok;
            job->error = std::move(error);
            job->finished = true;
        }
        changed_.notify_all();
    }
}

// Encodes until the budget is used up and writes the file once the last row is done. At least one
// batch of rows is encoded even with no budget left, so each call makes progress.
void PictureSaver::step_sliced(Job& job, double seconds) {
    if (job.finished || !job.encoder) return;
    const Clock::time_point deadline = after(seconds);
    PngEncoder& encoder = *job.encoder;
    do {
        encoder.encode_rows(8);
    } while (!encoder.done() && Clock::now() < deadline);
    if (!encoder.done()) return;
    std::string error;
    bool ok = false;
    if (encoder.failed()) {
        error = encode_error(job.picture);
    } else {
        const auto& png = encoder.bytes();
        ok = FileUtils::write_file_atomic(job.path, std::string(png.begin(), png.end()), &error);
    }
    job.encoder.reset();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        job.ok = ok;
        job.error = std::move(error);
        job.finished = true;
    }
    if (ok) {
        // Keeps report() from announcing the same file again.
        job.announced = true;
        FileUtils::instance().notify_saved(job.path);
    }
}

// Blocks until the job has a result, whichever stage it is in: waiting for pixels, sliced,
// untouched by the worker, half encoded or being written.
void PictureSaver::finish_now(Job& job) {
    take_pixels(job, true);
    if (job.sliced) {
        step_sliced(job, std::numeric_limits<double>::infinity());
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (job.finished) return;
    }
    int open = kOpen;
    if (!job.claim.compare_exchange_strong(open, kTakenOver)) {
        // The worker has the picture encoded and is writing it.
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [&] { return job.finished; });
        return;
    }
    std::string png, error;
    bool ok = false;
    // Encodes from the beginning, ignoring what the worker has done. The worker may still be
    // reading the picture for a moment, which is fine because neither side changes it.
    if (!job.picture.encode_png(png))
        error = encode_error(job.picture);
    else
        ok = FileUtils::write_file_atomic(job.path, png, &error);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        job.ok = ok;
        job.error = std::move(error);
        job.finished = true;
    }
    changed_.notify_all();
}

// Forces each job to its end, takes it off the list and only then runs its callback. The mutex is
// free by that time, so a callback can start another save without locking it twice.
void PictureSaver::report(const std::vector<std::shared_ptr<Job>>& jobs) {
    for (const auto& job : jobs) {
        finish_now(*job);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            jobs_.erase(std::remove(jobs_.begin(), jobs_.end(), job), jobs_.end());
        }
        if (job->ok && !job->announced) FileUtils::instance().notify_saved(job->path);
        if (!job->ok) {
            log::error("cannot save the picture '%s': %s", job->file.c_str(), job->error.c_str());
        }
        Trace::instance().event("picture", {{"file", job->file}, {"ok", job->ok}});
        // The callback belongs to the scene that asked; it is dropped with it.
        if (job->done && job->scene_id == running_scene_id()) {
            detail::CallbackScope scope;
            job->done(job->ok);
        }
    }
}

// Works on a copy of the list, so the mutex is not held while encoding or in callbacks. A save
// asked for in this frame is left alone until the next one.
void PictureSaver::frame() {
    std::vector<std::shared_ptr<Job>> jobs;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (jobs_.empty()) return;
        jobs = jobs_;
    }
    Director& director = Director::instance();
    const std::uint64_t now = director.frame_count();
    const Clock::time_point start = Clock::now();
    for (const auto& job : jobs) {
        // Pixels that arrive now start their encoding at the next frame.
        if (job->awaiting && job->asked_frame != now && take_pixels(*job, false))
            job->asked_frame = now;
    }
    for (const auto& job : jobs) {
        if (job->sliced && job->asked_frame != now) {
            // All sliced jobs share one budget per frame: with 4 ms allowed and 3 ms spent, the
            // next job gets 1 ms. Later jobs still get their minimum batch.
            const double spent = std::chrono::duration<double>(Clock::now() - start).count();
            step_sliced(*job, encoding_.slice_seconds - spent);
        }
    }
    std::vector<std::shared_ptr<Job>> ready;
    for (const auto& job : jobs) {
        if (job->asked_frame == now) continue;
        bool reported = false;
        if (replayable_) {
            // Game time alone decides here, and report() waits for a job that is not finished yet.
            // The small margin absorbs rounding in the summed time.
            reported = director.elapsed() + 1e-9 >= job->due;
        } else {
            std::lock_guard<std::mutex> lock(mutex_);
            reported = job->finished;
        }
        if (reported) ready.push_back(job);
    }
    report(ready);
}

// Includes saves asked for in this frame and, in a replay, ones that are not due yet.
void PictureSaver::finish_all() {
    std::vector<std::shared_ptr<Job>> jobs;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        jobs = jobs_;
    }
    report(jobs);
}

// Gives the worker up to this much of the caller's time, returning sooner once its jobs are all
// finished. The wait releases the mutex, so the worker can store its results.
void PictureSaver::lend(double seconds) {
    if (!(seconds > 0.0)) return;
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait_for(lock, std::chrono::duration<double>(seconds), [&] {
        for (const auto& job : jobs_) {
            if (!job->sliced && !job->finished) return false;
        }
        return true;
    });
}

// Ends the thread but reports nothing: the finished jobs stay listed for the next frame() or
// finish_all(). Sliced jobs are left as they are, since they do not need the worker.
void PictureSaver::stop_worker() {
    if (!worker_->started()) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Comes first so that the worker takes no new job while the main thread completes the
        // remaining ones below.
        stop_ = true;
    }
    changed_.notify_all();
    std::vector<std::shared_ptr<Job>> jobs;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        jobs = jobs_;
    }
    for (const auto& job : jobs) {
        if (!job->sliced) finish_now(*job);
    }
    worker_->join();
    std::lock_guard<std::mutex> lock(mutex_);
    // Cleared only after the join, or the worker could miss the request to stop. A worker started
    // by a later save would otherwise quit at once.
    stop_ = false;
}

}  // namespace engine
