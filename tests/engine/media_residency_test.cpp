// Which images stay in memory: shared texture handles, release at a scene
// switch, pixels dropped once uploaded, decoding ahead on the worker, the
// budget on decoded bytes and the record of what each scene shows.

#include <gtest/gtest.h>

#if defined(__linux__)
#include <sched.h>
#endif

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/ImageLoader.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/RenderTexture.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "engine/TextureCache.h"
#include "engine/View.h"
#include "tests/engine/media_support.h"
#include "tests/support/EngineHarness.h"

namespace {

namespace fs = std::filesystem;
using engine::Color4B;
using engine::TextureCache;

// Screens told apart by their class, as the Director names them.
struct ScreenA : engine::Layer {};
struct ScreenB : engine::Layer {};
struct ScreenC : engine::Layer {};

constexpr Color4B kRed{255, 0, 0, 255};

class Residency : public ::testing::Test {
protected:
    testing_support::EngineHarness h{
        {.render = true, .strict_assets = false, .use_art_pack = false}};
    TextureCache& cache = TextureCache::instance();
    std::string dir;
    std::vector<std::string> errors;

    void SetUp() override {
        dir = (fs::temp_directory_path() / "lumetta-residency-XXXXXX").string();
        ASSERT_NE(mkdtemp(dir.data()), nullptr);
        engine::FileUtils::instance().set_asset_dirs({dir});
        ASSERT_TRUE(media_test::solid(40, 20, kRed).save_png(dir + "/a.png"));
        ASSERT_TRUE(media_test::solid(10, 30, {0, 0, 255, 128}).save_png(dir + "/b.png"));
        ASSERT_TRUE(media_test::solid(16, 16, {0, 255, 0, 255}).save_png(dir + "/c.png"));
        ASSERT_TRUE(media_test::solid(64, 64, {9, 9, 9, 255}).save_png(dir + "/d.png"));
        std::ofstream(dir + "/junk.png") << "not an image";
        engine::log::set_sink([this](engine::LogLevel l, std::string_view m) {
            if (l == engine::LogLevel::Error) errors.emplace_back(m);
        });
    }
    void TearDown() override {
        engine::log::set_sink(nullptr);
        cache.clear();
        fs::remove_all(dir);
    }

