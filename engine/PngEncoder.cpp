/*
 * Builds a PNG file in memory from an RGBA image, a few rows per call. The constructor checks the
 * image, opens the zlib stream and writes the signature and header; encode_rows then filters each
 * row, feeds it to one deflate stream kept across calls, and packs the output into IDAT chunks.
 * Rows must go in from the top down, because the stream cannot step back. A failure sets both
 * failed and done, so a caller looping until done stops either way.
 */
#include "engine/PngEncoder.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace engine {

namespace {

constexpr std::size_t kChunkLimit = 1 << 20;  // IDAT chunks of up to 1 MiB

void put_u32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(std::uint8_t(v >> 24));
    out.push_back(std::uint8_t(v >> 16));
    out.push_back(std::uint8_t(v >> 8));
    out.push_back(std::uint8_t(v));
}

// Picks whichever of left (a), up (b) and up-left (c) is nearest to a + b - c. Ties go to a, then
// b; decoders rely on that order. With a=10, b=20, c=15 the distances are 5, 5 and 0, so c is
// returned.
int paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return a;
    return pb <= pc ? b : c;
}

}  // namespace

struct PngEncoder::Stream {
    z_stream z{};
    // Set only once deflateInit has succeeded, so the destructor never ends a stream that was not
    // begun.
    bool open = false;
    ~Stream() {
        if (open) deflateEnd(&z);
    }
};

PngEncoder::PngEncoder(const Image& image, int level)
    : image_(&image), height_(image.height), zs_(std::make_unique<Stream>()) {
    const std::size_t stride = std::size_t(image.width > 0 ? image.width : 0) * 4;
    // A buffer shorter than width x height x 4 is refused here, since filter_row reads the pixels
    // without bounds checks.
    if (image.empty() || image.pixels.size() < stride * std::size_t(image.height) ||
        deflateInit(&zs_->z, level < 0 || level > 9 ? Z_DEFAULT_COMPRESSION : level) != Z_OK) {
        failed_ = done_ = true;
        return;
    }
    zs_->open = true;
    row_.resize(stride + 1);
    trial_.resize(stride + 1);
    static const std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    out_.assign(signature, signature + 8);
    std::vector<std::uint8_t> ihdr;
    put_u32(ihdr, std::uint32_t(image.width));
    put_u32(ihdr, std::uint32_t(image.height));
    ihdr.insert(ihdr.end(),
                {8, 6, 0, 0, 0});  // 8-bit RGBA, deflate, adaptive filters, no interlace
    put_chunk("IHDR", ihdr.data(), ihdr.size());
}

PngEncoder::~PngEncoder() = default;

// The length counts the data alone, but the checksum covers the type as well, so start sits just
// past the length.
void PngEncoder::put_chunk(const char type[4], const std::uint8_t* data, std::size_t size) {
    put_u32(out_, std::uint32_t(size));
    const std::size_t start = out_.size();
    out_.insert(out_.end(), type, type + 4);
    if (size > 0) out_.insert(out_.end(), data, data + size);
    const uLong crc = crc32(0L, out_.data() + start, uInt(out_.size() - start));
    put_u32(out_, std::uint32_t(crc));
}

// The filter with the smallest sum of absolute (signed) bytes, as most
// encoders pick it.
void PngEncoder::filter_row(int y) {
    const std::size_t stride = std::size_t(image_->width) * 4;
    const std::uint8_t* cur = image_->pixels.data() + stride * std::size_t(y);
    const std::uint8_t* up = y > 0 ? cur - stride : nullptr;
    unsigned long best = ~0ul;
    for (std::uint8_t type = 0; type <= 4; ++type) {
        trial_[0] = type;
        unsigned long cost = 0;
        for (std::size_t i = 0; i < stride; ++i) {
            const int a = i >= 4 ? cur[i - 4] : 0;
            const int b = up != nullptr ? up[i] : 0;
            const int c = up != nullptr && i >= 4 ? up[i - 4] : 0;
            int pred = 0;
            switch (type) {
                case 1:
                    pred = a;
                    break;
                case 2:
                    pred = b;
                    break;
                case 3:
                    pred = (a + b) / 2;
                    break;
                case 4:
                    pred = paeth(a, b, c);
                    break;
                default:
                    break;
            }
            const auto v = std::uint8_t(cur[i] - pred);
            trial_[i + 1] = v;
            // The wrapped byte is weighed as signed: 3 - 5 is stored as 254 and costs 2.
            cost += v < 128 ? v : 256u - v;
        }
        // On equal cost the lower filter type stays. The swap keeps the winner in row_ without
        // copying and leaves the old buffer for the next candidate to overwrite.
        if (cost < best) {
            best = cost;
            row_.swap(trial_);
        }
    }
}

bool PngEncoder::deflate_step(const std::uint8_t* data, std::size_t size, bool last) {
    z_stream& z = zs_->z;
    z.next_in = const_cast<Bytef*>(data);
    z.avail_in = uInt(size);
    std::uint8_t buf[16384];
    int rc = Z_OK;
    // Repeats while buf comes back full, as zlib may hold more output; for the last row, until the
    // stream has ended.
    do {
        z.next_out = buf;
        z.avail_out = sizeof buf;
        rc = deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
        if (rc == Z_STREAM_ERROR) return false;
        idat_.insert(idat_.end(), buf, buf + (sizeof buf - z.avail_out));
    } while (z.avail_out == 0 || (last && rc != Z_STREAM_END));
    // With 1.5 MiB held, one full chunk leaves and 0.5 MiB waits for later rows; on the last row
    // the rest leaves too.
    while (idat_.size() >= kChunkLimit || (last && !idat_.empty())) {
        const std::size_t n = std::min(idat_.size(), kChunkLimit);
        put_chunk("IDAT", idat_.data(), n);
        idat_.erase(idat_.begin(), idat_.begin() + std::ptrdiff_t(n));
    }
    return true;
}

bool PngEncoder::encode_rows(int rows) {
    if (done_) return true;
    const int height = height_;
    const int end = std::min(height, next_row_ + std::max(rows, 1));
    for (; next_row_ < end; ++next_row_) {
        filter_row(next_row_);
        if (!deflate_step(row_.data(), row_.size(), next_row_ + 1 == height)) {
            failed_ = done_ = true;
            out_.clear();
            return true;
        }
    }
    if (next_row_ == height) {
        put_chunk("IEND", nullptr, 0);
        done_ = true;
        idat_ = {};
        row_ = {};
        trial_ = {};
    }
    return done_;
}

}  // namespace engine
