// The picture saver: a PNG with alpha written atomically off the frames, on
// its worker or a slice a frame on the main thread, reported on the main
// thread (at a fixed game time in a replay), its callback only while the
// scene that asked runs.

#include <gtest/gtest.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <thread>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/PictureSaver.h"
#include "engine/Renderer.h"
#include "engine/Trace.h"
#include "tests/engine/media_support.h"
#include "tests/support/EngineHarness.h"

namespace fs = std::filesystem;
using engine::Color4B;
using engine::PictureSaver;

namespace {

// A picture whose rows all differ, so that a file put together wrongly
// cannot decode to it.
engine::Image picture(int width, int height, std::uint8_t seed = 0) {
    engine::Image img = media_test::solid(width, height, {0, 0, 0, 0});
    for (std::size_t i = 0; i < img.pixels.size(); ++i)
        img.pixels[i] = std::uint8_t((i / 4 * 7 + i % 4 * 61 + seed) % 251);
    return img;
}

class MediaPictureSaver : public ::testing::Test {
protected:
    testing_support::EngineHarness harness{
        {.render = false, .strict_assets = false, .use_art_pack = false}};
    PictureSaver& saver = PictureSaver::instance();
    std::vector<std::string> errors;
    std::vector<std::string> announced;  // on the main thread, once written

