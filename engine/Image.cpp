#include "engine/Image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstring>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/PngEncoder.h"
#include "engine/detail/WorkerThreads.h"

namespace engine {

Color4B Image::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return Color4B{0, 0, 0, 0};
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                           static_cast<std::size_t>(x)) *
                          4;
    if (i + 3 >= pixels.size()) return Color4B{0, 0, 0, 0};
    return Color4B{pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
}

namespace {

// What a file says about itself before any decoder sees it: its format and
// its size from the header. Only the four formats the art comes in are
// decoded, and only at sizes the game can hold, so that a damaged or hostile
// file (a 78-byte BMP header that asks for 24 GB, a PNG that claims to be
// 100000 pixels wide) is refused instead of exhausting memory.
struct Header {
    const char* type = nullptr;  // SDL_image's name for the loader
    std::uint64_t width = 0, height = 0;
};

constexpr std::uint64_t kMaxDecodeEdge = 16384;
constexpr std::uint64_t kMaxDecodePixels = 8192ull * 8192ull;

std::uint32_t be16(const std::uint8_t* p) { return std::uint32_t(p[0]) << 8 | p[1]; }
std::uint32_t le16(const std::uint8_t* p) { return std::uint32_t(p[1]) << 8 | p[0]; }
std::uint32_t be32(const std::uint8_t* p) { return be16(p) << 16 | be16(p + 2); }
std::uint32_t le32(const std::uint8_t* p) { return le16(p + 2) << 16 | le16(p); }

bool sniff_jpeg(const std::uint8_t* d, std::size_t n, Header& h) {
    std::size_t i = 2;
    while (i + 4 <= n) {
        if (d[i] != 0xFF) return false;
        const std::uint8_t m = d[i + 1];
        if (m == 0xFF) {
            ++i;
            continue;
        }
        if (m == 0x01 || (m >= 0xD0 && m <= 0xD8)) {
            i += 2;
            continue;
        }
        if (m == 0xD9 || m == 0xDA) return false;  // no frame header before the data
        const std::size_t len = be16(d + i + 2);
        const bool frame = m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
        if (frame) {
            if (len < 7 || i + 9 > n) return false;
            h.height = be16(d + i + 5);
            h.width = be16(d + i + 7);
            return true;
        }
        if (len < 2) return false;
        i += 2 + len;
    }
    return false;
}

bool sniff_tiff(const std::uint8_t* d, std::size_t n, Header& h) {
    const bool le = d[0] == 'I';
    auto u16 = [&](std::size_t at) { return le ? le16(d + at) : be16(d + at); };
    auto u32 = [&](std::size_t at) { return le ? le32(d + at) : be32(d + at); };
    const std::size_t ifd = u32(4);
    if (ifd > n || n - ifd < 2) return false;
    const std::size_t count = u16(ifd);
    for (std::size_t k = 0; k < count; ++k) {
        const std::size_t e = ifd + 2 + 12 * k;
        if (e > n || n - e < 12) return false;
        const std::uint32_t tag = u16(e), type = u16(e + 2);
        const std::uint64_t value = type == 3 ? u16(e + 8) : type == 4 ? u32(e + 8) : 0;
        if (tag == 256) h.width = value;
        if (tag == 257) h.height = value;
    }
    return h.width > 0 && h.height > 0;
}

bool sniff_webp(const std::uint8_t* d, std::size_t n, Header& h) {
    if (n < 30) return false;
    if (std::memcmp(d + 12, "VP8 ", 4) == 0) {
        h.width = le16(d + 26) & 0x3FFF;
        h.height = le16(d + 28) & 0x3FFF;
    } else if (std::memcmp(d + 12, "VP8L", 4) == 0) {
        const std::uint32_t b = le32(d + 21);
        h.width = 1 + (b & 0x3FFF);
        h.height = 1 + ((b >> 14) & 0x3FFF);
    } else if (std::memcmp(d + 12, "VP8X", 4) == 0) {
        h.width = 1 + (le32(d + 24) & 0xFFFFFF);
        h.height = 1 + (le32(d + 27) & 0xFFFFFF);
    } else {
        return false;
    }
    return true;
}

bool sniff(const std::uint8_t* d, std::size_t n, Header& h) {
    static constexpr std::uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    bool known = false;
    if (n >= 24 && std::memcmp(d, kPng, 8) == 0 && std::memcmp(d + 12, "IHDR", 4) == 0) {
        h.type = "PNG";
        h.width = be32(d + 16);
        h.height = be32(d + 20);
        known = true;
    } else if (n >= 4 && d[0] == 0xFF && d[1] == 0xD8) {
        h.type = "JPG";
        known = sniff_jpeg(d, n, h);
    } else if (n >= 8 && ((d[0] == 'I' && d[1] == 'I' && d[2] == 42 && d[3] == 0) ||
                          (d[0] == 'M' && d[1] == 'M' && d[2] == 0 && d[3] == 42))) {
        h.type = "TIF";
        known = sniff_tiff(d, n, h);
    } else if (n >= 12 && std::memcmp(d, "RIFF", 4) == 0 && std::memcmp(d + 8, "WEBP", 4) == 0) {
        h.type = "WEBP";
        known = sniff_webp(d, n, h);
    }
    return known && h.width > 0 && h.height > 0 && h.width <= kMaxDecodeEdge &&
           h.height <= kMaxDecodeEdge && h.width * h.height <= kMaxDecodePixels;
}

}  // namespace

