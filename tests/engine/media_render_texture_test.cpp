// Render-to-texture: a subtree drawn off-screen, read back upright, shown as
// a sprite and saved as a PNG with alpha through a temporary file.

#include <gtest/gtest.h>
#include <sched.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <thread>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/RenderTexture.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "engine/TextureCache.h"
#include "engine/Trace.h"
#include "engine/View.h"
#include "tests/engine/media_support.h"
#include "tests/support/EngineHarness.h"

namespace fs = std::filesystem;
using engine::Color4B;

namespace {

class MediaRenderTexture : public ::testing::Test {
protected:
    testing_support::EngineHarness harness{
        {.render = true, .strict_assets = false, .use_art_pack = false}};
    engine::Layer* layer = nullptr;
    std::vector<std::string> errors;

    void SetUp() override {
        engine::log::set_sink([this](engine::LogLevel level, std::string_view line) {
            if (level == engine::LogLevel::Error) errors.emplace_back(line);
        });
        auto scene = engine::Scene::create();
        auto l = engine::Layer::create();
        layer = l.get();
        scene->add(std::move(l));
        harness.run(std::move(scene));
        // Transparent everywhere but a red square (top-left) and a half
        // transparent blue one (bottom-right).
        auto& cache = engine::TextureCache::instance();
        auto red = engine::Sprite::create_with_texture(
            cache.add_texture("red", media_test::solid(100, 100, {255, 0, 0, 255})));
        red->set_position(100, 900);
        layer->add(std::move(red));
        auto blue = engine::Sprite::create_with_texture(
            cache.add_texture("blue", media_test::solid(100, 100, {0, 0, 255, 128})));
        blue->set_position(600, 200);
        layer->add(std::move(blue));
    }
    void TearDown() override { engine::log::set_sink(nullptr); }
    std::string data_dir() const { return engine::FileUtils::instance().writable_path(); }
};

TEST_F(MediaRenderTexture, ReadsBackUprightAndMatchesTheFrame) {
    auto rt = engine::RenderTexture::create(768, 1024);
    ASSERT_NE(rt, nullptr);
    rt->render(*harness.scene());
    const engine::Image& img = rt->image();
    ASSERT_EQ(img.width, 768);
    ASSERT_EQ(img.height, 1024);
    EXPECT_EQ(media_test::at_design(img, 100, 900), (Color4B{255, 0, 0, 255}));
    EXPECT_EQ(media_test::at_design(img, 384, 512).a, 0);  // nothing drawn: transparent
    EXPECT_NEAR(media_test::at_design(img, 600, 200).a, 128, 2);
    EXPECT_GT(media_test::at_design(img, 600, 200).b, 100);

    // The frame on screen over a black background shows the same pixels.
    layer->add(engine::LayerColor::create({0, 0, 0, 255}), -1);
    rt->render(*harness.scene());
    harness.frame();
    const engine::Image frame = engine::Director::instance().view()->read_frame();
    ASSERT_EQ(frame.pixels.size(), rt->image().pixels.size());
    EXPECT_TRUE(frame.pixels == rt->image().pixels);

    // Its sprite shows the capture.
    ASSERT_NE(rt->sprite(), nullptr);
    EXPECT_EQ(rt->sprite()->texture(), rt->texture());
    EXPECT_EQ(rt->texture()->width(), 768);
    EXPECT_EQ(rt->texture()->image().pixels, rt->image().pixels);
}

TEST_F(MediaRenderTexture, SavesAPngWithAlphaOffTheMainThread) {
    std::vector<std::string>
        announced;  // on the main thread, once written (the harness drops the hook)
    engine::FileUtils::instance().set_saved_hook(
        [&](const std::string& p) { announced.push_back(p); });
    auto rt = engine::RenderTexture::create(768, 1024);
    ASSERT_NE(rt, nullptr);
    rt->render(*harness.scene());
    int calls = 0;
    bool result = false;
    rt->save_to_file("Image_Save.png", [&](bool ok) {
        ++calls;
        result = ok;
    });
    // Reported on the main thread at a later frame: frames go on (a little
    // apart, as a player's do) until the worker has written it, on a loaded
    // machine too.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (calls == 0 && std::chrono::steady_clock::now() < give_up) {
        harness.frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(calls, 1);
    EXPECT_TRUE(result);
    const engine::Image back = engine::Image::load_file(data_dir() + "Image_Save.png");
    ASSERT_EQ(back.width, 768);
    ASSERT_EQ(back.height, 1024);
    EXPECT_EQ(back.pixels, rt->image().pixels);
    EXPECT_EQ(back.pixel(384, 512).a, 0);
    // No temporary file is left beside it.
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(data_dir()))
        names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"Image_Save.png"});
    EXPECT_EQ(announced, std::vector<std::string>{data_dir() + "Image_Save.png"});
    bool traced = false;
    for (const auto& line : engine::Trace::instance().captured()) {
        if (line.find("\"type\":\"picture\"") != std::string::npos &&
            line.find("Image_Save.png") != std::string::npos &&
            line.find("\"ok\":true") != std::string::npos) {
            traced = true;
        }
    }
    EXPECT_TRUE(traced);
    EXPECT_TRUE(errors.empty());
}

