#include "engine/Texture.h"

#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>

#include "engine/FileUtils.h"
#include "engine/ImageLoader.h"
#include "engine/Log.h"
#include "engine/Renderer.h"

namespace engine {

// ---- Image ----------------------------------------------------------------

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
    }
    return true;
}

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
            ok = SDL_ConvertPixels(rgba->w, rgba->h, rgba->format->format, rgba->pixels,
                                   rgba->pitch, SDL_PIXELFORMAT_RGBA32, out.pixels.data(),
                                   static_cast<int>(row)) == 0;
            SDL_FreeSurface(rgba);
        }
    } else if (SDL_LockSurface(loaded) == 0) {
        ok = SDL_ConvertPixels(loaded->w, loaded->h, loaded->format->format, loaded->pixels,
                               loaded->pitch, SDL_PIXELFORMAT_RGBA32, out.pixels.data(),
                               static_cast<int>(row)) == 0;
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
    const Sint64 base = whence == RW_SEEK_SET   ? 0
                        : whence == RW_SEEK_CUR ? Sint64(sink->pos)
                                                : Sint64(sink->bytes.size());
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
    if (empty() ||
        pixels.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
        return false;
    PngSink sink;
    SDL_RWops* rw = SDL_AllocRW();
    SDL_Surface* s = rw == nullptr ? nullptr
                                   : SDL_CreateRGBSurfaceWithFormatFrom(
                                         const_cast<std::uint8_t*>(pixels.data()), width, height,
                                         32, width * 4, SDL_PIXELFORMAT_RGBA32);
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
        if (error != nullptr)
            *error =
                "cannot encode a " + std::to_string(width) + "x" + std::to_string(height) + " PNG";
        return false;
    }
    return FileUtils::write_file_atomic(path, bytes, error);
}

// ---- Texture --------------------------------------------------------------

namespace {
// Versions are never reused, not even by another texture: a picture made of
// (texture, version) pairs names the same pixels for as long as it is kept,
// however textures come and go (a frame that shows nothing new is not drawn).
std::uint64_t next_version() {
    static std::atomic<std::uint64_t> counter{0};
    return counter.fetch_add(1, std::memory_order_relaxed) + 1;
}
}  // namespace

Texture::Texture(std::string file, Image image)
    : file_(std::move(file)),
      image_(std::move(image)),
      version_(next_version()),
      opaque_(image_.fully_opaque()) {}
Texture::~Texture() = default;

void Texture::set_image(Image image) {
    image_ = std::move(image);
    opaque_ = image_.fully_opaque();
    version_ = next_version();
}

void Texture::reload() const {
    if (has_pixels() || !from_file_) return;
    Image back = TextureCache::instance().reload_pixels(file_);
    if (back.width != image_.width || back.height != image_.height) {
        log::error("image \"%s\" cannot be read back: it changed or went since it was first shown",
                   file_.c_str());
        return;
    }
    image_.pixels = std::move(back.pixels);
}

const Image& Texture::image() const {
    keep_pixels_ = true;
    reload();
    return image_;
}

const Image& Texture::pixels_for_upload() {
    reload();
    return image_;
}

void Texture::uploaded() {
    if (!from_file_ || keep_pixels_) return;
    std::vector<std::uint8_t>().swap(image_.pixels);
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
            std::uint8_t* p =
                &img.pixels[(static_cast<std::size_t>(y) * 64 + static_cast<std::size_t>(x)) * 4];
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

constexpr std::size_t kDefaultDecodeBudget = std::size_t(32) << 20;
// Without threads, the time a frame gives decoding ahead.
constexpr double kDecodeSliceSeconds = 0.004;
}  // namespace

TextureCache& TextureCache::instance() {
    static TextureCache cache;
    return cache;
}

TextureCache::TextureCache() : loader_(std::make_unique<ImageLoader>(kDefaultDecodeBudget)) {}

TextureCache::~TextureCache() {
    // The worker goes first: nothing it finishes may outlive the cache.
    loader_.reset();
}

ImageLoader& TextureCache::loader() { return *loader_; }

