// Files the fuzzers found or that stand for what they found, kept as tests.

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "engine/TextureCache.h"
#include "start/AppDelegate.h"
#include "tests/support/EngineHarness.h"
#include "tests/support/GameHarness.h"

namespace {

std::vector<std::uint8_t> read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A PNG signature and header chunk for a w x h RGBA image (no data).
std::vector<std::uint8_t> png_header(std::uint32_t w, std::uint32_t h) {
    std::vector<std::uint8_t> d = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n',
                                   0,    0,   0,   13,  'I',  'H',  'D',  'R'};
    for (std::uint32_t v : {w, h})
        for (int s = 24; s >= 0; s -= 8) d.push_back(static_cast<std::uint8_t>(v >> s));
    d.insert(d.end(), {8, 6, 0, 0, 0, 0, 0, 0, 0});
    return d;
}

void put_chunk(std::vector<std::uint8_t>& out, const char* type,
               const std::vector<std::uint8_t>& data) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<std::uint8_t>(data.size() >> s));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    const uLong crc = crc32(0, out.data() + start, uInt(out.size() - start));
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<std::uint8_t>(crc >> s));
}

// A whole w x h PNG of one opaque colour: a few kilobytes on disk, w * h * 4
// bytes decoded.
std::vector<std::uint8_t> flat_png(std::uint32_t w, std::uint32_t h) {
    std::vector<std::uint8_t> row(std::size_t(w) * 4 + 1);  // "no filter", then the pixels
    for (std::size_t x = 0; x < w; ++x) std::memcpy(&row[1 + 4 * x], "\xc8\x78\xa0\xff", 4);
    std::vector<std::uint8_t> raw;
    raw.reserve(row.size() * h);
    for (std::uint32_t y = 0; y < h; ++y) raw.insert(raw.end(), row.begin(), row.end());
    uLongf size = compressBound(uLong(raw.size()));
    std::vector<std::uint8_t> idat(size);
    compress2(idat.data(), &size, raw.data(), uLong(raw.size()), 9);
    idat.resize(size);
    std::vector<std::uint8_t> out = png_header(w, h);
    out.resize(8);  // the signature; the chunks follow
    std::vector<std::uint8_t> ihdr;
    for (std::uint32_t v : {w, h})
        for (int s = 24; s >= 0; s -= 8) ihdr.push_back(static_cast<std::uint8_t>(v >> s));
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
    put_chunk(out, "IHDR", ihdr);
    put_chunk(out, "IDAT", idat);
    put_chunk(out, "IEND", {});
    return out;
}

class HostileImages : public ::testing::Test {
protected:
    testing_support::EngineHarness harness{testing_support::HarnessOptions{.use_art_pack = false}};
    std::string dir = std::string(LUMETTA_SOURCE_DIR) + "/fuzz/corpus/image";
    std::vector<std::string> errors;
    void SetUp() override {
        engine::FileUtils::instance().set_asset_dirs({dir});
        engine::log::set_sink([this](engine::LogLevel l, std::string_view line) {
            if (l == engine::LogLevel::Error) errors.emplace_back(line);
        });
    }
    void TearDown() override { engine::log::set_sink(nullptr); }
};

TEST_F(HostileImages, ABmpHeaderAskingForGigabytesIsRefusedWithoutDecoding) {
    // 76 bytes whose header made the decoder ask for 24 GB (found by
    // fuzz_image); only the art's own formats are decoded now.
    const auto bytes = read_bytes(dir + "/bmp-asks-for-24gb.bmp");
    ASSERT_EQ(bytes.size(), 76u);
    EXPECT_TRUE(engine::Image::decode(bytes.data(), bytes.size()).empty());
    EXPECT_EQ(engine::TextureCache::instance().add_image("bmp-asks-for-24gb.bmp"), nullptr);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("could not be decoded"), std::string::npos) << errors[0];
}