    void SetUp() override {
        engine::log::set_sink([this](engine::LogLevel level, std::string_view line) {
            if (level == engine::LogLevel::Error) errors.emplace_back(line);
        });
        engine::FileUtils::instance().set_saved_hook(
            [this](const std::string& p) { announced.push_back(p); });
        harness.run(engine::Scene::create());
    }
    void TearDown() override {
        saver.finish_all();
        engine::FileUtils::set_write_fault_hook(nullptr);
        saver.set_encoding({});
        saver.set_replayable(false);
        engine::log::set_sink(nullptr);
    }
    std::string data_dir() const { return engine::FileUtils::instance().writable_path(); }
    std::vector<std::string> names() const {
        std::vector<std::string> v;
        for (const auto& e : fs::directory_iterator(data_dir()))
            v.push_back(e.path().filename().string());
        return v;
    }
    // The writable folder becomes a file: nothing can be written under it.
    void block_the_folder() {
        const std::string blocker = data_dir() + "not-a-folder";
        std::FILE* f = std::fopen(blocker.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fclose(f);
        engine::FileUtils::instance().set_writable_path(blocker + "/");
    }
    bool traced(const std::string& file, bool ok) const {
        for (const auto& line : engine::Trace::instance().captured()) {
            if (line.find("\"type\":\"picture\"") != std::string::npos &&
                line.find(file) != std::string::npos &&
                line.find(ok ? "\"ok\":true" : "\"ok\":false") != std::string::npos)
                return true;
        }
        return false;
    }
};

// On the worker and a slice a frame alike: the file appears whole (never a
// part of it), decodes to the picture as it was asked for, and is reported
// and announced once, on a later frame.
TEST_F(MediaPictureSaver, APictureIsWrittenWholeOffTheFramesAndReportedOnce) {
    for (const bool on_worker : {true, false}) {
        SCOPED_TRACE(on_worker ? "on the worker" : "a slice a frame");
        for (const auto& e : fs::directory_iterator(data_dir())) fs::remove_all(e.path());
        announced.clear();
        engine::Trace::instance().clear_captured();
        saver.set_encoding({.on_worker = on_worker, .slice_seconds = 0.0});  // sliced: a few rows
        engine::Image taken = picture(768, 1024);
        const engine::Image kept = taken;
        int calls = 0;
        bool result = false;
        saver.save("Image_Save.png", std::move(taken), [&](bool ok) {
            ++calls;
            result = ok;
        });
        int frames = 0;
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (calls == 0 && std::chrono::steady_clock::now() < give_up) {
            // Sliced, nothing is in the folder until the whole file is.
            if (!on_worker && !names().empty()) {
                ASSERT_EQ(names(), std::vector<std::string>{"Image_Save.png"});
            }
            harness.frame();
            ++frames;
            if (on_worker) saver.lend(0.001);  // frames a little apart, as a player's are
        }
        ASSERT_EQ(calls, 1);
        EXPECT_TRUE(result);
        if (!on_worker) {
            EXPECT_GT(frames, 10) << "a 1024-row picture took too few frames to be sliced";
        }
        const engine::Image back = engine::Image::load_file(data_dir() + "Image_Save.png");
        ASSERT_EQ(back.width, 768);
        ASSERT_EQ(back.height, 1024);
        EXPECT_TRUE(back.pixels == kept.pixels);
        EXPECT_EQ(names(), std::vector<std::string>{"Image_Save.png"});
        EXPECT_EQ(announced, std::vector<std::string>{data_dir() + "Image_Save.png"});
        EXPECT_TRUE(traced("Image_Save.png", true));
        EXPECT_EQ(saver.pending(), 0u);
    }
    EXPECT_TRUE(errors.empty());
}

// A callback belongs to the scene that asked: a save that outlives its scene
// is still written, reported and announced, its callback dropped.
TEST_F(MediaPictureSaver, ASaveOutlivesItsSceneButNotItsCallback) {
    for (const bool on_worker : {true, false}) {
        SCOPED_TRACE(on_worker ? "on the worker" : "a slice a frame");
        announced.clear();
        saver.set_encoding({.on_worker = on_worker, .slice_seconds = 0.0});
        int calls = 0;
        const std::string file = on_worker ? "late-worker.png" : "late-sliced.png";
        saver.save(file, picture(64, 512), [&](bool) { ++calls; });
        harness.run(engine::Scene::create());  // the asking scene is gone
        for (int i = 0; i < 2000 && saver.pending() > 0; ++i) {
            harness.frame();
            saver.lend(0.001);
        }
        EXPECT_EQ(saver.pending(), 0u);
        EXPECT_EQ(announced, std::vector<std::string>{data_dir() + file});
        EXPECT_EQ(engine::Image::load_file(data_dir() + file).pixels, picture(64, 512).pixels);
        EXPECT_EQ(calls, 0);
    }
}

TEST_F(MediaPictureSaver, AFailedSaveIsLoggedReportedAndLeavesNothing) {
    const std::string folder = data_dir();
    for (const bool on_worker : {true, false}) {
        SCOPED_TRACE(on_worker ? "on the worker" : "a slice a frame");
        errors.clear();
        announced.clear();
        saver.set_encoding({.on_worker = on_worker, .slice_seconds = 0.0});
        block_the_folder();
        std::vector<bool> results;
        saver.save("Image_Save.png", picture(64, 64), [&](bool ok) { results.push_back(ok); });
        for (int i = 0; i < 2000 && results.empty(); ++i) {
            harness.frame();
            saver.lend(0.001);
        }
        EXPECT_EQ(results, std::vector<bool>{false});
        ASSERT_FALSE(errors.empty());
        EXPECT_NE(errors.back().find("Image_Save.png"), std::string::npos);
        // The data folder that cannot be made is said once, with the
        // system's reason; the save that had nowhere to go says so.
        EXPECT_NE(errors.back().find("no data folder to save it in"), std::string::npos)
            << errors.back();
        EXPECT_TRUE(traced("Image_Save.png", false));
        EXPECT_TRUE(announced.empty());
        engine::FileUtils::instance().set_writable_path(folder);
        fs::remove(folder + "not-a-folder");
    }
    // A name that is not bare fails at once, with one error.
    errors.clear();
    std::vector<bool> results;
    saver.save("../escape.png", picture(4, 4), [&](bool ok) { results.push_back(ok); });
    EXPECT_EQ(results, std::vector<bool>{false});
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(saver.pending(), 0u);
}

// Pixels on their way back from a GPU (the browser's render targets): here
// once polled a number of times, or when waited for; `lost`, never.
class SlowPixels : public engine::PendingPixels {
public:
    SlowPixels(engine::Image picture, int polls, bool lost)
        : picture_(std::move(picture)), polls_(polls), lost_(lost) {}
    bool arrived(bool wait) override {
        if (!wait && --polls_ > 0) return false;
        if (lost_) picture_ = engine::Image{};
        return true;
    }
    const engine::Image& pixels() const override { return picture_; }

private:
    engine::Image picture_;
    int polls_;
    bool lost_;
};

// A save of pixels still on their way starts once they are here, and writes
// nothing before; pixels that never come fail the save with the reason.
TEST_F(MediaPictureSaver, ASaveOfPixelsOnTheirWayStartsOnceTheyAreHere) {
    for (const bool on_worker : {true, false}) {
        SCOPED_TRACE(on_worker ? "on the worker" : "a slice a frame");
        saver.set_encoding({.on_worker = on_worker, .slice_seconds = 0.0});
        const engine::Image taken = picture(16, 16);
        std::vector<bool> results;
        saver.save("late.png", std::make_shared<SlowPixels>(taken, 10, false),
                   [&](bool ok) { results.push_back(ok); });
        for (int i = 0; i < 9; ++i) harness.frame();
        EXPECT_FALSE(fs::exists(data_dir() + "late.png"));
        EXPECT_TRUE(results.empty());
        for (int i = 0; i < 2000 && results.empty(); ++i) {
            harness.frame();
            saver.lend(0.001);
        }
        EXPECT_EQ(results, std::vector<bool>{true});
        EXPECT_EQ(engine::Image::load_file(data_dir() + "late.png").pixels, taken.pixels);
        fs::remove(data_dir() + "late.png");

        errors.clear();
        results.clear();
        saver.save("lost.png", std::make_shared<SlowPixels>(taken, 1000, true),
                   [&](bool ok) { results.push_back(ok); });
        saver.finish_all();  // waits for them: they never come
        EXPECT_EQ(results, std::vector<bool>{false});
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("lost before the picture was read"), std::string::npos)
            << errors[0];
        EXPECT_FALSE(fs::exists(data_dir() + "lost.png"));
    }
}

// The photo goes through the same atomic write as the settings: every step,
// the folder's sync after the rename included.
TEST_F(MediaPictureSaver, ASaveTakesEveryStepOfTheAtomicWrite) {
    std::vector<int> steps;
    std::mutex steps_mutex;
    engine::FileUtils::set_write_fault_hook([&](engine::WriteStep s, const std::string& path) {
        std::lock_guard<std::mutex> lock(steps_mutex);
        if (path == data_dir() + "Image_Save.png") steps.push_back(int(s));
        return false;
    });
    saver.save("Image_Save.png", picture(32, 32));
    saver.finish_all();
    engine::FileUtils::set_write_fault_hook(nullptr);
    std::vector<int> all;
    for (int s = 0; s < int(engine::WriteStep::Count); ++s) all.push_back(s);
    EXPECT_EQ(steps, all);
}

// A child process saves a new picture over an old one and dies at one step
// of the write; whatever the step, the folder then holds the old picture or
// the new one, whole, and start-up's clean-up leaves nothing beside it.
TEST_F(MediaPictureSaver, ASaveCutShortAtAnyStepLeavesTheOldOrTheNewPicture) {
    // Written on this thread, as the browser build writes them: what is on
    // disk is the atomic write's doing either way, and the process forks
    // with no worker of its own that a busy machine keeps waiting.
    saver.set_encoding({.on_worker = false});
    const std::string file = data_dir() + "Image_Save.png";
    const engine::Image old_picture = picture(48, 64, 1);
    const engine::Image new_picture = picture(48, 64, 2);
    for (int step = 0; step <= int(engine::WriteStep::Count); ++step) {
        SCOPED_TRACE("killed before step " + std::to_string(step));
        for (const auto& e : fs::directory_iterator(data_dir())) fs::remove_all(e.path());
        saver.save("Image_Save.png", old_picture);
        saver.finish_all();
        ASSERT_EQ(engine::Image::load_file(file).pixels, old_picture.pixels);

        ASSERT_TRUE(testing_support::write_cut_short_at(step, [&] {
            saver.save("Image_Save.png", new_picture);
            saver.finish_all();
        }));

        engine::FileUtils::remove_stale_temp_files(data_dir());
        const engine::Image now = engine::Image::load_file(file);
        const bool is_new = now.pixels == new_picture.pixels;
        if (!is_new) {
            EXPECT_EQ(now.pixels, old_picture.pixels);
        }
        // Up to the rename the old picture stands; from then on the new one.
        EXPECT_EQ(is_new, step > int(engine::WriteStep::Rename));
        EXPECT_EQ(names(), std::vector<std::string>{"Image_Save.png"});
    }
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// Holds whoever writes a picture at one step of the write until the test
// lets it go: a disk as slow as the test wants, however fast the machine.
class Latch {
public:
    void hold() {
        std::unique_lock<std::mutex> lock(mutex_);
        ++held_;
        opened_.wait(lock, [&] { return open_; });
    }
    void open() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            open_ = true;
        }
        opened_.notify_all();
    }
    int held() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return held_;
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable opened_;
    bool open_ = false;
    int held_ = 0;
};

