#pragma once
// Encodes an RGBA image as a PNG a few rows at a time, so that an encode can
// be spread over frames where no thread can take it.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Texture.h"

namespace engine {

class PngEncoder {
public:
    /// Starts encoding `image` (8-bit RGBA, with alpha) at zlib `level` 0..9.
    explicit PngEncoder(Image image, int level = 6);
    ~PngEncoder();
    PngEncoder(const PngEncoder&) = delete;
    PngEncoder& operator=(const PngEncoder&) = delete;

    /// Filters and compresses up to `rows` more rows (at least one); true once
    /// the whole file is in bytes() or the encode has failed.
    bool encode_rows(int rows);
    /// Encodes whatever is left.
    bool finish() { return encode_rows(height()); }
    bool done() const { return done_; }
    /// An empty or short image, or zlib refused: no PNG.
    bool failed() const { return failed_; }
    int rows_done() const { return next_row_; }
    int height() const { return image_.height; }
    /// The PNG file, complete once done() and not failed().
    const std::vector<std::uint8_t>& bytes() const { return out_; }

private:
    void filter_row(int y);
    bool deflate_step(const std::uint8_t* data, std::size_t size, bool last);
    void put_chunk(const char type[4], const std::uint8_t* data, std::size_t size);

    struct Stream;
    Image image_;
    std::unique_ptr<Stream> zs_;
    std::vector<std::uint8_t> out_;    // the file so far
    std::vector<std::uint8_t> idat_;   // compressed pixels not yet in a chunk
    std::vector<std::uint8_t> row_;    // the chosen filter byte and filtered row
    std::vector<std::uint8_t> trial_;  // a candidate filtered row
    int next_row_ = 0;
    bool done_ = false;
    bool failed_ = false;
};

}  // namespace engine