// Without threads (the browser build) a save is encoded a slice a frame on the
// main thread and written whole once complete.
class MediaSlicedSaves : public MediaRenderTexture {
protected:
    std::vector<std::string> announced;
    void SetUp() override {
        MediaRenderTexture::SetUp();
        engine::RenderTexture::set_threaded_saves(false);
        engine::RenderTexture::set_slice_seconds(0.0);  // the least a frame: a few rows
        engine::FileUtils::instance().set_saved_hook(
            [this](const std::string& p) { announced.push_back(p); });
    }
    void TearDown() override {
        engine::RenderTexture::wait_for_saves();
        engine::FileUtils::instance().set_saved_hook(nullptr);
        engine::RenderTexture::set_slice_seconds(0.004);
        engine::RenderTexture::set_threaded_saves(true);
        MediaRenderTexture::TearDown();
    }
    std::vector<std::string> names() const {
        std::vector<std::string> v;
        for (const auto& e : fs::directory_iterator(data_dir()))
            v.push_back(e.path().filename().string());
        return v;
    }
};

TEST_F(MediaSlicedSaves, ThePictureIsEncodedOverFramesAndAppearsWhole) {
    auto rt = engine::RenderTexture::create(768, 1024);
    ASSERT_NE(rt, nullptr);
    rt->render(*harness.scene());
    const engine::Image taken = rt->image();
    int calls = 0;
    bool result = false;
    rt->save_to_file("Image_Save.png", [&](bool ok) {
        ++calls;
        result = ok;
    });
    layer->remove_all_children();  // what is drawn later is not in the picture
    rt->render(*harness.scene());
    int frames = 0;
    while (calls == 0 && frames < 2000) {
        // Nothing is in the folder until the whole file is written.
        if (!names().empty()) {
            ASSERT_TRUE(fs::exists(data_dir() + "Image_Save.png"));
        }
        harness.frame();
        ++frames;
    }
    ASSERT_EQ(calls, 1);
    EXPECT_TRUE(result);
    EXPECT_GT(frames, 10) << "a 1024-row picture took too few frames to be sliced";
    const engine::Image back = engine::Image::load_file(data_dir() + "Image_Save.png");
    ASSERT_EQ(back.width, 768);
    ASSERT_EQ(back.height, 1024);
    EXPECT_EQ(back.pixels, taken.pixels);
    EXPECT_EQ(names(), std::vector<std::string>{"Image_Save.png"});
    EXPECT_EQ(announced, std::vector<std::string>{data_dir() + "Image_Save.png"});
    EXPECT_TRUE(errors.empty());
}

