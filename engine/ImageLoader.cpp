/*
 * Decodes image files on worker threads or on the calling thread while limiting the decoded bytes
 * in flight. A queued job moves into a worker's slot, or is decoded by pump() when there are no
 * workers, and ends in the finished list, where its bytes stay charged until a take or a cancel.
 * One mutex guards the queue, slots, finished list and counters, and one condition variable wakes
 * workers and waiting callers alike. Files are read and decoded with the mutex released; functions
 * ending in _locked expect the caller to hold it.
 */
#include "engine/ImageLoader.h"

#include <SDL.h>
#include <SDL_image.h>

#if defined(__linux__)
#include <sched.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/detail/WorkerThreads.h"

namespace engine {

namespace {

// One decimal in binary units: 1572864 bytes give "1.5 MiB".
std::string mib(std::size_t bytes) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f MiB", double(bytes) / (1024.0 * 1024.0));
    return text;
}

}  // namespace

int ImageLoader::usable_cores() {
#if defined(__linux__)
    // The cores this process may run on (taskset, cgroups), not the machine's.
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(CPU_COUNT(&set), 1);
#endif
    // hardware_concurrency() may return 0 when the count is unknown, hence the floor of one.
    return int(std::max(std::thread::hardware_concurrency(), 1u));
}

int ImageLoader::default_workers() {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    return 0;  // the browser's page thread is the only one
#else
    // Four cores give 3 workers and two give 1; a single core still gets 1, and sixteen stop at 3.
    return std::clamp(usable_cores() - 1, 1, 3);
#endif
}

// A negative worker count is taken as 0. There is one slot per worker and the vector is not
// resized later, so a worker's index and Slot pointer stay valid. No thread starts before the
// first request().
ImageLoader::ImageLoader(std::size_t budget_bytes, int workers)
    : workers_wanted_(std::max(workers, 0)),
      budget_(budget_bytes),
      slots_(static_cast<std::size_t>(std::max(workers, 0))),
      workers_(std::make_unique<detail::WorkerThreads>()) {}

// Workers use the mutex, slots and lists, so they are joined before those members go. stop_ is set
// under the mutex so that a worker between testing its condition and falling asleep cannot miss
// the notify.
ImageLoader::~ImageLoader() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
        queue_.clear();
    }
    changed_.notify_all();
    workers_->join();
}

void ImageLoader::set_budget(std::size_t bytes) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        budget_ = bytes;
    }
    changed_.notify_all();
}

std::size_t ImageLoader::budget() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return budget_;
}

std::size_t ImageLoader::in_flight() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return in_flight_;
}

// Charges the bytes as in flight. With a slot (a worker) it blocks until they fit, and returns
// false with nothing charged when the loader stops or the job is dropped. Without a slot it
// charges at once, whatever the budget.
bool ImageLoader::reserve(std::size_t bytes, Slot* slot) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (slot != nullptr) {
        slot->waiting = true;
        slot->need = bytes;
        // A worker that becomes stuck can make the loader idle, so threads in wait_idle() or
        // lend() must test again.
        changed_.notify_all();
        changed_.wait(lock, [&] { return stop_ || slot->dropped || fits_locked(bytes); });
        slot->waiting = false;
        if (stop_ || slot->dropped) return false;
        // Kept so that run() can give the bytes back or pass the charge on to the finished result.
        slot->bytes = bytes;
    }
    in_flight_ += bytes;
    return true;
}

void ImageLoader::release(std::size_t bytes) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Clamped because the counter is unsigned: going below zero would wrap to a huge value and
        // block later reservations.
        in_flight_ -= std::min(bytes, in_flight_);
    }
    changed_.notify_all();
}

// Call without the mutex held: budget(), reserve() and release() lock it themselves. A failure
// comes back as an empty image with `error` set.
ImageLoader::Result ImageLoader::load(const std::string& path, Slot* slot, const Admit& admit) {
    Result r;
    std::string bytes, why;
    if (!FileUtils::read_file(path, bytes, FileKind::Image, &why)) {
        r.error = "could not be read: " + why;
        return r;
    }
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    int w = 0, h = 0;
    if (!Image::read_size(data, bytes.size(), w, h)) {
        r.error = "could not be decoded";
        return r;
    }
    // What the pixels will take is known from the header, before any of it
    // is allocated: a picture bigger than the whole budget is never decoded.
    const std::size_t need = std::size_t(w) * std::size_t(h) * 4;
    r.bytes = need;
    const std::size_t limit = budget();
    // 4096 x 4096 pixels need 67108864 bytes (64.0 MiB), so a 48 MiB budget turns them down.
    // `refused` stays false here, as waiting for other images to go would not help.
    if (need > limit) {
        r.error = "refused: " + std::to_string(w) + " x " + std::to_string(h) + " pixels need " +
                  mib(need) + " decoded, over the " + mib(limit) + " limit";
        return r;
    }
    if (admit && !admit(need)) {
        r.error = "refused: its " + mib(need) + " decoded do not fit in the image budget";
        r.refused = true;
        return r;
    }
    if (!reserve(need, slot)) {
        r.error = "dropped";
        return r;
    }
    r.image = Image::decode(data, bytes.size());
    if (r.image.empty())
        r.error = "could not be decoded";
    else
        r.opaque = r.image.fully_opaque();
    // A direct caller gets the pixels now, so they stop counting as in flight. A worker's bytes
    // stay charged until run() settles them, even after a failed decode.
    if (slot == nullptr) release(need);
    return r;
}

