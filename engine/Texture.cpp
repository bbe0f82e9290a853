#include "engine/Texture.h"

#include <SDL.h>
#include <SDL_image.h>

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

Image Image::decode(const std::uint8_t* data, std::size_t size) {
    Image out;
    if (data == nullptr || size == 0 || size > static_cast<std::size_t>(INT32_MAX)) return out;
    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
    if (rw == nullptr) return out;
    SDL_Surface* loaded = IMG_Load_RW(rw, 1);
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
    if (!FileUtils::read_file(path, bytes)) return {};
    return decode(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

bool Image::save_png(const std::string& path) const {
    if (empty() || pixels.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) return false;
    // Open the file ourselves: a failure then never reaches SDL's error state,
    // which leaks per-thread storage when saving off the main thread.
    std::FILE* fp = std::fopen(path.c_str(), "wb");
    if (fp == nullptr) return false;
    SDL_RWops* rw = SDL_RWFromFP(fp, SDL_TRUE);
    if (rw == nullptr) {
        std::fclose(fp);
        return false;
    }
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(pixels.data()), width, height, 32,
                                                        width * 4, SDL_PIXELFORMAT_RGBA32);
    if (s == nullptr) {
        SDL_RWclose(rw);
        return false;
    }
    const bool ok = IMG_SavePNG_RW(s, rw, 1) == 0;
    SDL_FreeSurface(s);
    return ok;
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