TEST_F(MediaSlicedSaves, ASaveOutlivesItsSceneWhenThePlatformPumpsIt) {
    auto rt = engine::RenderTexture::create(64, 512);
    ASSERT_NE(rt, nullptr);
    rt->render(*harness.scene());
    int calls = 0;
    rt->save_to_file("late.png", [&](bool) { ++calls; });
    harness.run(engine::Scene::create());  // the asking scene and its frame polls are gone
    for (int i = 0; i < 200 && announced.empty(); ++i) {
        harness.frame();
        EXPECT_FALSE(fs::exists(data_dir() + "late.png") && announced.empty());
        engine::RenderTexture::pump_saves(0.0);
    }
    EXPECT_EQ(announced, std::vector<std::string>{data_dir() + "late.png"});
    EXPECT_EQ(engine::Image::load_file(data_dir() + "late.png").pixels, rt->image().pixels);
    engine::RenderTexture::wait_for_saves();
    EXPECT_EQ(calls, 0);  // the callback died with its scene
}

TEST_F(MediaSlicedSaves, AFailedWriteIsReportedAndLeavesNothing) {
    auto rt = engine::RenderTexture::create(64, 64);
    ASSERT_NE(rt, nullptr);
    const std::string blocker = data_dir() + "not-a-folder";
    {
        std::FILE* f = std::fopen(blocker.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fclose(f);
    }
    engine::FileUtils::instance().set_writable_path(blocker + "/");
    std::vector<bool> results;
    rt->save_to_file("Image_Save.png", [&](bool ok) { results.push_back(ok); });
    for (int i = 0; i < 100 && results.empty(); ++i) harness.frame();
    EXPECT_EQ(results, std::vector<bool>{false});
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors.back().find("Image_Save.png"), std::string::npos);
    EXPECT_TRUE(announced.empty());
}

TEST_F(MediaRenderTexture, AFailedSaveIsLoggedAndReported) {
    auto rt = engine::RenderTexture::create(64, 64);
    ASSERT_NE(rt, nullptr);
    rt->render(*harness.scene());
    // The writable folder is a file: nothing can be written under it.
    const std::string blocker = data_dir() + "not-a-folder";
    {
        std::FILE* f = std::fopen(blocker.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fclose(f);
    }
    engine::FileUtils::instance().set_writable_path(blocker + "/");
    std::vector<bool> results;
    rt->save_to_file("Image_Save.png", [&](bool ok) { results.push_back(ok); });
    engine::RenderTexture::wait_for_saves();
    ASSERT_EQ(results, std::vector<bool>{false});
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors.back().find("Image_Save.png"), std::string::npos);

    errors.clear();
    results.clear();
    rt->save_to_file("../escape.png", [&](bool ok) { results.push_back(ok); });
    EXPECT_EQ(results, std::vector<bool>{false});
    EXPECT_EQ(errors.size(), 1u);
}

// The photo goes through the same atomic write as the settings: every step,
// the folder's sync after the rename included.
TEST_F(MediaRenderTexture, ASaveTakesEveryStepOfTheAtomicWrite) {
    auto rt = engine::RenderTexture::create(32, 32);
    ASSERT_NE(rt, nullptr);
    std::vector<int> steps;
    std::mutex steps_mutex;
    engine::FileUtils::set_write_fault_hook([&](engine::WriteStep s, const std::string& path) {
        std::lock_guard<std::mutex> lock(steps_mutex);
        if (path == data_dir() + "Image_Save.png") steps.push_back(int(s));
        return false;
    });
    rt->save_to_file("Image_Save.png");
    engine::RenderTexture::wait_for_saves();
    engine::FileUtils::set_write_fault_hook(nullptr);
    std::vector<int> all;
    for (int s = 0; s < int(engine::WriteStep::Count); ++s) all.push_back(s);
    EXPECT_EQ(steps, all);
}