ImageLoader::Result ImageLoader::load_now(const std::string& path, const Admit& admit) {
    return load(path, nullptr, admit);
}

// A worker moves its job from queue to slot and from slot to finished list within one locked
// section each, so the name is not lost between them.
bool ImageLoader::known_locked(const std::string& name) const {
    return std::any_of(slots_.begin(), slots_.end(),
                       [&](const Slot& s) { return s.name == name; }) ||
           std::any_of(queue_.begin(), queue_.end(),
                       [&](const Job& j) { return j.name == name; }) ||
           std::any_of(finished_.begin(), finished_.end(),
                       [&](const auto& f) { return f.first == name; });
}

ImageLoader::Slot* ImageLoader::slot_of_locked(const std::string& name) {
    for (Slot& s : slots_) {
        if (!s.name.empty() && s.name == name) return &s;
    }
    return nullptr;
}

// An image may exceed the budget if nothing else is in flight; otherwise one admitted before the
// budget shrank would wait forever. The room has no such exception: with a budget of 100, room for
// 60 and 40 in flight, 30 more must wait although 70 is within budget.
bool ImageLoader::fits_locked(std::size_t bytes) const {
    return (in_flight_ == 0 || in_flight_ + bytes <= budget_) && in_flight_ + bytes <= room_;
}

void ImageLoader::set_room(std::size_t bytes) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        room_ = bytes;
    }
    changed_.notify_all();
}

// A slot still marked as waiting whose bytes fit again is about to wake, so it counts as decoding.
bool ImageLoader::stuck_locked(const Slot& slot) const {
    // Waiting for room that only the main thread can make (a take, or the
    // images held letting go of some): not about to wake up.
    return slot.waiting && !fits_locked(slot.need);
}

bool ImageLoader::idle_locked() const {
    // Nothing moves any more: no worker decodes or is about to (one stuck
    // for room waits for a take), and no free worker is left for the queue.
    const bool decoding = std::any_of(slots_.begin(), slots_.end(), [&](const Slot& s) {
        return !s.name.empty() && !stuck_locked(s);
    });
    const bool free =
        std::any_of(slots_.begin(), slots_.end(), [](const Slot& s) { return s.name.empty(); });
    // A non-empty queue does not prevent idleness when every worker is stuck; with one worker
    // free, it does.
    return stop_ || (!decoding && (queue_.empty() || !free));
}

void ImageLoader::request(const std::string& name, const std::string& path) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (stop_ || known_locked(name)) return;
        queue_.push_back({name, path});
        if (!workers_->started() && workers_wanted_ > 0) {
            // The decoders start here, before a second thread could race to
            // start them.
            IMG_Init(IMG_INIT_JPG | IMG_INIT_PNG | IMG_INIT_TIF | IMG_INIT_WEBP);
            // New workers block on the mutex held here until the job is queued and the lock
            // released.
            workers_->start(slots_.size(), [this](std::size_t i) { run(i); });
        }
    }
    changed_.notify_all();
}

bool ImageLoader::has(const std::string& name) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return known_locked(name);
}

std::optional<ImageLoader::Result> ImageLoader::take(const std::string& name, const Admit& admit) {
    std::unique_lock<std::mutex> lock(mutex_);
    auto done = std::find_if(finished_.begin(), finished_.end(),
                             [&](const auto& f) { return f.first == name; });
    // A finished result is handed out without asking `admit`. Its bytes leave both counters: with
    // room 60 and 40 in flight, taking 30 leaves 30 and 10, so the gap of 20 is unchanged and only
    // the budget gains space.
    if (done != finished_.end()) {
        Result r = std::move(done->second);
        finished_.erase(done);
        const std::size_t held = reserved_[name];
        reserved_.erase(name);
        in_flight_ -= std::min(held, in_flight_);
        room_ -= std::min(held, room_);  // held by the taker now
        lock.unlock();
        changed_.notify_all();
        return r;
    }
    std::string path;
    if (Slot* slot = slot_of_locked(name)) {
        // Not waited for: the worker may wait for room that only the main
        // thread can make, and at idle priority it may get no time at all on
        // a busy machine. Decoded here instead; the worker's copy goes.
        slot->dropped = true;
        path = slot->path;
    } else {
        auto queued = std::find_if(queue_.begin(), queue_.end(),
                                   [&](const Job& j) { return j.name == name; });
        if (queued == queue_.end()) return std::nullopt;
        path = queued->path;
        queue_.erase(queued);
    }
    // load() locks the mutex itself, so it must be released first.
    lock.unlock();
    changed_.notify_all();
    log::debug("image \"%s\" asked for ahead, decoded on the spot all the same", name.c_str());
    return load(path, nullptr, admit);
}