std::shared_ptr<Texture> TextureCache::adopt(const std::string& file, Image image, bool opaque) {
    auto tex = std::make_shared<Texture>(file, Image{});
    tex->image_ = std::move(image);
    tex->opaque_ = opaque;
    tex->from_file_ = true;
    textures_[file] = tex;
    return tex;
}

std::shared_ptr<Texture> TextureCache::add_image(const std::string& file) {
    if (!contains(requested_, file)) requested_.push_back(file);
    last_request_[file] = ++requests_;
    if (std::shared_ptr<Texture> tex = cached(file)) return tex;
    if (contains(reported_, file)) return nullptr;  // failed before: logged once

    const bool safe = FileUtils::is_safe_asset_name(file);
    std::optional<std::string> path =
        safe ? FileUtils::instance().resolve_asset(file) : std::nullopt;
    if (!path) {
        reported_.push_back(file);
        if (!safe)
            log::error("image \"%s\" refused: not a plain asset name", file.c_str());
        else
            log::error("image \"%s\" not found in %s", file.c_str(), folders_text().c_str());
        loader().cancel(file);
        return nullptr;
    }
    // Decoded ahead (or under way, or still queued: the same decode either
    // way), else here and now.
    std::optional<ImageLoader::Result> r = loader().take(file);
    if (!r) {
        const bool asked = std::any_of(preloads_.begin(), preloads_.end(),
                                       [&](const Preload& p) { return p.file == file; });
        if (!asked) {
            ++unasked_decodes_;
            log::debug("image \"%s\" decoded on the spot", file.c_str());
        }
        r = loader().load_now(*path);
    }
    if (r->image.empty()) {
        reported_.push_back(file);
        log::error("image \"%s\" %s (%s; folders: %s)", file.c_str(), r->error.c_str(),
                   path->c_str(), folders_text().c_str());
        return nullptr;
    }
    return adopt(file, std::move(r->image), r->opaque);
}

Image TextureCache::reload_pixels(const std::string& file) {
    std::optional<std::string> path = FileUtils::instance().resolve_asset(file);
    if (!path) return {};
    return loader().load_now(*path).image;
}

std::shared_ptr<Texture> TextureCache::add_image_or_placeholder(const std::string& file) {
    if (auto t = add_image(file)) return t;
    if (strict_ && !contains(missing_, file)) {
        missing_.push_back(file);
        log::error("missing art: \"%s\" (strict mode)", file.c_str());
    }
    if (!placeholder_) {
        placeholder_ = std::make_shared<Texture>(std::string(), checker_image());
        placeholder_->set_placeholder(true);
    }
    return placeholder_;
}

std::shared_ptr<Texture> TextureCache::add_texture(const std::string& key, Image image) {
    if (std::shared_ptr<Texture> known = cached(key)) {
        known->set_image(std::move(image));
        return known;
    }
    auto tex = std::make_shared<Texture>(key, std::move(image));
    textures_[key] = tex;
    return tex;
}

void TextureCache::remove(const std::string& key) {
    textures_.erase(key);
    retired_.erase(std::remove_if(retired_.begin(), retired_.end(),
                                  [&](const auto& r) { return r.first == key; }),
                   retired_.end());
}

std::shared_ptr<Texture> TextureCache::cached(const std::string& file) {
    if (auto it = textures_.find(file); it != textures_.end()) return it->second;
    auto back = std::find_if(retired_.begin(), retired_.end(),
                             [&](const auto& r) { return r.first == file; });
    if (back == retired_.end()) return nullptr;
    std::shared_ptr<Texture> tex = std::move(back->second);
    retired_.erase(back);
    textures_.emplace(file, tex);
    return tex;
}

void TextureCache::clear() {
    loader().cancel_all();
    preloads_.clear();
    retired_.clear();
    unasked_decodes_ = 0;
    textures_.clear();
    missing_.clear();
    requested_.clear();
    last_request_.clear();
    requests_ = 0;
    reported_.clear();
    use_.clear();
    use_loaded_ = false;
    // The placeholder stays: sprites anywhere may still show it.
}

std::size_t TextureCache::resident_bytes() const {
    std::size_t total = 0;
    for (const auto& [key, tex] : textures_) total += tex->image_.pixels.size();
    for (const auto& [key, tex] : retired_) total += tex->image_.pixels.size();
    return total;
}