// A child process saves a new picture over an old one and dies at one step
// of the write; whatever the step, the folder then holds the old picture or
// the new one, whole, and start-up's clean-up leaves nothing beside it.
TEST_F(MediaRenderTexture, ASaveCutShortAtAnyStepLeavesTheOldOrTheNewPicture) {
    // Written on this thread, as the browser build writes them: what is on
    // disk is the atomic write's doing either way, and the process forks
    // with no thread of its own that a busy machine keeps waiting.
    engine::RenderTexture::set_threaded_saves(false);
    auto rt = engine::RenderTexture::create(48, 64);
    ASSERT_NE(rt, nullptr);
    const std::string picture = data_dir() + "Image_Save.png";
    for (int step = 0; step <= int(engine::WriteStep::Count); ++step) {
        SCOPED_TRACE("killed before step " + std::to_string(step));
        for (const auto& e : fs::directory_iterator(data_dir())) fs::remove_all(e.path());
        rt->render(*harness.scene());  // nothing there yet: transparent
        rt->save_to_file("Image_Save.png");
        engine::RenderTexture::wait_for_saves();
        const std::vector<std::uint8_t> old_pixels = rt->image().pixels;
        ASSERT_EQ(engine::Image::load_file(picture).pixels, old_pixels);

        ASSERT_TRUE(testing_support::write_cut_short_at(step, [&] {
            layer->add(engine::LayerColor::create({10, 200, 30, 255}), -1);
            rt->render(*harness.scene());
            rt->save_to_file("Image_Save.png");
            engine::RenderTexture::wait_for_saves();
        }));

        engine::FileUtils::remove_stale_temp_files(data_dir());
        const engine::Image now = engine::Image::load_file(picture);
        ASSERT_EQ(now.width, 48);
        ASSERT_EQ(now.height, 64);
        const bool is_new = now.pixel(10, 10) == Color4B{10, 200, 30, 255};
        if (!is_new) {
            EXPECT_EQ(now.pixels, old_pixels);
        }
        // Up to the rename the old picture stands; from then on the new one.
        EXPECT_EQ(is_new, step > int(engine::WriteStep::Rename));
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(data_dir()))
            names.push_back(e.path().filename().string());
        EXPECT_EQ(names, std::vector<std::string>{"Image_Save.png"});
    }
    engine::RenderTexture::set_threaded_saves(true);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// A replayed run reports each save a fixed game time after it was asked
// for: never sooner, however fast the disk, and then whatever it takes. A
// player at the window never waits for it.
TEST_F(MediaRenderTexture, ReplaysReportASaveAtAFixedGameTimeHoweverFastTheDisk) {
    auto rt = engine::RenderTexture::create(32, 32);
    ASSERT_NE(rt, nullptr);
    const double delay = 0.1;
    const auto due_frames = std::lround(delay / engine::Director::instance().animation_interval());
    struct Case {
        bool replay;
        bool slow_disk;
    };
    for (const Case c : {Case{true, true}, Case{true, false}, Case{false, true}}) {
        SCOPED_TRACE(std::string(c.replay ? "replay" : "window") +
                     (c.slow_disk ? ", slow disk" : ", fast disk"));
        engine::FileUtils::set_write_fault_hook(
            [slow = c.slow_disk](engine::WriteStep s, const std::string&) {
                if (slow && s == engine::WriteStep::WriteFirstHalf)
                    std::this_thread::sleep_for(std::chrono::milliseconds(150));
                return false;
            });
        fs::remove(data_dir() + "Image_Save.png");
        engine::RenderTexture::set_saves_reported_after(c.replay ? delay : -1.0);
        std::vector<bool> results;
        engine::Trace::instance().clear_captured();
        rt->save_to_file("Image_Save.png", [&](bool ok) { results.push_back(ok); });
        if (!c.slow_disk) {
            // Written already: a replay still keeps it for its time.
            while (!fs::exists(data_dir() + "Image_Save.png"))
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        for (long frame = 1; frame < due_frames; ++frame) {
            harness.frame();
            if (c.replay) {
                ASSERT_TRUE(results.empty()) << "frame " << frame;
            }
        }
        harness.frame();
        if (c.replay) {
            EXPECT_EQ(results, std::vector<bool>{true});
            ASSERT_EQ(engine::Trace::instance().captured().size(), 1u);
            EXPECT_NE(engine::Trace::instance().captured()[0].find("\"type\":\"picture\""),
                      std::string::npos);
        } else {
            EXPECT_TRUE(results.empty());  // still on the slow disk
        }
        engine::RenderTexture::wait_for_saves();
        EXPECT_EQ(results, std::vector<bool>{true});
    }
    engine::RenderTexture::set_saves_reported_after(-1.0);
    engine::FileUtils::set_write_fault_hook(nullptr);
}

#if defined(__linux__)
std::size_t threads_of_this_process() {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& task : fs::directory_iterator("/proc/self/task")) ++n;
    return n;
}

