#pragma once
// A decoded image ready for drawing, shared by everything that shows it.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/Geometry.h"
#include "engine/Image.h"

namespace engine {

/// An image ready for drawing, shared by everything that shows it: a sprite
/// holds its texture, so removing it from the cache never frees it under the
/// sprite. Backend handles (GPU/SDL textures) are created lazily by the
/// renderer and released with the texture.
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
    /// The pixels. Pixels dropped after an upload are read back from the file
    /// first, and a texture read this way keeps them from then on.
    const Image& image() const;
    /// Replaces the pixels (render targets); gives a new version.
    void set_image(Image image);
    /// Changes with the pixels; unique in the process (no two textures, nor
    /// two states of one, share a version).
    std::uint64_t version() const { return version_; }
    bool is_placeholder() const { return placeholder_; }
    void set_placeholder(bool p) { placeholder_ = p; }
    /// Every pixel fully opaque (found when the pixels are set): such an
    /// image draws without blending.
    bool opaque() const { return opaque_; }
    /// Whether the decoded pixels are held in memory now.
    bool has_pixels() const { return !image_.pixels.empty(); }

    // ---- for renderers ---------------------------------------------------
    /// The pixels to upload, read back from the file when they were dropped
    /// (an empty image when that fails).
    const Image& pixels_for_upload();
    /// The pixels now live on a renderer's side: an image that can be read
    /// back from its file, and that nothing else has read, drops them.
    void uploaded();
    /// Drawn now: when the images held pass their budget, the least recently
    /// drawn go first (see TextureCache).
    void note_drawn() const;

    /// Opaque slot for the renderer's own handle.
    struct BackendHandle {
        virtual ~BackendHandle() = default;
    };
    std::unique_ptr<BackendHandle>& backend_handle() { return backend_; }

private:
    friend class TextureCache;
    void reload() const;
    /// Decoded bytes held for it now: its pixels and its upload.
    std::size_t held_bytes() const;

    std::string file_;
    mutable Image image_;
    std::uint64_t version_ = 1;
    bool placeholder_ = false;
    bool opaque_ = false;
    bool from_file_ = false;             // decoded from file_ in the art pack
    mutable bool keep_pixels_ = false;   // read through image(): never dropped
    mutable std::uint64_t used_at_ = 0;  // the frame it was last drawn or asked for in
    bool on_renderer_ = false;           // uploaded (until the cache lets go of the upload)
    std::unique_ptr<BackendHandle> backend_;
};

}  // namespace engine