// A replayed run reports each save a fixed game time after it was asked
// for: never sooner, however fast the disk, and then whatever it takes. A
// player at the window never waits for it: a save still on the disk is
// reported once it is done.
TEST_F(MediaPictureSaver, ReplaysReportASaveAtAFixedGameTimeHoweverFastTheDisk) {
    const auto due_frames = std::lround(PictureSaver::kReplayReportSeconds /
                                        engine::Director::instance().animation_interval());
    struct Case {
        bool replay;
        bool slow_disk;
    };
    for (const Case c : {Case{true, true}, Case{true, false}, Case{false, true}}) {
        SCOPED_TRACE(std::string(c.replay ? "replay" : "window") +
                     (c.slow_disk ? ", slow disk" : ", fast disk"));
        Latch disk;
        if (!c.slow_disk) disk.open();
        engine::FileUtils::set_write_fault_hook([&](engine::WriteStep s, const std::string&) {
            if (s == engine::WriteStep::WriteFirstHalf) disk.hold();
            return false;
        });
        fs::remove(data_dir() + "Image_Save.png");
        saver.set_replayable(c.replay);
        std::vector<bool> results;
        engine::Trace::instance().clear_captured();
        saver.save("Image_Save.png", picture(32, 32), [&](bool ok) { results.push_back(ok); });
        if (!c.slow_disk) {
            // Written already: a replay still keeps it for its time.
            while (!fs::exists(data_dir() + "Image_Save.png"))
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        for (long frame = 1; frame < due_frames; ++frame) {
            harness.frame();
            ASSERT_TRUE(results.empty()) << "frame " << frame;
        }
        if (c.replay) {
            // Let go before the frame that reports it, which waits for it.
            disk.open();
            harness.frame();
            EXPECT_EQ(results, std::vector<bool>{true});
            ASSERT_EQ(engine::Trace::instance().captured().size(), 1u);
            EXPECT_NE(engine::Trace::instance().captured()[0].find("\"type\":\"picture\""),
                      std::string::npos);
        } else {
            harness.frame();
            EXPECT_TRUE(results.empty());  // still held on the disk
            EXPECT_EQ(saver.pending(), 1u);
            disk.open();
            for (int i = 0; i < 100000 && results.empty(); ++i) {
                harness.frame();
                saver.lend(0.001);
            }
            EXPECT_EQ(results, std::vector<bool>{true});
        }
        saver.finish_all();
        EXPECT_EQ(results, std::vector<bool>{true});
        EXPECT_EQ(disk.held(), 1);  // one write, whoever made it
        engine::FileUtils::set_write_fault_hook(nullptr);
    }
}

#if defined(__linux__)
std::size_t threads_of_this_process() {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& task : fs::directory_iterator("/proc/self/task")) ++n;
    return n;
}

