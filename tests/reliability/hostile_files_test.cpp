// Files the fuzzers found or that stand for what they found, kept as tests.

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Texture.h"
#include "engine/TextureCache.h"
#include "tests/support/EngineHarness.h"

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

}  // namespace