// Save threads run at idle priority: on a busy core they get next to no time.
// The main thread never waits on one then; it writes the picture itself, and
// the thread, let go, writes nothing; it is joined all the same, once it has
// seen it, so that a process can be left with no thread of its saves.
TEST_F(MediaRenderTexture, AStarvedSaveIsFinishedByTheMainThread) {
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
    auto rt = engine::RenderTexture::create(768, 1024);  // tens of ms of encoding
    ASSERT_NE(rt, nullptr);
    rt->render(*harness.scene());
    bool saved = false;
    rt->save_to_file("Image_Save.png", [&](bool ok) { saved = ok; });
    engine::RenderTexture::wait_for_saves();
    spin = false;
    busy.join();
    ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
    EXPECT_TRUE(saved);
    EXPECT_EQ(engine::Image::load_file(data_dir() + "Image_Save.png").pixels, rt->image().pixels);
    engine::RenderTexture::join_save_threads();  // the let-go thread has had its last look
    EXPECT_EQ(threads_of_this_process(), threads_before);
    engine::FileUtils::set_write_fault_hook(nullptr);
    std::lock_guard<std::mutex> lock(m);
    EXPECT_EQ(writers, std::vector<std::thread::id>{std::this_thread::get_id()});
}
#endif

TEST_F(MediaRenderTexture, ACallbackDiesWithTheSceneThatAsked) {
    auto rt = engine::RenderTexture::create(32, 32);
    ASSERT_NE(rt, nullptr);
    int calls = 0;
    rt->save_to_file("late.png", [&](bool) { ++calls; });
    harness.run(engine::Scene::create());  // the asking scene is gone
    engine::RenderTexture::wait_for_saves();
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(fs::exists(data_dir() + "late.png"));  // the file is still written
}

TEST(MediaAssets, NamesOutsideTheArtFolderAreRefused) {
    testing_support::EngineHarness harness(
        {.render = false, .strict_assets = false, .use_art_pack = false});
    const std::string dir =
        (fs::temp_directory_path() / ("lumetta-assets-" + std::to_string(::getpid()))).string();
    fs::create_directories(dir + "/art");
    ASSERT_TRUE(media_test::solid(4, 4, {1, 2, 3, 255}).save_png(dir + "/secret.png"));
    ASSERT_TRUE(media_test::solid(4, 4, {1, 2, 3, 255}).save_png(dir + "/art/ok.png"));
    engine::FileUtils::instance().set_asset_dirs({dir + "/art"});
    std::vector<std::string> errors;
    engine::log::set_sink([&](engine::LogLevel level, std::string_view line) {
        if (level == engine::LogLevel::Error) errors.emplace_back(line);
    });
    EXPECT_NE(engine::Sprite::create_or_null("ok.png"), nullptr);
    for (const std::string& name :
         {std::string("../secret.png"), dir + "/secret.png", std::string("sub/../../secret.png"),
          std::string(""), std::string("ok.png\0x", 8)}) {
        SCOPED_TRACE(name);
        errors.clear();
        EXPECT_EQ(engine::Sprite::create_or_null(name), nullptr);
        EXPECT_EQ(engine::TextureCache::instance().add_image(name), nullptr);
        auto shown = engine::Sprite::create(name);  // the game goes on with a placeholder
        ASSERT_NE(shown, nullptr);
        ASSERT_NE(shown->texture(), nullptr);
        EXPECT_TRUE(shown->texture()->is_placeholder());
        EXPECT_LE(errors.size(), 1u);  // logged once per name
    }
    engine::log::set_sink(nullptr);
    fs::remove_all(dir);
}

}  // namespace
