#include "engine/Texture.h"

#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace engine {

// ---- Image ----------------------------------------------------------------

Color4B Image::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return Color4B{0, 0, 0, 0};
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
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
        if (m == 0xFF) { ++i; continue; }
        if (m == 0x01 || (m >= 0xD0 && m <= 0xD8)) { i += 2; continue; }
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
    return known && h.width > 0 && h.height > 0 && h.width <= kMaxDecodeEdge && h.height <= kMaxDecodeEdge &&
           h.width * h.height <= kMaxDecodePixels;
}

}  // namespace

Image Image::decode(const std::uint8_t* data, std::size_t size) {
    Image out;
    if (data == nullptr || size == 0 || size > static_cast<std::size_t>(INT32_MAX)) return out;
    Header header;
    if (!sniff(data, size, header)) return out;
    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
    if (rw == nullptr) return out;
    // The format's own loader: asked by type, SDL_image would still try
    // every format whose signature test passes (SVG among them).
    SDL_Surface* loaded = nullptr;
    switch (header.type[0]) {
        case 'P': loaded = IMG_LoadPNG_RW(rw); break;
        case 'J': loaded = IMG_LoadJPG_RW(rw); break;
        case 'T': loaded = IMG_LoadTIF_RW(rw); break;
        default: loaded = IMG_LoadWEBP_RW(rw); break;
    }
    SDL_RWclose(rw);
    if (loaded == nullptr) return out;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (rgba == nullptr) return out;
    if (rgba->w > 0 && rgba->h > 0 && rgba->w <= 16384 && rgba->h <= 16384) {
        out.width = rgba->w;
        out.height = rgba->h;
        const std::size_t row = static_cast<std::size_t>(rgba->w) * 4;
        out.pixels.resize(row * static_cast<std::size_t>(rgba->h));
        if (SDL_LockSurface(rgba) == 0) {
            const auto* src = static_cast<const std::uint8_t*>(rgba->pixels);
            for (int y = 0; y < rgba->h; ++y)
                std::memcpy(out.pixels.data() + row * static_cast<std::size_t>(y),
                            src + static_cast<std::size_t>(rgba->pitch) * static_cast<std::size_t>(y), row);
            SDL_UnlockSurface(rgba);
        } else {
            out = Image{};
        }
    }
    SDL_FreeSurface(rgba);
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

namespace {

// Collects the encoded bytes in memory. SDL_image does not check its writes
// and SDL's own streams report errors through SDL's error state (per-thread
// storage that leaks off the main thread), so the PNG is built here and
// written to disk in one checked, atomic step.
struct PngSink {
    std::string bytes;
    std::size_t pos = 0;
};

PngSink* sink_of(SDL_RWops* rw) { return static_cast<PngSink*>(rw->hidden.unknown.data1); }

size_t SDLCALL sink_write(SDL_RWops* rw, const void* data, size_t size, size_t count) {
    PngSink* sink = sink_of(rw);
    if (size == 0 || count == 0) return 0;
    const std::size_t n = size * count;
    if (sink->pos + n > sink->bytes.size()) sink->bytes.resize(sink->pos + n);
    std::memcpy(sink->bytes.data() + sink->pos, data, n);
    sink->pos += n;
    return count;
}

size_t SDLCALL sink_read(SDL_RWops*, void*, size_t, size_t) { return 0; }

Sint64 SDLCALL sink_seek(SDL_RWops* rw, Sint64 offset, int whence) {
    PngSink* sink = sink_of(rw);
    const Sint64 base = whence == RW_SEEK_SET ? 0 : whence == RW_SEEK_CUR ? Sint64(sink->pos) : Sint64(sink->bytes.size());
    const Sint64 to = base + offset;
    if (to < 0) return -1;
    sink->pos = static_cast<std::size_t>(to);
    return to;
}

Sint64 SDLCALL sink_size(SDL_RWops* rw) { return Sint64(sink_of(rw)->bytes.size()); }

int SDLCALL sink_close(SDL_RWops* rw) {
    SDL_FreeRW(rw);
    return 0;
}

}  // namespace

bool Image::encode_png(std::string& out) const {
    if (empty() || pixels.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) return false;
    PngSink sink;
    SDL_RWops* rw = SDL_AllocRW();
    SDL_Surface* s = rw == nullptr ? nullptr
                                   : SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(pixels.data()), width,
                                                                        height, 32, width * 4, SDL_PIXELFORMAT_RGBA32);
    if (s == nullptr) {
        if (rw != nullptr) SDL_FreeRW(rw);
        return false;
    }
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = &sink;
    rw->size = sink_size;
    rw->seek = sink_seek;
    rw->read = sink_read;
    rw->write = sink_write;
    rw->close = sink_close;
    const bool ok = IMG_SavePNG_RW(s, rw, 1) == 0;
    SDL_FreeSurface(s);
    if (!ok || sink.bytes.empty()) return false;
    out = std::move(sink.bytes);
    return true;
}

