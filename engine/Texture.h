#pragma once
// Decoded images and the texture cache (each file decoded once).

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Geometry.h"

namespace engine {

/// RGBA8 pixels, rows top to bottom, no padding.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // width * height * 4

    bool empty() const { return width <= 0 || height <= 0; }
    Color4B pixel(int x, int y) const;  // x right, y down from the top row
    /// Decodes PNG/JPEG/TIFF/WEBP bytes; empty image on failure.
    static Image decode(const std::uint8_t* data, std::size_t size);
    static Image load_file(const std::string& path);
    /// The pixels as PNG bytes with alpha; false on failure.
    bool encode_png(std::string& out) const;
    /// Writes a PNG with alpha, replacing `path` atomically (see
    /// FileUtils::write_file_atomic); false on failure, with `error` (when
    /// given) saying why.
    bool save_png(const std::string& path, std::string* error = nullptr) const;
};

/// An image ready for drawing. Backend handles (GPU/SDL textures) are created
/// lazily by the renderer and released with the texture.
class Texture {
public:
    Texture(std::string file, Image image);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    const std::string& file() const { return file_; }
    int width() const { return image_.width; }
    int height() const { return image_.height; }
    Size size() const { return {float(image_.width), float(image_.height)}; }
    const Image& image() const { return image_; }
    /// Replaces the pixels (render targets); bumps the version.
    void set_image(Image image);
    std::uint64_t version() const { return version_; }
    bool is_placeholder() const { return placeholder_; }
    void set_placeholder(bool p) { placeholder_ = p; }

    /// Opaque slot for the renderer's own handle.
    struct BackendHandle {
        virtual ~BackendHandle() = default;
    };
    std::unique_ptr<BackendHandle>& backend_handle() { return backend_; }

private:
    std::string file_;
    Image image_;
    std::uint64_t version_ = 1;
    bool placeholder_ = false;
    std::unique_ptr<BackendHandle> backend_;
};

class TextureCache {
public:
    static TextureCache& instance();

    /// Texture for an art-pack file, decoded on first use; null when the file
    /// is missing, refused (absolute, or climbing out with ..) or undecodable
    /// (logged once per name, naming the file and the folders searched).
    Texture* add_image(const std::string& file);
    /// Like add_image, but a failure gives the shared "missing art"
    /// placeholder instead of null. In strict mode a failure is also recorded
    /// in missing_files() and reported as an error (tests fail on it).
    Texture* add_image_or_placeholder(const std::string& file);
    /// A texture registered under a key that is not a file (render targets).
    Texture* add_texture(const std::string& key, Image image);
    void remove(const std::string& key);
    void clear();

    void set_strict(bool strict) { strict_ = strict; }
    bool strict() const { return strict_; }
    const std::vector<std::string>& missing_files() const { return missing_; }
    /// Every file name requested since the last clear (for manifest checks).
    const std::vector<std::string>& requested_files() const { return requested_; }
    std::size_t size() const { return textures_.size(); }

private:
    TextureCache() = default;
    std::unordered_map<std::string, std::unique_ptr<Texture>> textures_;
    std::unique_ptr<Texture> placeholder_;
    std::vector<std::string> missing_;
    std::vector<std::string> requested_;
    std::vector<std::string> reported_;
    bool strict_ = false;
};

}  // namespace engine
