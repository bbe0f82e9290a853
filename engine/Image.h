#pragma once
// Decoded images: RGBA pixels, read from the four formats the art comes in
// after a look at the file's own header (its format and size), and written
// as PNG.

#include <cstddef>
#include <cstdint>
#include <string>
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
    /// The pixels as PNG bytes with alpha (the encoder of PngEncoder.h,
    /// whole); false on failure.
    bool encode_png(std::string& out) const;
    /// Writes a PNG with alpha, replacing `path` atomically (see
    /// FileUtils::write_file_atomic); false on failure, with `error` (when
    /// given) saying why.
    bool save_png(const std::string& path, std::string* error = nullptr) const;
    /// The pixel size a file's header gives, for the four formats decode
    /// takes and within its size limits; false otherwise.
    static bool read_size(const std::uint8_t* data, std::size_t size, int& width, int& height);
    /// Bytes the pixels take decoded (width * height * 4).
    std::size_t byte_size() const {
        return empty() ? 0 : std::size_t(width) * std::size_t(height) * 4;
    }
    /// Every pixel's alpha is 255 (false for an empty image).
    bool fully_opaque() const;
};

}  // namespace engine
