#pragma once
// The game's one PNG encoder (over zlib): an RGBA image encoded a few rows
// at a time, so that an encode can be spread over frames where no thread
// can take it, or whole in one go. However it is sliced, the file is the
// same.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Image.h"

namespace engine {

class PngEncoder {
public:
    /// Starts encoding `image` (8-bit RGBA, with alpha) at zlib `level`
    /// 0..9. The encoder reads the image where it is: it must stay, unchanged,
    /// until the encode is done.
    explicit PngEncoder(const Image& image, int level = 6);
    PngEncoder(Image&&, int = 6) = delete;  // it would read a dead image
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
    int height() const { return height_; }
    /// The PNG file, complete once done() and not failed().
    const std::vector<std::uint8_t>& bytes() const { return out_; }

private:
    void filter_row(int y);
    bool deflate_step(const std::uint8_t* data, std::size_t size, bool last);
    void put_chunk(const char type[4], const std::uint8_t* data, std::size_t size);

    struct Stream;
    const Image* image_;  // read until done
    int height_;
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
