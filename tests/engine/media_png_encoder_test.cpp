// The one PNG encoder: whatever the slices (a browser's save, a few rows a
// frame) the file is the one a whole encode gives (a screenshot's, a
// thread's save), and it decodes to the very pixels it was given, alpha
// included.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/Image.h"
#include "engine/PngEncoder.h"

namespace {

// Smooth gradients, hard edges and noise, with every alpha, so that each of
// the five row filters wins somewhere.
engine::Image pattern(int width, int height) {
    engine::Image img;
    img.width = width;
    img.height = height;
    img.pixels.resize(std::size_t(width) * std::size_t(height) * 4);
    std::uint32_t noise = 12345;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            noise = noise * 1664525u + 1013904223u;
            std::uint8_t* p =
                &img.pixels[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4];
            p[0] = std::uint8_t(x * 255 / (width > 1 ? width - 1 : 1));
            p[1] = std::uint8_t((x / 7 + y / 5) % 2 != 0 ? 250 : 3);
            p[2] = std::uint8_t(y < height / 2 ? noise >> 24 : y);
            p[3] = std::uint8_t((x + y * 3) % 256);
        }
    }
    return img;
}

TEST(MediaPngEncoder, AnySlicingGivesTheSameFileAndItDecodesExactly) {
    struct Case {
        int width, height, rows_per_step;
    };
    const Case cases[] = {{1, 1, 1},     {3, 2, 1},      {17, 9, 4},
                          {256, 64, 64}, {768, 1024, 8}, {768, 1024, 5000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " by " << c.rows_per_step);
        const engine::Image img = pattern(c.width, c.height);
        engine::PngEncoder sliced(img);
        int steps = 0;
        while (!sliced.encode_rows(c.rows_per_step)) ++steps;
        ASSERT_FALSE(sliced.failed());
        EXPECT_EQ(steps, (c.height + c.rows_per_step - 1) / c.rows_per_step - 1);
        std::string whole;
        ASSERT_TRUE(img.encode_png(whole));
        EXPECT_TRUE(std::string(sliced.bytes().begin(), sliced.bytes().end()) == whole);
        const engine::Image back =
            engine::Image::decode(sliced.bytes().data(), sliced.bytes().size());
        ASSERT_EQ(back.width, c.width);
        ASSERT_EQ(back.height, c.height);
        EXPECT_TRUE(back.pixels == img.pixels);
    }
}

TEST(MediaPngEncoder, ASolidPictureIsSmallAndAnEmptyOneFails) {
    engine::Image flat;
    flat.width = 768;
    flat.height = 1024;
    flat.pixels.assign(std::size_t(768) * 1024 * 4, 200);
    engine::PngEncoder enc(flat);
    ASSERT_TRUE(enc.finish());
    EXPECT_LT(enc.bytes().size(), 20000u);  // filtered and deflated, not stored

    engine::Image short_rows = flat;
    short_rows.pixels.resize(100);
    for (const engine::Image& bad : {engine::Image{}, short_rows}) {
        engine::PngEncoder e(bad);
        EXPECT_TRUE(e.done());
        EXPECT_TRUE(e.failed());
        EXPECT_TRUE(e.bytes().empty());
        std::string file;
        EXPECT_FALSE(bad.encode_png(file));
    }
}

}  // namespace