std::vector<std::pair<std::string, ImageLoader::Result>> ImageLoader::take_finished() {
    std::vector<std::pair<std::string, Result>> out;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (finished_.empty()) return out;
        // Swapping empties the list in one step and keeps the order in which results finished.
        out.swap(finished_);
        for (const auto& [name, bytes] : reserved_) {
            in_flight_ -= std::min(bytes, in_flight_);
            room_ -= std::min(bytes, room_);  // held by the taker now
        }
        reserved_.clear();
    }
    changed_.notify_all();
    return out;
}

void ImageLoader::cancel(const std::string& name) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queue_.erase(std::remove_if(queue_.begin(), queue_.end(),
                                    [&](const Job& j) { return j.name == name; }),
                     queue_.end());
        auto done = std::find_if(finished_.begin(), finished_.end(),
                                 [&](const auto& f) { return f.first == name; });
        if (done != finished_.end()) {
            finished_.erase(done);
            // Unlike in a take, room_ stays as it is, since nobody holds these pixels now.
            in_flight_ -= std::min(reserved_[name], in_flight_);
            reserved_.erase(name);
        }
        if (Slot* slot = slot_of_locked(name)) slot->dropped = true;
    }
    changed_.notify_all();
}

void ImageLoader::cancel_all() {
    std::unique_lock<std::mutex> lock(mutex_);
    queue_.clear();
    finished_.clear();
    for (const auto& [name, bytes] : reserved_) in_flight_ -= std::min(bytes, in_flight_);
    reserved_.clear();
    for (Slot& s : slots_) {
        if (!s.name.empty()) s.dropped = true;
    }
    changed_.notify_all();
    // Dropped jobs still occupy their slots until run() clears them, so this returns only once
    // every worker has let go.
    changed_.wait(lock, [&] {
        return std::all_of(slots_.begin(), slots_.end(),
                           [](const Slot& s) { return s.name.empty(); });
    });
}

void ImageLoader::pump(double seconds) {
    if (workers_wanted_ > 0) return;
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // `first` guarantees one attempt even when `seconds` is 0; the clock is read only between
    // images, so a long decode can overrun the time.
    for (bool first = true; first || std::chrono::steady_clock::now() < end; first = false) {
        Job job;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Tested before the next image's size is known, so one image may overshoot: with a
            // budget of 100 and 90 in flight, a 30 still decodes and the total of 120 stops the
            // next.
            if (queue_.empty() || in_flight_ >= budget_) return;
            job = std::move(queue_.front());
            queue_.pop_front();
        }
        // With no worker to wait for room, an image that does not fit ends as a finished result
        // marked refused.
        Result r = load(job.path, nullptr, [this](std::size_t need) {
            std::lock_guard<std::mutex> lock(mutex_);
            return in_flight_ + need <= room_;
        });
        std::lock_guard<std::mutex> lock(mutex_);
        const std::size_t bytes = r.image.byte_size();
        // load() has already released its own charge; the pixels are charged again while they sit
        // in the finished list.
        in_flight_ += bytes;
        reserved_[job.name] = bytes;
        finished_.emplace_back(job.name, std::move(r));
    }
}

void ImageLoader::wait_idle() {
    if (workers_wanted_ == 0) {
        pump(1e9);
        return;
    }
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return idle_locked(); });
}

bool ImageLoader::busy() const {
    std::lock_guard<std::mutex> lock(mutex_);
    // The same test as in pump(), so true means that pump() would start a job.
    if (workers_wanted_ == 0) return !queue_.empty() && in_flight_ < budget_;
    return !idle_locked();
}

void ImageLoader::lend(double seconds) {
    // Written this way round so that NaN returns as well.
    if (!(seconds > 0.0)) return;
    if (workers_wanted_ == 0) {
        if (busy()) pump(seconds);
        return;
    }
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return idle_locked(); });
}

void ImageLoader::run(std::size_t index) {
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            changed_.wait(lock, [&] { return stop_ || !queue_.empty(); });
            // Stopping wins over jobs still queued.
            if (stop_) break;
            job = std::move(queue_.front());
            queue_.pop_front();
            Slot& slot = slots_[index];
            slot.name = job.name;
            slot.path = job.path;
            slot.dropped = false;
            slot.bytes = 0;
        }
        // No `admit` is passed: a worker waits for room inside reserve() instead.
        Result r = load(job.path, &slots_[index]);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            Slot& slot = slots_[index];
            // The drop may have come during the decode; the result is then discarded and its
            // charge returned.
            if (slot.dropped || stop_) {
                in_flight_ -= std::min(slot.bytes, in_flight_);
            } else {
                finished_.emplace_back(job.name, std::move(r));
                reserved_[job.name] = slot.bytes;
            }
            // An empty name marks the worker as free, which cancel_all() waits for.
            slot = Slot{};
        }
        changed_.notify_all();
    }
}

}  // namespace engine