bool Image::save_png(const std::string& path, std::string* error) const {
    std::string bytes;
    if (!encode_png(bytes)) {
        if (error != nullptr) *error = "cannot encode a " + std::to_string(width) + "x" + std::to_string(height) + " PNG";
        return false;
    }
    return FileUtils::write_file_atomic(path, bytes, error);
}

// ---- Texture --------------------------------------------------------------

Texture::Texture(std::string file, Image image) : file_(std::move(file)), image_(std::move(image)) {}
Texture::~Texture() = default;

void Texture::set_image(Image image) {
    image_ = std::move(image);
    ++version_;
}

// ---- TextureCache ---------------------------------------------------------

namespace {
Image checker_image() {
    Image img;
    img.width = 64;
    img.height = 64;
    img.pixels.resize(64 * 64 * 4);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            const bool magenta = ((x / 8) + (y / 8)) % 2 == 0;
            std::uint8_t* p = &img.pixels[(static_cast<std::size_t>(y) * 64 + static_cast<std::size_t>(x)) * 4];
            p[0] = 255;
            p[1] = magenta ? 0 : 255;
            p[2] = 255;
            p[3] = 255;
        }
    }
    return img;
}

std::string folders_text() {
    std::string dirs;
    for (const auto& d : FileUtils::instance().asset_dirs()) {
        if (!dirs.empty()) dirs += ", ";
        dirs += d;
    }
    return dirs.empty() ? std::string("(no asset folders set)") : dirs;
}

bool contains(const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
}
}  // namespace

TextureCache& TextureCache::instance() {
    static TextureCache cache;
    return cache;
}

Texture* TextureCache::add_image(const std::string& file) {
    if (!contains(requested_, file)) requested_.push_back(file);
    if (auto it = textures_.find(file); it != textures_.end()) return it->second.get();
    if (contains(reported_, file)) return nullptr;  // failed before: logged once

    const bool safe = FileUtils::is_safe_asset_name(file);
    std::optional<std::string> path = safe ? FileUtils::instance().resolve_asset(file) : std::nullopt;
    if (!path) {
        reported_.push_back(file);
        if (!safe) log::error("image \"%s\" refused: not a plain asset name", file.c_str());
        else log::error("image \"%s\" not found in %s", file.c_str(), folders_text().c_str());
        return nullptr;
    }
    Image img = Image::load_file(*path);
    if (img.empty()) {
        reported_.push_back(file);
        log::error("image \"%s\" could not be decoded (%s; folders: %s)", file.c_str(), path->c_str(),
                   folders_text().c_str());
        return nullptr;
    }
    auto tex = std::make_unique<Texture>(file, std::move(img));
    Texture* raw = tex.get();
    textures_[file] = std::move(tex);
    return raw;
}

Texture* TextureCache::add_image_or_placeholder(const std::string& file) {
    if (Texture* t = add_image(file)) return t;
    if (strict_ && !contains(missing_, file)) {
        missing_.push_back(file);
        log::error("missing art: \"%s\" (strict mode)", file.c_str());
    }
    if (!placeholder_) {
        placeholder_ = std::make_unique<Texture>(std::string(), checker_image());
        placeholder_->set_placeholder(true);
    }
    return placeholder_.get();
}

Texture* TextureCache::add_texture(const std::string& key, Image image) {
    auto it = textures_.find(key);
    if (it != textures_.end()) {
        it->second->set_image(std::move(image));
        return it->second.get();
    }
    auto tex = std::make_unique<Texture>(key, std::move(image));
    Texture* raw = tex.get();
    textures_[key] = std::move(tex);
    return raw;
}

void TextureCache::remove(const std::string& key) { textures_.erase(key); }

void TextureCache::clear() {
    textures_.clear();
    missing_.clear();
    requested_.clear();
    reported_.clear();
    // The placeholder stays: sprites anywhere may still show it.
}

}  // namespace engine
