#pragma once
// Engine internals: the image a particle description carries inside itself
// (base64 of gzip or zlib data, or of the image as it is), unpacked within
// limits so that a damaged or hostile file stays harmless. Not for game code.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine::detail {

/// Decodes base64 (standard or URL alphabet, white space and padding
/// allowed); false with `error` set on anything else.
bool base64_decode(const std::string& in, std::vector<std::uint8_t>& out, std::string& error);
/// Inflates gzip or zlib data into at most `cap` bytes; false with `error`
/// set on damaged, truncated or larger data.
bool inflate_capped(const std::vector<std::uint8_t>& in, std::vector<std::uint8_t>& out,
                    std::size_t cap, std::string& error);
/// The image bytes of a textureImageData value: a PNG (of a sensible size)
/// or a TIFF, compressed or not; false with `error` set otherwise.
bool decode_embedded(const std::string& base64, std::vector<std::uint8_t>& image,
                     std::string& error);

}  // namespace engine::detail