// ---- residency and preloading ---------------------------------------------

void TextureCache::scene_switched(const std::string& scene_class) {
    // A preload for a switch ends at that switch, or at the second switch
    // from when it was asked (a wait cut short by another switch); one a
    // screen made for itself lasts while that screen runs.
    for (Preload& p : preloads_) {
        if (p.for_switch) {
            ++p.switches_seen;
            if (p.scene_class == scene_class || p.switches_seen >= 2) p.for_switch = false;
        }
        if (p.owner != scene_class) p.owner.clear();
        if (!p.for_switch && p.owner.empty()) {
            if (!p.texture) loader().cancel(p.file);
            p.file.clear();
        }
    }
    preloads_.erase(std::remove_if(preloads_.begin(), preloads_.end(),
                                   [](const Preload& p) { return p.file.empty(); }),
                    preloads_.end());
    // What only the cache holds belongs to nothing on screen any more: let
    // go of over the next frames.
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.use_count() == 1) {
            retired_.emplace_back(it->first, std::move(it->second));
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
    std::vector<std::string> shown;
    for (const auto& entry : textures_) {
        const std::shared_ptr<Texture>& tex = entry.second;
        if (!tex->from_file_) continue;
        const bool pinned = std::any_of(preloads_.begin(), preloads_.end(),
                                        [&](const Preload& p) { return p.texture == tex; });
        if (tex.use_count() > (pinned ? 2 : 1)) shown.push_back(entry.first);
    }
    // In the order the screen last asked for them: its build's order, which
    // is the order a preload decodes them in.
    std::sort(shown.begin(), shown.end(), [&](const std::string& a, const std::string& b) {
        return last_request_[a] < last_request_[b];
    });
    // What the new screen asked ahead for itself while it was built counts
    // as its own: the switch to it next time asks for those ahead too.
    for (const Preload& p : preloads_) {
        if (p.owner == scene_class && !contains(shown, p.file)) shown.push_back(p.file);
    }
    Use& use = use_[scene_class];
    use.files = std::move(shown);
    use.seen = true;
}

void TextureCache::preload_scene(const std::string& scene_class) {
    if (const std::vector<std::string>* files = scene_images(scene_class)) {
        const std::vector<std::string> copy = *files;
        preload(copy, scene_class);
    }
}

void TextureCache::preload(const std::vector<std::string>& files, const std::string& scene_class) {
    for (const std::string& file : files) {
        if (contains(reported_, file) || !FileUtils::is_safe_asset_name(file)) continue;
        if (Preload* p = pin(file)) {
            p->for_switch = true;
            p->scene_class = scene_class;
            p->switches_seen = 0;
        }
    }
}

void TextureCache::preload_own(const std::vector<std::string>& files,
                               const std::string& screen_class) {
    for (const std::string& file : files) {
        if (contains(reported_, file) || !FileUtils::is_safe_asset_name(file)) continue;
        if (Preload* p = pin(file)) p->owner = screen_class;
    }
}

TextureCache::Preload* TextureCache::pin(const std::string& file) {
    auto known = std::find_if(preloads_.begin(), preloads_.end(),
                              [&](const Preload& p) { return p.file == file; });
    if (known != preloads_.end()) return &*known;
    Preload p;
    p.file = file;
    if (std::shared_ptr<Texture> in_memory = cached(file)) {
        // In memory already (the running scene shows it, or the last one
        // did): kept through the switch that lets go of the running scene.
        p.texture = std::move(in_memory);
        p.uploaded = !p.texture->has_pixels();
    } else {
        // Resolved here: the workers only read and decode.
        std::optional<std::string> path = FileUtils::instance().resolve_asset(file);
        if (!path) return nullptr;  // reported if the scene asks for it
        loader().request(file, *path);
    }
    preloads_.push_back(std::move(p));
    return &preloads_.back();
}