bool Image::read_size(const std::uint8_t* data, std::size_t size, int& width, int& height) {
    Header header;
    if (data == nullptr || size == 0 || !sniff(data, size, header)) return false;
    width = static_cast<int>(header.width);
    height = static_cast<int>(header.height);
    return true;
}

bool Image::fully_opaque() const {
    if (empty() || pixels.size() < byte_size()) return false;
    for (std::size_t i = 3; i < pixels.size(); i += 4) {
        if (pixels[i] != 255) return false;
        if ((i & 0x3ffff) == 3) detail::WorkerThreads::yield_point();  // every 64 Ki pixels
    }
    return true;
}

namespace {

// SDL's own memory stream, with a point for a decoding worker to step aside
// at each read: the loaders read a few kilobytes of compressed data at a
// time, a fraction of a millisecond of decoding apart.
SDL_RWops* yielding_stream(const std::uint8_t* data, std::size_t size) {
    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
    if (rw == nullptr) return nullptr;
    static const auto plain_read = rw->read;
    rw->read = [](SDL_RWops* stream, void* out, size_t bytes, size_t count) -> size_t {
        detail::WorkerThreads::yield_point();
        return plain_read(stream, out, bytes, count);
    };
    return rw;
}

// Converts the rows to RGBA a band at a time, with a yield point between.
bool convert_rows(int w, int h, Uint32 format, const void* pixels, int pitch, std::uint8_t* out,
                  int out_pitch) {
    constexpr int kBand = 64;
    for (int y = 0; y < h; y += kBand) {
        const int rows = std::min(kBand, h - y);
        const auto* from = static_cast<const std::uint8_t*>(pixels) + std::ptrdiff_t(y) * pitch;
        if (SDL_ConvertPixels(w, rows, format, from, pitch, SDL_PIXELFORMAT_RGBA32,
                              out + std::ptrdiff_t(y) * out_pitch, out_pitch) != 0)
            return false;
        detail::WorkerThreads::yield_point();
    }
    return true;
}

}  // namespace

Image Image::decode(const std::uint8_t* data, std::size_t size) {
    Image out;
    if (data == nullptr || size == 0 || size > static_cast<std::size_t>(INT32_MAX)) return out;
    Header header;
    if (!sniff(data, size, header)) return out;
    SDL_RWops* rw = yielding_stream(data, size);
    if (rw == nullptr) return out;
    // The format's own loader: asked by type, SDL_image would still try
    // every format whose signature test passes (SVG among them).
    SDL_Surface* loaded = nullptr;
    switch (header.type[0]) {
        case 'P':
            loaded = IMG_LoadPNG_RW(rw);
            break;
        case 'J':
            loaded = IMG_LoadJPG_RW(rw);
            break;
        case 'T':
            loaded = IMG_LoadTIF_RW(rw);
            break;
        default:
            loaded = IMG_LoadWEBP_RW(rw);
            break;
    }
    SDL_RWclose(rw);
    if (loaded == nullptr) return out;
    if (loaded->w <= 0 || loaded->h <= 0 || loaded->w > 16384 || loaded->h > 16384) {
        SDL_FreeSurface(loaded);
        return out;
    }
    const std::size_t row = static_cast<std::size_t>(loaded->w) * 4;
    out.width = loaded->w;
    out.height = loaded->h;
    out.pixels.resize(row * static_cast<std::size_t>(loaded->h));
    // Straight into our buffer, so that a picture is held at most twice
    // while it is decoded; palettes and colour keys (a PNG's transparent
    // colour) need SDL's surface conversion.
    bool ok = false;
    if (SDL_ISPIXELFORMAT_INDEXED(loaded->format->format) || SDL_HasColorKey(loaded) == SDL_TRUE) {
        if (SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0)) {
            ok = convert_rows(rgba->w, rgba->h, rgba->format->format, rgba->pixels, rgba->pitch,
                              out.pixels.data(), static_cast<int>(row));
            SDL_FreeSurface(rgba);
        }
    } else if (SDL_LockSurface(loaded) == 0) {
        ok = convert_rows(loaded->w, loaded->h, loaded->format->format, loaded->pixels,
                          loaded->pitch, out.pixels.data(), static_cast<int>(row));
        SDL_UnlockSurface(loaded);
    }
    SDL_FreeSurface(loaded);
    if (!ok) out = Image{};
    return out;
}

Image Image::load_file(const std::string& path) {
    std::string bytes;
    std::string why;
    if (!FileUtils::read_file(path, bytes, FileKind::Image, &why)) {
        log::error("image: %s", why.c_str());
        return {};
    }
    return decode(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

bool Image::encode_png(std::string& out) const {
    PngEncoder encoder(*this);
    if (!encoder.finish() || encoder.failed()) return false;
    out.assign(encoder.bytes().begin(), encoder.bytes().end());
    return true;
}

bool Image::save_png(const std::string& path, std::string* error) const {
    std::string bytes;
    if (!encode_png(bytes)) {
        if (error != nullptr)
            *error =
                "cannot encode a " + std::to_string(width) + "x" + std::to_string(height) + " PNG";
        return false;
    }
    return FileUtils::write_file_atomic(path, bytes, error);
}

}  // namespace engine