    // Runs a scene whose screen layer of class T shows `files` side by side.
    template <class T>
    void show(const std::vector<std::string>& files) {
        auto scene = engine::Scene::create();
        auto layer = std::make_unique<T>();
        float x = 100;
        for (const std::string& f : files) {
            auto s = engine::Sprite::create(f);
            s->set_position(x, 500);
            x += 100;
            layer->add(std::move(s));
        }
        scene->add(std::move(layer));
        h.run(std::move(scene));
    }
    int errors_mentioning(const std::string& s) const {
        int n = 0;
        for (const auto& e : errors) n += e.find(s) != std::string::npos;
        return n;
    }
    static Color4B pixel_at(float x, float y) {
        return media_test::at_design(engine::Director::instance().view()->read_frame(), x, y);
    }
};

TEST_F(Residency, ASwitchKeepsWhatTheNewSceneShowsAndReleasesTheRest) {
    show<ScreenA>({"a.png", "b.png"});
    std::weak_ptr<engine::Texture> a = cache.add_image("a.png");
    std::weak_ptr<engine::Texture> b = cache.add_image("b.png");
    // Asked for while the scene runs (an animation frame), shown by nothing.
    std::weak_ptr<engine::Texture> c = cache.add_image("c.png");
    ASSERT_FALSE(c.expired());

    show<ScreenB>({"b.png", "d.png"});
    h.frame();  // released images are let go of at the frames after a switch
    EXPECT_TRUE(a.expired());
    EXPECT_TRUE(c.expired());
    ASSERT_FALSE(b.expired());
    EXPECT_EQ(cache.add_image("b.png"), b.lock());  // the same texture, not decoded again
    EXPECT_EQ(cache.size(), 2u);
    ASSERT_NE(cache.scene_images("ScreenB"), nullptr);
    EXPECT_EQ(*cache.scene_images("ScreenB"), (std::vector<std::string>{"b.png", "d.png"}));
    EXPECT_EQ(*cache.scene_images("ScreenA"), (std::vector<std::string>{"a.png", "b.png"}));
}

// Freeing a whole screen's images in one frame costs it milliseconds: they
// go a few megabytes a frame, and one asked for again before it has gone
// comes back as it was, not decoded again.
TEST_F(Residency, ReleasedImagesGoAFewAtAFrameAndComeBackIfAskedForMeanwhile) {
    const std::vector<std::string> big = {"big1.png", "big2.png", "big3.png"};
    for (const std::string& f : big) {
        ASSERT_TRUE(media_test::solid(1024, 1024, kRed).save_png(dir + "/" + f));  // 4 MiB decoded
    }
    show<ScreenA>(big);
    std::vector<std::weak_ptr<engine::Texture>> held;
    for (const std::string& f : big) held.push_back(cache.add_image(f));
    show<ScreenB>({"b.png"});
    auto alive = [&] {
        std::vector<std::size_t> left;
        for (std::size_t i = 0; i < held.size(); ++i) {
            if (!held[i].expired()) left.push_back(i);
        }
        return left;
    };
    EXPECT_EQ(alive().size(), 3u);
    EXPECT_EQ(cache.retired_count(), 3u);
    h.frame();
    ASSERT_EQ(alive().size(), 2u);  // one image a frame, each over the frame's share
    const std::size_t back = alive().front();
    const std::size_t unasked = cache.unasked_decodes();
    EXPECT_EQ(cache.add_image(big[back]), held[back].lock());
    EXPECT_EQ(cache.unasked_decodes(), unasked);
    h.frame();
    h.frame();
    EXPECT_EQ(alive(), std::vector<std::size_t>{back});
    EXPECT_EQ(cache.retired_count(), 0u);
}

TEST_F(Residency, RemovingAnImageWhileASpriteShowsItIsSafe) {
    show<ScreenA>({"a.png"});
    h.frame();
    cache.remove("a.png");
    cache.clear();
    h.frame();
    EXPECT_EQ(pixel_at(100, 500), kRed);

    // A captured picture outlives its render target.
    auto rt = engine::RenderTexture::create(768, 1024);
    ASSERT_NE(rt, nullptr);
    rt->render(*h.scene());
    auto picture = engine::Sprite::create_with_texture(rt->texture());
    picture->set_anchor_point({0, 0});
    picture->set_position(0, 0);
    rt.reset();
    auto shown = h.scene()->children().front()->add(std::move(picture), 5);
    h.frame();
    EXPECT_EQ(shown->texture()->width(), 768);
    EXPECT_EQ(pixel_at(100, 500), kRed);
}

TEST_F(Residency, PixelsAreDroppedOnceUploadedAndReadBackWhenAsked) {
    show<ScreenA>({"a.png"});
    std::shared_ptr<engine::Texture> a = cache.add_image("a.png");
    ASSERT_TRUE(a->has_pixels());
    h.frame();
    EXPECT_FALSE(a->has_pixels());
    EXPECT_EQ(cache.resident_bytes(), 0u);
    EXPECT_EQ(a->size(), (engine::Size{40, 20}));

    // A capture through the view's renderer needs no pixels on our side.
    auto rt = engine::RenderTexture::create(768, 1024);
    rt->render(*h.scene());
    EXPECT_EQ(media_test::at_design(rt->image(), 100, 500), kRed);
    EXPECT_FALSE(a->has_pixels());

    // Read back from the file when something reads them, and kept from then on.
    EXPECT_EQ(a->image().pixel(0, 0), kRed);
    h.frame();
    EXPECT_TRUE(a->has_pixels());

    // Pixels that exist nowhere else stay.
    auto target = cache.add_texture("target", media_test::solid(8, 8, kRed));
    auto s = engine::Sprite::create_with_texture(target);
    h.scene()->children().front()->add(std::move(s));
    h.frame();
    EXPECT_TRUE(target->has_pixels());
}

TEST_F(Residency, OpacityIsFoundWhenThePixelsAreSet) {
    engine::Image almost = media_test::solid(4, 4, kRed);
    almost.pixels[4 * 7 + 3] = 254;
    struct Case {
        const char* what;
        engine::Image image;
        bool opaque;
    };
    const Case cases[] = {
        {"opaque", media_test::solid(4, 4, kRed), true},
        {"one pixel 254", almost, false},
        {"half transparent", media_test::solid(4, 4, {0, 0, 255, 128}), false},
        {"empty", engine::Image{}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(engine::Texture("t", c.image).opaque(), c.opaque) << c.what;
    }
    EXPECT_TRUE(cache.add_image("a.png")->opaque());
    EXPECT_FALSE(cache.add_image("b.png")->opaque());
    auto changing = cache.add_texture("changing", media_test::solid(2, 2, kRed));
    EXPECT_TRUE(changing->opaque());
    changing->set_image(media_test::solid(2, 2, {1, 2, 3, 0}));
    EXPECT_FALSE(changing->opaque());
}

TEST_F(Residency, PreloadsWaitForTheirSwitchThenBelongToTheScene) {
    // Seen once: ScreenB shows b and c.
    show<ScreenB>({"b.png", "c.png"});
    show<ScreenA>({"a.png"});
    ASSERT_EQ(cache.size(), 1u);
    const auto asked_before = cache.requested_files();

    cache.preload_scene("ScreenB");
    cache.finish_preloads();
    EXPECT_EQ(cache.size(), 3u);
    EXPECT_EQ(cache.requested_files(), asked_before);  // decoding ahead is no request

    // Another switch first (a wait the player cut short): still there.
    show<ScreenC>({"a.png"});
    EXPECT_EQ(cache.size(), 3u);
    // ScreenB itself: what it shows came from the worker, the rest goes.
    const std::size_t unasked = cache.unasked_decodes();
    show<ScreenB>({"b.png", "d.png"});
    EXPECT_EQ(cache.unasked_decodes(), unasked + 1);  // d only
    EXPECT_EQ(*cache.scene_images("ScreenB"), (std::vector<std::string>{"b.png", "d.png"}));
    EXPECT_EQ(cache.size(), 2u);

    // Asked for a switch that never comes: gone at the second switch.
    cache.preload({"a.png", "c.png"}, "ScreenC");
    cache.finish_preloads();
    show<ScreenA>({"b.png"});
    EXPECT_EQ(cache.size(), 3u);
    show<ScreenB>({"b.png"});
    EXPECT_EQ(cache.size(), 1u);

    // Asked for while the running scene shows it: kept through the switch
    // that lets go of that scene, for the one after it.
    std::weak_ptr<engine::Texture> b = cache.add_image("b.png");
    cache.preload({"b.png"}, "ScreenB");
    show<ScreenC>({"a.png"});
    ASSERT_FALSE(b.expired());
    show<ScreenB>({"b.png"});
    EXPECT_EQ(h.sprite_with_image("b.png")->texture(), b.lock());
}

// A screen's own preloads (for a tap away on it) last while it runs and, made
// during its build, count among the images it uses.
TEST_F(Residency, AScreensOwnPreloadsLastWhileItRunsAndJoinItsRecord) {
    auto scene = engine::Scene::create();
    scene->add(std::make_unique<ScreenB>());
    cache.preload_own({"c.png", "d.png"}, "ScreenB");  // while ScreenB is built
    h.run(std::move(scene));
    EXPECT_EQ(*cache.scene_images("ScreenB"), (std::vector<std::string>{"c.png", "d.png"}));
    cache.finish_preloads();
    const std::size_t unasked = cache.unasked_decodes();
    show<ScreenB>({"d.png"});  // the same screen again: still its own
    EXPECT_EQ(cache.unasked_decodes(), unasked);
    EXPECT_EQ(cache.size(), 2u);
    show<ScreenA>({"a.png"});
    EXPECT_EQ(cache.size(), 1u);  // gone with their screen

    // The next switch to ScreenB asks for them ahead.
    cache.preload_scene("ScreenB");
    cache.finish_preloads();
    EXPECT_EQ(cache.size(), 3u);
}

TEST_F(Residency, AFailedPreloadIsReportedOnlyWhenAScreenAsksForIt) {
    cache.set_strict(true);
    cache.preload({"junk.png", "gone.png", "a.png"}, "ScreenA");
    cache.finish_preloads();
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(cache.missing_files().empty());

    show<ScreenA>({"junk.png", "gone.png", "a.png"});
    EXPECT_EQ(errors_mentioning("\"junk.png\" could not be decoded"), 1);
    EXPECT_EQ(errors_mentioning("\"gone.png\" not found"), 1);
    EXPECT_EQ(cache.missing_files(), (std::vector<std::string>{"junk.png", "gone.png"}));
    cache.set_strict(false);
}

TEST_F(Residency, AnImageOverTheBudgetIsRefusedNamingTheFileAndThePlaceholderShows) {
    // A PNG header asking for 8192 x 8192 (256 MiB decoded): refused from the
    // header alone, before any pixel is allocated.
    {
        std::ofstream huge(dir + "/huge.png", std::ios::binary);
        const unsigned char head[] = {0x89, 'P', 'N',  'G', '\r', '\n', 0x1A, '\n', 0,    0,
                                      0,    13,  'I',  'H', 'D',  'R',  0,    0,    0x20, 0,
                                      0,    0,   0x20, 0,   8,    6,    0,    0,    0};
        huge.write(reinterpret_cast<const char*>(head), sizeof head);
    }
    struct Case {
        std::size_t budget;
        const char* file;
        bool refused;
    };
    const Case cases[] = {
        {32u << 20, "huge.png", true},
        {16 * 1024, "d.png", false},     // 64 x 64: exactly the budget
        {16 * 1024 - 1, "d.png", true},  // one byte short
    };
    for (const Case& c : cases) {
        cache.clear();
        errors.clear();
        cache.set_decode_budget(c.budget);
        show<ScreenA>({c.file});
        engine::Sprite* s = h.sprite_with_image(c.file);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->texture()->is_placeholder(), c.refused) << c.file << " " << c.budget;
        EXPECT_EQ(errors_mentioning(std::string("\"") + c.file + "\" refused"), c.refused ? 1 : 0)
            << c.file;
        EXPECT_EQ(errors_mentioning("limit"), c.refused ? 1 : 0) << c.file;
    }
    cache.set_decode_budget(32u << 20);
}

// What the images hold at once (pixels and uploads) stays within the image
// budget: the one drawn longest ago lets go first and comes back from its
// file when drawn again; what a screen needs beyond the budget is refused,
// and an error names the screen and the bytes.
TEST_F(Residency, HeldImagesStayWithinTheirBudgetTheLeastRecentlyDrawnGoingFirst) {
    for (const char* name : {"p.png", "q.png", "r.png"}) {
        ASSERT_TRUE(media_test::solid(64, 64, kRed).save_png(dir + "/" + name));  // 16 KiB each
    }
    cache.set_image_budget(40 * 1024);  // room for two and a half
    show<ScreenA>({"p.png", "q.png"});
    engine::Sprite* p = h.sprite_with_image("p.png");
    engine::Sprite* q = h.sprite_with_image("q.png");
    h.frame();  // both drawn
    q->set_visible(false);
    h.advance(2.0 / 60.0);  // p drawn since, q not
    EXPECT_EQ(cache.held_bytes(), 32u * 1024);

    auto made = engine::Sprite::create("r.png");
    ASSERT_FALSE(made->texture()->is_placeholder());
    made->set_position(300, 500);
    engine::Sprite* r = h.layer<ScreenA>()->add(std::move(made));
    EXPECT_FALSE(q->texture()->has_pixels());  // q made room, its upload gone too
    EXPECT_EQ(cache.held_bytes(), 32u * 1024);
    h.frame();
    EXPECT_EQ(pixel_at(100, 500), kRed);
    EXPECT_EQ(pixel_at(300, 500), kRed);

    // q shown again, p hidden a while: p makes room and q is read back.
    p->set_visible(false);
    h.advance(2.0 / 60.0);
    q->set_visible(true);
    h.frame();
    EXPECT_EQ(pixel_at(200, 500), kRed);
    EXPECT_EQ(pixel_at(100, 500), (Color4B{0, 0, 0, 255}));
    EXPECT_EQ(cache.held_bytes(), 32u * 1024);
    EXPECT_TRUE(errors.empty()) << errors.front();

    // All three at once need 48 KiB: the one that does not fit is not shown.
    p->set_visible(true);
    h.advance(2.0 / 60.0);
    EXPECT_EQ(pixel_at(200, 500), kRed);
    EXPECT_EQ(pixel_at(300, 500), kRed);
    EXPECT_EQ(pixel_at(100, 500), (Color4B{0, 0, 0, 255}));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("screen ScreenA needs 48.0 KiB"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("over the 40.0 KiB image budget"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("\"p.png\""), std::string::npos) << errors[0];
    EXPECT_LE(cache.peak_held_bytes(), 40u * 1024);
    (void)r;
}

TEST_F(Residency, TheWorkerStaysWithinTheBudgetAndNeverHoldsUpTheMainThread) {
    for (const char* name : {"p.png", "q.png", "r.png"}) {
        ASSERT_TRUE(media_test::solid(40, 40, kRed).save_png(dir + "/" + name));
    }
    // Room for two 40 x 40 images (6400 bytes each), not three.
    engine::ImageLoader loader(16000);
    for (const char* name : {"p.png", "q.png", "r.png"}) loader.request(name, dir + "/" + name);
    // The third waits for room only the main thread can make: asked for, it
    // is decoded here rather than waited for.
    std::optional<engine::ImageLoader::Result> r = loader.take("r.png");
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->image.pixel(39, 39), kRed);
    loader.wait_idle();
    EXPECT_EQ(loader.in_flight(), 12800u);
    EXPECT_EQ(loader.take_finished().size(), 2u);
    EXPECT_EQ(loader.in_flight(), 0u);
    EXPECT_FALSE(loader.take("p.png").has_value());  // taken already
}

// A build without threads (the browser's) decodes ahead in slices of the
// main thread's frames, at least one image a slice, while the budget has room.
TEST_F(Residency, WithoutAWorkerQueuedImagesAreDecodedASliceAtATime) {
    for (const char* name : {"p.png", "q.png", "r.png"}) {
        ASSERT_TRUE(media_test::solid(40, 40, kRed).save_png(dir + "/" + name));
    }
    engine::ImageLoader loader(6400, 0);  // no worker; room for one 40 x 40 image
    for (const char* name : {"p.png", "q.png", "r.png"}) loader.request(name, dir + "/" + name);
    loader.pump(0.0);
    loader.pump(1e9);  // the budget is full: nothing more
    auto first = loader.take_finished();
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].first, "p.png");
    EXPECT_EQ(first[0].second.image.pixel(0, 0), kRed);
    // Still queued when asked for: decoded there and then.
    ASSERT_TRUE(loader.take("r.png").has_value());
    loader.wait_idle();
    auto rest = loader.take_finished();
    ASSERT_EQ(rest.size(), 1u);
    EXPECT_EQ(rest[0].first, "q.png");
    EXPECT_EQ(loader.in_flight(), 0u);
}

