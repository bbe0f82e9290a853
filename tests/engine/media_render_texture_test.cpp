// Render-to-texture: a subtree drawn off-screen, read back upright, shown as
// a sprite and handed to the picture saver, which writes it as a PNG with
// alpha through a temporary file.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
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

    // Without a view's renderer to draw off-screen, a target draws through a
    // software renderer of its own, to the same pixels.
    engine::Director::instance().set_view(nullptr);
    auto own = engine::RenderTexture::create(768, 1024);
    ASSERT_NE(own, nullptr);
    own->render(*harness.scene());
    EXPECT_TRUE(own->image().pixels == frame.pixels);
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
