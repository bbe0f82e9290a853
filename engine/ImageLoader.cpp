#include "engine/ImageLoader.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "engine/FileUtils.h"

namespace engine {

namespace {

std::string mib(std::size_t bytes) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f MiB", double(bytes) / (1024.0 * 1024.0));
    return text;
}

}  // namespace

bool ImageLoader::threads_available() {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    return false;  // the browser's page thread is the only one
#else
    return true;
#endif
}

ImageLoader::ImageLoader(std::size_t budget_bytes, bool threaded) : threaded_(threaded), budget_(budget_bytes) {}

ImageLoader::~ImageLoader() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
        queue_.clear();
    }
    changed_.notify_all();
    if (worker_.joinable()) worker_.join();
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

bool ImageLoader::reserve(std::size_t bytes, bool worker) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (worker) {
        current_waiting_ = true;
        changed_.notify_all();
        changed_.wait(lock, [&] {
            return stop_ || current_dropped_ || in_flight_ == 0 || in_flight_ + bytes <= budget_;
        });
        current_waiting_ = false;
        if (stop_ || current_dropped_) return false;
        current_bytes_ = bytes;
    }
    in_flight_ += bytes;
    return true;
}

void ImageLoader::release(std::size_t bytes) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        in_flight_ -= std::min(bytes, in_flight_);
    }
    changed_.notify_all();
}

ImageLoader::Result ImageLoader::load(const std::string& path, bool worker) {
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
    const std::size_t limit = budget();
    if (need > limit) {
        r.error = "refused: " + std::to_string(w) + " x " + std::to_string(h) + " pixels need " + mib(need) +
                  " decoded, over the " + mib(limit) + " limit";
        return r;
    }
    if (!reserve(need, worker)) {
        r.error = "dropped";
        return r;
    }
    r.image = Image::decode(data, bytes.size());
    if (r.image.empty()) r.error = "could not be decoded";
    else r.opaque = r.image.fully_opaque();
    if (!worker) release(need);
    return r;
}

ImageLoader::Result ImageLoader::load_now(const std::string& path) { return load(path, false); }

void ImageLoader::request(const std::string& name, const std::string& path) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (stop_) return;
        const bool known = current_ == name ||
                           std::any_of(queue_.begin(), queue_.end(), [&](const Job& j) { return j.name == name; }) ||
                           std::any_of(finished_.begin(), finished_.end(), [&](const auto& f) { return f.first == name; });
        if (known) return;
        queue_.push_back({name, path});
        if (threaded_ && !worker_.joinable()) {
            // The decoders start here, before a second thread could race to
            // start them.
            IMG_Init(IMG_INIT_JPG | IMG_INIT_PNG | IMG_INIT_TIF | IMG_INIT_WEBP);
            worker_ = std::thread([this] { run(); });
        }
    }
    changed_.notify_all();
}

bool ImageLoader::has(const std::string& name) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return current_ == name ||
           std::any_of(queue_.begin(), queue_.end(), [&](const Job& j) { return j.name == name; }) ||
           std::any_of(finished_.begin(), finished_.end(), [&](const auto& f) { return f.first == name; });
}

std::optional<ImageLoader::Result> ImageLoader::take(const std::string& name) {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        auto done = std::find_if(finished_.begin(), finished_.end(), [&](const auto& f) { return f.first == name; });
        if (done != finished_.end()) {
            Result r = std::move(done->second);
            finished_.erase(done);
            const std::size_t held = reserved_[name];
            reserved_.erase(name);
            in_flight_ -= std::min(held, in_flight_);
            lock.unlock();
            changed_.notify_all();
            return r;
        }
        std::string path;
        if (current_ == name) {
            if (!current_waiting_) {
                changed_.wait(lock);
                continue;
            }
            // The worker waits for room that only the main thread can make:
            // decode it here instead.
            current_dropped_ = true;
            path = current_path_;
        } else {
            auto queued = std::find_if(queue_.begin(), queue_.end(), [&](const Job& j) { return j.name == name; });
            if (queued == queue_.end()) return std::nullopt;
            path = queued->path;
            queue_.erase(queued);
        }
        lock.unlock();
        changed_.notify_all();
        return load(path, false);
    }
}

std::vector<std::pair<std::string, ImageLoader::Result>> ImageLoader::take_finished() {
    std::vector<std::pair<std::string, Result>> out;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (finished_.empty()) return out;
        out.swap(finished_);
        for (const auto& [name, bytes] : reserved_) in_flight_ -= std::min(bytes, in_flight_);
        reserved_.clear();
    }
    changed_.notify_all();
    return out;
}

void ImageLoader::cancel(const std::string& name) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queue_.erase(std::remove_if(queue_.begin(), queue_.end(), [&](const Job& j) { return j.name == name; }),
                     queue_.end());
        auto done = std::find_if(finished_.begin(), finished_.end(), [&](const auto& f) { return f.first == name; });
        if (done != finished_.end()) {
            finished_.erase(done);
            in_flight_ -= std::min(reserved_[name], in_flight_);
            reserved_.erase(name);
        }
        if (current_ == name) current_dropped_ = true;
    }
    changed_.notify_all();
}

void ImageLoader::cancel_all() {
    std::unique_lock<std::mutex> lock(mutex_);
    queue_.clear();
    finished_.clear();
    for (const auto& [name, bytes] : reserved_) in_flight_ -= std::min(bytes, in_flight_);
    reserved_.clear();
    if (!current_.empty()) current_dropped_ = true;
    changed_.notify_all();
    changed_.wait(lock, [&] { return current_.empty(); });
}

void ImageLoader::pump(double seconds) {
    if (threaded_) return;
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (bool first = true; first || std::chrono::steady_clock::now() < end; first = false) {
        Job job;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (queue_.empty() || in_flight_ >= budget_) return;
            job = std::move(queue_.front());
            queue_.pop_front();
        }
        Result r = load(job.path, false);
        std::lock_guard<std::mutex> lock(mutex_);
        const std::size_t bytes = r.image.byte_size();
        in_flight_ += bytes;
        reserved_[job.name] = bytes;
        finished_.emplace_back(job.name, std::move(r));
    }
}

void ImageLoader::wait_idle() {
    if (!threaded_) {
        pump(1e9);
        return;
    }
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return stop_ || current_waiting_ || (queue_.empty() && current_.empty()); });
}

void ImageLoader::run() {
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            changed_.wait(lock, [&] { return stop_ || !queue_.empty(); });
            if (stop_) break;
            job = std::move(queue_.front());
            queue_.pop_front();
            current_ = job.name;
            current_path_ = job.path;
            current_dropped_ = false;
            current_bytes_ = 0;
        }
        Result r = load(job.path, true);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (current_dropped_ || stop_) {
                in_flight_ -= std::min(current_bytes_, in_flight_);
            } else {
                finished_.emplace_back(job.name, std::move(r));
                reserved_[job.name] = current_bytes_;
            }
            current_.clear();
            current_path_.clear();
            current_bytes_ = 0;
            current_dropped_ = false;
        }
        changed_.notify_all();
    }
    // SDL keeps its error text in per-thread storage that only its own
    // threads free on exit.
    SDL_TLSCleanup();
}

}  // namespace engine