// A run that never sleeps lends the decoders its time: lending returns with
// the queue done (with workers or without), and at once when nothing is left.
TEST_F(Residency, LendingTimeToTheDecodersFinishesTheQueue) {
    for (const char* name : {"p.png", "q.png", "r.png"}) {
        ASSERT_TRUE(media_test::solid(40, 40, kRed).save_png(dir + "/" + name));
    }
    for (int workers : {1, 0}) {
        engine::ImageLoader loader(1 << 20, workers);
        EXPECT_FALSE(loader.busy()) << workers;
        for (const char* name : {"p.png", "q.png", "r.png"}) loader.request(name, dir + "/" + name);
        if (workers == 0) {
            EXPECT_TRUE(loader.busy());  // a worker may be done already
        }
        loader.lend(3600.0);  // returns once idle, not after an hour
        EXPECT_FALSE(loader.busy()) << workers;
        EXPECT_EQ(loader.take_finished().size(), 3u) << workers;
        loader.lend(3600.0);  // nothing to do: back at once
    }
}

#if defined(__linux__)
// Workers decode only in the time the game leaves them (idle priority), and
// as many start as the cores this process may use allow: one on one core.
TEST_F(Residency, WorkersRunAtIdlePriorityOneForEachSpareCore) {
    cpu_set_t all;
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    const int cpu = [&] {
        for (int i = 0; i < CPU_SETSIZE; ++i) {
            if (CPU_ISSET(i, &all)) return i;
        }
        return 0;
    }();
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    const int cores_on_one = engine::ImageLoader::usable_cores();
    const int workers_on_one = engine::ImageLoader::default_workers();
    ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
    EXPECT_EQ(cores_on_one, 1);
    EXPECT_EQ(workers_on_one, 1);
    EXPECT_EQ(engine::ImageLoader::usable_cores(), CPU_COUNT(&all));

    auto idle_threads = [] {
        int n = 0;
        for (const auto& task : fs::directory_iterator("/proc/self/task")) {
            if (sched_getscheduler(std::stoi(task.path().filename().string())) == SCHED_IDLE) ++n;
        }
        return n;
    };
    const int before = idle_threads();
    ASSERT_TRUE(media_test::solid(40, 40, kRed).save_png(dir + "/p.png"));
    engine::ImageLoader loader(1 << 20, 2);
    loader.request("p.png", dir + "/p.png");  // starts the workers
    loader.wait_idle();
    EXPECT_EQ(idle_threads(), before + 2);
    EXPECT_EQ(sched_getscheduler(0), SCHED_OTHER);  // the caller keeps its own
}
#endif

TEST_F(Residency, TheArtPacksRecordSeedsScenesNotSeenYet) {
    std::ofstream(dir + "/image-use.txt") << "# what each screen shows\n"
                                             "[ScreenA]\na.png\n../escape.png\n\n"
                                             "[ScreenB]\r\nb.png\r\nc.png\r\n";
    ASSERT_NE(cache.scene_images("ScreenA"), nullptr);
    EXPECT_EQ(*cache.scene_images("ScreenA"), (std::vector<std::string>{"a.png"}));
    EXPECT_EQ(*cache.scene_images("ScreenB"), (std::vector<std::string>{"b.png", "c.png"}));
    EXPECT_EQ(cache.scene_images("ScreenC"), nullptr);
    EXPECT_EQ(cache.use_record_text(), "");  // nothing seen in this run yet

    // What the run sees wins, and is what gets written.
    show<ScreenB>({"c.png"});
    EXPECT_EQ(*cache.scene_images("ScreenB"), (std::vector<std::string>{"c.png"}));
    EXPECT_EQ(cache.use_record_text(), "[ScreenB]\nc.png\n");
}

}  // namespace
