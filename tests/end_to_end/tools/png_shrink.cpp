// lumetta-png-shrink IN.png OUT.png FACTOR: a smaller copy of a screenshot
// for the README, each output pixel the mean of a FACTOR x FACTOR block.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/Texture.h"

// Loads an image, averages each block separately for the four channels and saves the result. A
// wrong argument count exits with 2; a failed load, an unusable factor or a failed write exits
// with 1. The factor must divide both sides exactly, so that no block reads past the edge of the
// input.
int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s IN.png OUT.png FACTOR\n", argv[0]);
        return 2;
    }
    const int k = std::atoi(argv[3]);
    const engine::Image in = engine::Image::load_file(argv[1]);
    // atoi gives 0 for text that is not a number, so k < 1 has to be tested before the remainders,
    // which would otherwise divide by zero.
    if (in.empty() || k < 1 || in.width % k != 0 || in.height % k != 0) {
        std::fprintf(stderr, "%s: cannot shrink %s by %s\n", argv[0], argv[1], argv[3]);
        return 1;
    }
    engine::Image out;
    out.width = in.width / k;
    out.height = in.height / k;
    out.pixels.assign(std::size_t(out.width) * std::size_t(out.height) * 4, 0);
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            for (int c = 0; c < 4; ++c) {
                int sum = 0;
                for (int dy = 0; dy < k; ++dy)
                    for (int dx = 0; dx < k; ++dx)
                        sum += in.pixels[(std::size_t(y * k + dy) * std::size_t(in.width) +
                                          std::size_t(x * k + dx)) *
                                             4 +
                                         std::size_t(c)];
                // Adding half the divisor rounds to nearest: with k = 2 a sum of 10 gives (10 + 2)
                // / 4 = 3, where plain division gives 2.
                out.pixels[(std::size_t(y) * std::size_t(out.width) + std::size_t(x)) * 4 +
                           std::size_t(c)] = static_cast<std::uint8_t>((sum + k * k / 2) / (k * k));
            }
        }
    }
    if (!out.save_png(argv[2])) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[2]);
        return 1;
    }
    return 0;
}
