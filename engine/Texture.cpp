#include "engine/Texture.h"

#include <atomic>

#include "engine/Director.h"
#include "engine/TextureCache.h"

namespace engine {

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
    TextureCache::instance().reload_pixels(*this);
}

const Image& Texture::image() const {
    // Set for good, since the caller gets a reference to the pixels and a later uploaded() must
    // not empty them under it.
    keep_pixels_ = true;
    reload();
    return image_;
}

// Unlike image() this does not mark the pixels as kept, so uploaded() may drop them again after
// the transfer.
const Image& Texture::pixels_for_upload() {
    reload();
    return image_;
}

void Texture::uploaded() {
    on_renderer_ = true;
    if (!from_file_ || keep_pixels_) return;
    std::vector<std::uint8_t>().swap(image_.pixels);
}

void Texture::note_drawn() const { used_at_ = Director::instance().frame_count(); }

std::size_t Texture::held_bytes() const {
    const std::size_t upload = backend_ && on_renderer_ ? image_.byte_size() : 0;
    return image_.pixels.size() + upload;
}

}  // namespace engine