TEST_F(HostileImages, AJpegSignatureOverAnSvgBodyNeverReachesTheSvgLoader) {
    // Found by fuzz_image: asked for "JPG", SDL_image still tried every
    // format whose signature test passed, and its SVG loader leaked. Now
    // the file goes to the JPEG loader alone, which refuses it (and the leak
    // checker of the sanitizer run watches for the leak).
    const auto bytes = read_bytes(dir + "/jpeg-signature-svg-body.jpg");
    ASSERT_FALSE(bytes.empty());
    EXPECT_TRUE(engine::Image::decode(bytes.data(), bytes.size()).empty());
}

TEST_F(HostileImages, HeadersClaimingHugeSizesAreRefusedAndTheArtStillLoads) {
    for (auto [w, h] :
         {std::pair{100000u, 1u}, {1u, 100000u}, {16385u, 16u}, {10000u, 10000u}, {0u, 5u}}) {
        const auto bytes = png_header(w, h);
        EXPECT_TRUE(engine::Image::decode(bytes.data(), bytes.size()).empty()) << w << "x" << h;
    }
    const std::shared_ptr<engine::Texture> png =
        engine::TextureCache::instance().add_image("tiny.png");
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(png->width(), 4);
    EXPECT_EQ(png->height(), 3);
    EXPECT_EQ(png->image().pixel(0, 0), (engine::Color4B{255, 51, 102, 153}));
}

// A pack whose loading screen and main menu images are all 2800 x 2800
// (a few kilobytes each on disk, 30 MiB each decoded): the game holds no
// more decoded images at once than its budget, says which screens needed
// more and how much, and plays on.
TEST(HostilePack, HugeLoadingAndMenuImagesStayWithinTheImageBudget) {
    testing_support::GameHarness harness;
    engine::TextureCache& cache = engine::TextureCache::instance();
    const std::string planted =
        (std::filesystem::path(harness.data_dir()) / "planted-pack").string();
    std::filesystem::create_directories(planted);
    const std::vector<std::uint8_t> huge = flat_png(2800, 2800);
    ASSERT_LT(huge.size(), 100000u);
    std::size_t planted_files = 0;
    for (const char* screen : {"Loading_Screen", "HelloWorld"}) {
        const std::vector<std::string>* files = cache.scene_images(screen);
        ASSERT_NE(files, nullptr) << screen;
        for (const std::string& f : *files) {
            std::ofstream(planted + "/" + f, std::ios::binary)
                .write(reinterpret_cast<const char*>(huge.data()), std::streamsize(huge.size()));
            ++planted_files;
        }
    }
    ASSERT_GE(planted_files, 19u);
    // The planted images first, the rest of the real pack behind them.
    engine::FileUtils::instance().set_asset_dirs({planted, testing_support::art_pack_dir()});
    cache.clear();
    std::vector<std::string> errors;
    engine::log::set_sink([&](engine::LogLevel l, std::string_view line) {
        if (l == engine::LogLevel::Error) errors.emplace_back(line);
    });

    lumetta::AppDelegate app;
    app.did_finish_launching();
    harness.advance(10.6);
    ASSERT_EQ(harness.screen_name(), "HelloWorld");
    engine::Sprite* play = harness.sprite_with_image("Play-Button.png");
    ASSERT_NE(play, nullptr);
    const engine::Rect r = play->parent()->node_to_world_transform().apply(play->bounding_box());
    harness.tap(std::clamp(r.mid_x(), 1.0f, 767.0f), std::clamp(r.mid_y(), 1.0f, 1023.0f));
    harness.advance(0.5);
    EXPECT_EQ(harness.screen_name(), "level_screen");
    engine::log::set_sink(nullptr);

    EXPECT_LE(cache.peak_held_bytes(), cache.image_budget());
    EXPECT_GT(cache.peak_held_bytes(), cache.image_budget() / 2);  // the huge images were held
    for (const char* screen : {"Loading_Screen", "HelloWorld"}) {
        const std::string told = std::string("screen ") + screen + " needs ";
        bool found = false;
        for (const std::string& e : errors) {
            if (e.find(told) == std::string::npos) continue;
            found = true;
            EXPECT_NE(e.find(" MiB of decoded images at once, over the 96.0 MiB image budget"),
                      std::string::npos)
                << e;
        }
        EXPECT_TRUE(found) << screen;
    }
}

}  // namespace
