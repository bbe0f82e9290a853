#include "engine/Texture.h"

#include "engine/Log.h"
#include "engine/TextureCache.h"

namespace engine {

Texture::Texture(std::string file, Image image)
    : file_(std::move(file)), image_(std::move(image)), opaque_(image_.fully_opaque()) {}
Texture::~Texture() = default;

void Texture::set_image(Image image) {
    image_ = std::move(image);
    opaque_ = image_.fully_opaque();
    ++version_;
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

}  // namespace engine