void TextureCache::release_retired(std::size_t max_bytes) {
    std::size_t freed = 0;
    std::size_t n = 0;
    while (n < retired_.size()) {
        const Texture& tex = *retired_[n].second;
        const std::size_t bytes = std::size_t(tex.width()) * std::size_t(tex.height()) * 4;
        if (n > 0 && freed + bytes > max_bytes) break;
        freed += bytes;
        ++n;
    }
    retired_.erase(retired_.begin(), retired_.begin() + std::ptrdiff_t(n));
}

void TextureCache::upload_ahead(Renderer* renderer, std::size_t max_bytes) {
    if (preloads_.empty()) return;
    loader().pump(kDecodeSliceSeconds);
    for (auto& done : loader().take_finished()) {
        const std::string& file = done.first;
        auto p = std::find_if(preloads_.begin(), preloads_.end(),
                              [&](const Preload& q) { return q.file == file; });
        if (p == preloads_.end() || textures_.count(file) != 0) continue;
        if (done.second.image.empty()) continue;  // the scene's own request reports it
        p->texture = adopt(file, std::move(done.second.image), done.second.opaque);
    }
    if (renderer == nullptr) return;
    std::size_t sent = 0;
    for (Preload& p : preloads_) {
        if (!p.texture || p.uploaded) continue;
        const std::size_t bytes = p.texture->image_.byte_size();
        if (sent > 0 && sent + bytes > max_bytes) break;
        renderer->prepare(*p.texture);
        p.uploaded = true;
        sent += bytes;
    }
}

void TextureCache::lend_to_decoders(double seconds) {
    if (!preloads_.empty()) loader().lend(seconds);
}

void TextureCache::finish_preloads() {
    loader().wait_idle();
    upload_ahead(nullptr, 0);
}

void TextureCache::stop_decoders() {
    finish_preloads();
    // What still waits for room in the budget is decoded when asked for.
    loader_ = std::make_unique<ImageLoader>(loader_->budget());
}

const std::vector<std::string>* TextureCache::scene_images(const std::string& scene_class) {
    if (!use_loaded_) load_use_record();
    auto it = use_.find(scene_class);
    return it == use_.end() ? nullptr : &it->second.files;
}

bool TextureCache::read_use_record(const std::string& text, UseRecord& out,
                                   std::vector<std::string>* skipped) {
    out.clear();
    std::vector<std::string>* section = nullptr;
    std::size_t at = 0;
    int line_no = 0;
    auto skip = [&](const std::string& why) {
        if (skipped != nullptr) skipped->push_back("line " + std::to_string(line_no) + ": " + why);
    };
    while (at <= text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        at = end + 1;
        ++line_no;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        if (line.front() == '[' && line.back() == ']' && line.size() > 2) {
            section = &out[line.substr(1, line.size() - 2)];
            section->clear();
        } else if (section == nullptr) {
            skip("no [screen] line before it");
        } else if (!FileUtils::is_safe_asset_name(line)) {
            skip("not an image name of the art folder");
        } else if (!contains(*section, line)) {
            section->push_back(line);
        }
    }
    return !out.empty();
}

void TextureCache::load_use_record() {
    use_loaded_ = true;
    const std::optional<std::string> path = FileUtils::instance().resolve_asset(kUseRecordFile);
    std::string text;
    if (!path || !FileUtils::read_file(*path, text)) return;
    UseRecord record;
    read_use_record(text, record);
    for (auto& [scene_class, files] : record) {
        Use& use = use_[scene_class];
        // What this run saw wins over the record.
        if (!use.seen) use.files = std::move(files);
    }
}

std::string TextureCache::use_record_text() const {
    std::vector<std::string> classes;
    for (const auto& [cls, use] : use_) {
        if (use.seen) classes.push_back(cls);
    }
    std::sort(classes.begin(), classes.end());
    std::string text;
    for (const std::string& cls : classes) {
        text += "[" + cls + "]\n";
        for (const std::string& f : use_.at(cls).files) text += f + "\n";
    }
    return text;
}

void TextureCache::forget_use_record() {
    use_.clear();
    use_loaded_ = false;
}

void TextureCache::set_decode_budget(std::size_t bytes) { loader().set_budget(bytes); }

std::size_t TextureCache::decode_budget() const { return loader_->budget(); }

}  // namespace engine
