#include "engine/RenderTexture.h"

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/PngEncoder.h"
#include "engine/SdlRenderer.h"
#include "engine/Sprite.h"
#include "engine/TextureCache.h"
#include "engine/Trace.h"
#include "engine/detail/IdlePriority.h"

namespace engine {

// An off-screen surface and a software renderer of the target's own, for
// when no view renderer can draw into a texture.
struct RenderTexture::Target {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* sdl = nullptr;
    std::unique_ptr<SdlRenderer> renderer;
    ~Target() {
        renderer.reset();
        if (sdl != nullptr) SDL_DestroyRenderer(sdl);
        if (surface != nullptr) SDL_FreeSurface(surface);
    }
};

namespace {

constexpr int kMaxEdge = 8192;

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
bool threaded = false;  // the browser's page thread is the only one
#else
bool threaded = true;
#endif

using Clock = std::chrono::steady_clock;
double slice = 0.004;

Clock::time_point after(double seconds) {
    return Clock::now() + std::chrono::microseconds(std::llround(std::max(seconds, 0.0) * 1e6));
}

struct SaveJob {
    std::string file;
    std::string path;
    Image image;
    std::function<void(bool)> done;
    std::uint64_t scene_id = 0;
    double due = 0.0;  // game time at which a replay reports it
    std::thread worker;
    // Who writes the file: the thread once it has encoded the picture, or
    // the main thread when it needs the save done before the thread is.
    std::atomic<int> claim{0};
    std::unique_ptr<PngEncoder> encoder;  // frame-sliced saves
    std::uint64_t stepped_frame = ~std::uint64_t{0};
    std::atomic<bool> finished{false};
    std::atomic<bool> thread_returned{false};  // joining it no longer waits
    bool ok = false;
    bool announced = false;  // the written file was reported to FileUtils
    std::string error;
};

struct SaveQueue {
    std::mutex mutex;
    std::condition_variable finished;  // a threaded save is done
    std::vector<std::shared_ptr<SaveJob>> jobs;
    // Saves the main thread took over: their threads still run until they
    // see it, and are joined once they have returned, never left detached
    // (a test forking the process must be able to wait for all of them).
    std::vector<std::shared_ptr<SaveJob>> spent;
    ~SaveQueue() {
        for (auto* list : {&jobs, &spent}) {
            for (auto& j : *list) {
                if (j->worker.joinable()) j->worker.join();
            }
        }
    }
};

SaveQueue& queue() {
    static SaveQueue q;
    return q;
}

std::atomic<unsigned> save_counter{0};
std::atomic<double> report_after{-1.0};

bool replaying() { return report_after.load(std::memory_order_relaxed) >= 0.0; }

// A replay reports a save at its due time, not sooner and not later.
bool due(const SaveJob& job) { return Director::instance().elapsed() + 1e-9 >= job.due; }

constexpr int kOpen = 0, kThreadWrites = 1, kTakenOver = 2;

// Encodes `image` as a PNG into `png`. With `claim`, stops early (false)
// once the main thread has taken the save over.
bool encode_picture(const Image& image, std::vector<std::uint8_t>& png, std::string& error,
                    const std::atomic<int>* claim) {
    PngEncoder encoder(image);
    while (!encoder.done()) {
        if (claim != nullptr && claim->load(std::memory_order_acquire) == kTakenOver) return false;
        encoder.encode_rows(32);
    }
    if (encoder.failed()) {
        error = "cannot encode a " + std::to_string(image.width) + "x" +
                std::to_string(image.height) + " PNG";
        return false;
    }
    png = encoder.bytes();
    return true;
}

bool write_picture(const SaveJob& job, const std::vector<std::uint8_t>& png, std::string& error) {
    return FileUtils::write_file_atomic(job.path, std::string(png.begin(), png.end()), &error);
}

void mark_finished(SaveJob& job) {
    {
        std::lock_guard<std::mutex> lock(queue().mutex);
        job.finished.store(true, std::memory_order_release);
    }
    queue().finished.notify_all();
}

// The save thread. It holds the job itself: once the main thread has taken
// the save over, the thread is let go and only finds that out.
void run_save(const std::shared_ptr<SaveJob>& job) {
    run_this_thread_at_idle_priority();
    std::vector<std::uint8_t> png;
    std::string error;
    const bool encoded = encode_picture(job->image, png, error, &job->claim);
    int open = kOpen;
    if (job->claim.compare_exchange_strong(open, kThreadWrites)) {
        job->ok = encoded && write_picture(*job, png, error);
        job->error = std::move(error);
        mark_finished(*job);
    }
    job->thread_returned.store(true, std::memory_order_release);
}

// The main thread needs a threaded save done now (a replay's report, a wait
// for every save): it does not wait on a thread that may get no time on a
// busy machine, it encodes and writes the picture itself, unless the thread
// is writing it already.
void take_over(const std::shared_ptr<SaveJob>& job) {
    if (job->finished.load(std::memory_order_acquire) || !job->worker.joinable()) return;
    int open = kOpen;
    if (!job->claim.compare_exchange_strong(open, kTakenOver)) return;  // joined as it reports
    std::vector<std::uint8_t> png;
    std::string error;
    job->ok = encode_picture(job->image, png, error, nullptr) && write_picture(*job, png, error);
    job->error = std::move(error);
    {
        std::lock_guard<std::mutex> lock(queue().mutex);
        queue().spent.push_back(job);
    }
    mark_finished(*job);
}

// Joins the threads of taken-over saves: with `all`, waiting for those still
// running; else only those that have returned.
void join_spent(bool all) {
    std::vector<std::shared_ptr<SaveJob>> done;
    {
        std::lock_guard<std::mutex> lock(queue().mutex);
        auto& spent = queue().spent;
        for (auto it = spent.begin(); it != spent.end();) {
            if (all || (*it)->thread_returned.load(std::memory_order_acquire)) {
                done.push_back(std::move(*it));
                it = spent.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (auto& job : done) job->worker.join();
}

// Encodes a frame-sliced save until `deadline` (at least a few rows); writes
// the file in one go once the PNG is complete.
void step_sliced(SaveJob& job, Clock::time_point deadline) {
    if (job.finished.load(std::memory_order_acquire) || !job.encoder) return;
    job.stepped_frame = Director::instance().frame_count();
    PngEncoder& enc = *job.encoder;
    do {
        enc.encode_rows(8);
    } while (!enc.done() && Clock::now() < deadline);
    if (!enc.done()) return;
    if (enc.failed()) {
        job.error = "cannot encode the PNG";
    } else {
        const auto& bytes = enc.bytes();
        if (FileUtils::write_file_atomic(job.path, std::string(bytes.begin(), bytes.end()),
                                         &job.error)) {
            job.ok = true;
            job.announced = true;
            FileUtils::instance().notify_saved(job.path);
        }
    }
    job.encoder.reset();
    job.finished.store(true, std::memory_order_release);
}

std::uint64_t running_scene_id() {
    const Node* s = Director::instance().running_scene();
    return s != nullptr ? s->id() : 0;
}

// Reports saves on the main thread: those done (in a replay: those due,
// finished here or waited for if need be); with `wait`, finishes and waits
// for all. `only_orphans`: only those whose scene no longer runs.
void process_saves(bool wait, bool only_orphans = false) {
    const bool replay = replaying();
    auto reported = [&](const SaveJob& job) {
        if (wait) return true;
        return replay ? due(job) : job.finished.load(std::memory_order_acquire);
    };
    std::vector<std::shared_ptr<SaveJob>> all;
    {
        std::lock_guard<std::mutex> lock(queue().mutex);
        all = queue().jobs;
    }
    for (auto& job : all) {
        if (reported(*job)) step_sliced(*job, Clock::time_point::max());
    }
    std::vector<std::shared_ptr<SaveJob>> ready;
    {
        std::lock_guard<std::mutex> lock(queue().mutex);
        auto& jobs = queue().jobs;
        for (auto it = jobs.begin(); it != jobs.end();) {
            const bool mine = !only_orphans || (*it)->scene_id != running_scene_id();
            if (mine && reported(**it)) {
                ready.push_back(*it);
                it = jobs.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (auto& job : ready) {
        take_over(job);
        if (job->worker.joinable() && job->claim.load(std::memory_order_acquire) != kTakenOver)
            job->worker.join();
        if (job->ok && !job->announced) FileUtils::instance().notify_saved(job->path);
        if (!job->ok)
            log::error("cannot save the picture '%s': %s", job->file.c_str(), job->error.c_str());
        Trace::instance().event("picture", {{"file", job->file}, {"ok", job->ok}});
        // The callback belongs to the scene that asked; it is dropped with it.
        if (job->done && job->scene_id == running_scene_id()) job->done(job->ok);
    }
    join_spent(false);
}

bool has_pending(const SaveJob* job) {
    std::lock_guard<std::mutex> lock(queue().mutex);
    for (auto& j : queue().jobs) {
        if (j.get() == job) return true;
    }
    return false;
}

// Polls once a frame through one-shot timers of the scene that asked (a fresh
// key each time, so that re-arming from inside the callback is never a no-op).
void poll_from(Node* scene_node, const std::shared_ptr<SaveJob>& job, const std::string& key,
               unsigned generation) {
    std::weak_ptr<SaveJob> weak = job;
    scene_node->schedule_once(
        key + ":" + std::to_string(generation), 0.0f, [scene_node, weak, key, generation](float) {
            auto j = weak.lock();
            if (!j || !has_pending(j.get())) return;
            if (j->stepped_frame != Director::instance().frame_count()) {
                step_sliced(*j, after(slice));
            }
            if (replaying() ? due(*j) : j->finished.load(std::memory_order_acquire)) {
                process_saves(false);
            } else {
                poll_from(scene_node, j, key, generation + 1);
            }
        });
}

}  // namespace

std::unique_ptr<RenderTexture> RenderTexture::create(int width, int height) {
    if (width <= 0 || height <= 0 || width > kMaxEdge || height > kMaxEdge) {
        log::error("render texture: bad size %dx%d", width, height);
        return nullptr;
    }
    return std::make_unique<RenderTexture>(width, height);
}

RenderTexture::RenderTexture(int width, int height)
    : width_(std::clamp(width, 1, kMaxEdge)), height_(std::clamp(height, 1, kMaxEdge)) {
    static std::atomic<unsigned> serial{0};
    key_ = "render-texture:" + std::to_string(serial.fetch_add(1));
    set_content_size({float(width_), float(height_)});
    Image clear;
    clear.width = width_;
    clear.height = height_;
    clear.pixels.assign(std::size_t(width_) * std::size_t(height_) * 4, 0);
    texture_ = TextureCache::instance().add_texture(key_, std::move(clear));
    {
        auto sprite = Sprite::create_with_texture(texture_);
        if (sprite) {
            sprite->set_anchor_point({0.0f, 0.0f});
            sprite->set_position(0.0f, 0.0f);
            sprite_ = add(std::move(sprite));
        }
    }
}

RenderTexture::~RenderTexture() {
    if (sprite_ != nullptr) {
        remove_all_children();
        sprite_ = nullptr;
    }
    TextureCache::instance().remove(key_);
}

namespace {

// Draws `root` into a fresh target texture of the view's renderer and reads
// it back: the textures the view already uploaded serve as they are.
bool render_through(SdlRenderer& r, Node& root, const Affine& parent, Image& out) {
    SDL_Renderer* sdl = r.sdl();
    if (sdl == nullptr || SDL_RenderTargetSupported(sdl) != SDL_TRUE) return false;
    SDL_Texture* target = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET,
                                            out.width, out.height);
    if (target == nullptr) return false;
    SDL_Texture* previous = SDL_GetRenderTarget(sdl);
    bool ok = SDL_SetRenderTarget(sdl, target) == 0;
    if (ok) {
        // The view maps its design space again when its next frame begins.
        r.set_mapping({float(out.width), float(out.height)}, out.width, out.height);
        r.begin_frame({0, 0, 0, 0});
        root.visit(r, parent);
        r.flush();
        ok = SDL_RenderReadPixels(sdl, nullptr, SDL_PIXELFORMAT_RGBA32, out.pixels.data(),
                                  out.width * 4) == 0;
        SDL_SetRenderTarget(sdl, previous);
    }
    SDL_DestroyTexture(target);
    return ok;
}

}  // namespace

void RenderTexture::render(Node& root) {
    const Affine parent =
        root.parent() != nullptr ? root.parent()->node_to_world_transform() : Affine::identity();
    // Read into a fresh picture that then becomes the texture's pixels: the
    // target holds one copy, not two.
    Image shot;
    shot.width = width_;
    shot.height = height_;
    shot.pixels.resize(std::size_t(width_) * std::size_t(height_) * 4);
    auto* view_renderer = dynamic_cast<SdlRenderer*>(Director::instance().renderer());
    bool drawn = view_renderer != nullptr && render_through(*view_renderer, root, parent, shot);
    if (!drawn) {
        if (!target_) {
            auto target = std::make_unique<Target>();
            target->surface =
                SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_RGBA32);
            if (target->surface != nullptr)
                target->sdl = SDL_CreateSoftwareRenderer(target->surface);
            if (target->sdl == nullptr) {
                log::error("render texture: cannot create a %dx%d target: %s", width_, height_,
                           SDL_GetError());
                return;
            }
            target->renderer =
                std::make_unique<SdlRenderer>(target->sdl, Size{float(width_), float(height_)});
            target_ = std::move(target);
        }
        SdlRenderer& r = *target_->renderer;
        r.set_mapping({float(width_), float(height_)}, width_, height_);
        r.begin_frame({0, 0, 0, 0});
        root.visit(r, parent);
        r.flush();
        drawn = SDL_RenderReadPixels(target_->sdl, nullptr, SDL_PIXELFORMAT_RGBA32,
                                     shot.pixels.data(), width_ * 4) == 0;
    }
    if (!drawn) {
        log::error("render texture: cannot read the pixels back: %s", SDL_GetError());
        return;
    }
    texture_->set_image(std::move(shot));
}

const Image& RenderTexture::image() const { return texture_->image(); }

void RenderTexture::save_to_file(const std::string& file_name, std::function<void(bool)> done) {
    process_saves(false);
    if (!FileUtils::is_safe_asset_name(file_name) || file_name.find('/') != std::string::npos) {
        log::error("cannot save the picture '%s': not a bare file name", file_name.c_str());
        Trace::instance().event("picture", {{"file", file_name}, {"ok", false}});
        if (done) done(false);
        return;
    }
    auto job = std::make_shared<SaveJob>();
    job->file = file_name;
    job->path = FileUtils::instance().writable_path() + file_name;
    job->done = std::move(done);
    job->scene_id = running_scene_id();
    job->due = Director::instance().elapsed() +
               std::max(report_after.load(std::memory_order_relaxed), 0.0);
    job->image = image();
    if (!threaded) {
        job->encoder = std::make_unique<PngEncoder>(job->image);
        // The frame that took the picture has done enough: encoding starts next frame.
        job->stepped_frame = Director::instance().frame_count();
    }
    {
        std::lock_guard<std::mutex> lock(queue().mutex);
        queue().jobs.push_back(job);
    }
    if (threaded) {
        job->worker = std::thread([job] { run_save(job); });
        run_at_idle_priority(job->worker);
    }
    if (Scene* scene = Director::instance().running_scene()) {
        poll_from(scene, job, "render-texture-save:" + std::to_string(save_counter.fetch_add(1)),
                  0);
    }
}

void RenderTexture::wait_for_saves() { process_saves(true); }

void RenderTexture::join_save_threads() {
    std::vector<std::shared_ptr<SaveJob>> pending;
    {
        std::lock_guard<std::mutex> lock(queue().mutex);
        pending = queue().jobs;
    }
    // A pending save's thread writes its picture and returns: the save is
    // then finished and is reported as usual.
    for (auto& job : pending) {
        if (job->worker.joinable()) job->worker.join();
    }
    join_spent(true);
}

void RenderTexture::set_saves_reported_after(double seconds) {
    report_after.store(seconds, std::memory_order_relaxed);
}

void RenderTexture::lend_to_saves(double seconds) {
    if (!(seconds > 0.0)) return;
    std::unique_lock<std::mutex> lock(queue().mutex);
    queue().finished.wait_for(lock, std::chrono::duration<double>(seconds), [] {
        for (const auto& job : queue().jobs) {
            if (job->worker.joinable() && !job->finished.load(std::memory_order_acquire))
                return false;
        }
        return true;
    });
}

void RenderTexture::set_threaded_saves(bool on) { threaded = on; }

bool RenderTexture::threaded_saves() { return threaded; }

void RenderTexture::set_slice_seconds(double seconds) { slice = seconds; }

double RenderTexture::slice_seconds() { return slice; }

void RenderTexture::pump_saves(double seconds) {
    const auto deadline = after(seconds);
    std::vector<std::shared_ptr<SaveJob>> jobs;
    {
        std::lock_guard<std::mutex> lock(queue().mutex);
        jobs = queue().jobs;
    }
    const std::uint64_t frame = Director::instance().frame_count();
    for (auto& job : jobs) {
        if (job->stepped_frame != frame) step_sliced(*job, deadline);
    }
    process_saves(false, true);
}

}  // namespace engine