// The worker runs at idle priority: on a busy core it gets next to no time.
// The main thread never waits on it then; it writes the picture itself, and
// the worker, let go, writes nothing; stopped, it is joined, so that a
// process can be left with no thread of its saves.
TEST_F(MediaPictureSaver, AStarvedSaveIsFinishedByTheMainThread) {
    const std::size_t threads_before = threads_of_this_process();
    cpu_set_t all;
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    int cpu = 0;
    while (!CPU_ISSET(cpu, &all)) ++cpu;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);  // threads made from here on share it
    std::atomic<bool> spin{true};
    std::thread busy([&] {
        while (spin.load()) {
        }
    });
    std::mutex m;
    std::vector<std::thread::id> writers;
    engine::FileUtils::set_write_fault_hook([&](engine::WriteStep s, const std::string&) {
        if (s == engine::WriteStep::CreateTemp) {
            std::lock_guard<std::mutex> lock(m);
            writers.push_back(std::this_thread::get_id());
        }
        return false;
    });
    const engine::Image big = picture(768, 1024);  // tens of ms of encoding
    bool saved = false;
    saver.save("Image_Save.png", big, [&](bool ok) { saved = ok; });
    saver.finish_all();
    spin = false;
    busy.join();
    ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
    EXPECT_TRUE(saved);
    EXPECT_EQ(engine::Image::load_file(data_dir() + "Image_Save.png").pixels, big.pixels);
    EXPECT_GT(threads_of_this_process(), threads_before);  // the worker waits for more
    saver.stop_worker();
    EXPECT_EQ(threads_of_this_process(), threads_before);
    engine::FileUtils::set_write_fault_hook(nullptr);
    std::lock_guard<std::mutex> lock(m);
    EXPECT_EQ(writers, std::vector<std::thread::id>{std::this_thread::get_id()});
}

// Stopped for a fork, the worker leaves no save half done: what it had not
// written is written by the caller, and the saves are reported as usual.
TEST_F(MediaPictureSaver, StoppingTheWorkerFinishesItsSaves) {
    const std::size_t threads_before = threads_of_this_process();
    std::vector<bool> results;
    for (int i = 0; i < 3; ++i) {
        saver.save("p" + std::to_string(i) + ".png", picture(256, 256, std::uint8_t(i)),
                   [&](bool ok) { results.push_back(ok); });
    }
    saver.stop_worker();
    EXPECT_EQ(threads_of_this_process(), threads_before);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(engine::Image::load_file(data_dir() + "p" + std::to_string(i) + ".png").pixels,
                  picture(256, 256, std::uint8_t(i)).pixels);
    }
    EXPECT_TRUE(results.empty());  // reported at the next frame, as ever
    harness.frame();
    EXPECT_EQ(results, (std::vector<bool>{true, true, true}));
    // The next save starts a worker again.
    saver.save("again.png", picture(16, 16));
    EXPECT_GT(threads_of_this_process(), threads_before);
    saver.finish_all();
    EXPECT_TRUE(fs::exists(data_dir() + "again.png"));
}
#endif

}  // namespace
