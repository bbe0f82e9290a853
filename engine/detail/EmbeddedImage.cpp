/*
 * Turns base64 text into the bytes of a PNG or TIFF image. decode_embedded runs the steps:
 * base64_decode gives raw bytes, which are taken as they are if they start like an image and
 * otherwise go through inflate_capped. The result is then checked by its signature, and a PNG also
 * by its dimensions. A step that fails returns false with a message in error, and the output may
 * then hold partial data.
 */
#include "engine/detail/EmbeddedImage.h"

#include <zlib.h>

#include <cctype>
#include <cstring>

#include "engine/ParticleConfig.h"

namespace engine::detail {

namespace {

bool is_png(const std::vector<std::uint8_t>& b) {
    static const std::uint8_t sig[8] = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a};
    return b.size() >= 8 && std::memcmp(b.data(), sig, 8) == 0;
}
bool is_tiff(const std::vector<std::uint8_t>& b) {
    // The number 42 follows the byte-order mark, low byte first after II and high byte first after
    // MM.
    return b.size() >= 4 && ((b[0] == 'I' && b[1] == 'I' && b[2] == 42 && b[3] == 0) ||
                             (b[0] == 'M' && b[1] == 'M' && b[2] == 0 && b[3] == 42));
}

bool png_dimensions_ok(const std::vector<std::uint8_t>& b, std::string& error) {
    if (b.size() < 24) {
        error = "embedded PNG is truncated";
        return false;
    }
    auto be32 = [&](std::size_t at) {
        return (std::uint32_t(b[at]) << 24) | (std::uint32_t(b[at + 1]) << 16) |
               (std::uint32_t(b[at + 2]) << 8) | std::uint32_t(b[at + 3]);
    };
    // The signature takes 8 bytes and the header chunk's length and type 8 more, so the width
    // starts at 16 and the height at 20, both big-endian: 00 00 01 00 reads as 256.
    const std::uint32_t w = be32(16), h = be32(20);
    if (w == 0 || h == 0 || w > std::uint32_t(ParticleConfig::kMaxImageEdge) ||
        h > std::uint32_t(ParticleConfig::kMaxImageEdge)) {
        error = "embedded PNG has an absurd size " + std::to_string(w) + "x" + std::to_string(h);
        return false;
    }
    return true;
}

}  // namespace

bool base64_decode(const std::string& in, std::vector<std::uint8_t>& out, std::string& error) {
    out.clear();
    out.reserve(in.size() * 3 / 4);
    std::uint32_t acc = 0;
    int bits = 0;
    bool padding = false;
    for (char ch : in) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (std::isspace(c)) continue;
        if (c == '=') {
            padding = true;
            continue;
        }
        int v;
        if (c >= 'A' && c <= 'Z')
            v = c - 'A';
        else if (c >= 'a' && c <= 'z')
            v = c - 'a' + 26;
        else if (c >= '0' && c <= '9')
            v = c - '0' + 52;
        else if (c == '+' || c == '-')
            v = 62;
        else if (c == '/' || c == '_')
            v = 63;
        else {
            error = "textureImageData is not base64";
            return false;
        }
        if (padding) {
            error = "textureImageData has data after its padding";
            return false;
        }
        acc = (acc << 6) | std::uint32_t(v);
        bits += 6;
        if (bits >= 8) {
            // For "TW", 19 and 22 make acc 1238 with 12 bits; shifting out 4 gives 77, the byte
            // 'M', and those 4 stay for the next character. Fewer than 8 bits left at the end are
            // discarded.
            bits -= 8;
            out.push_back(std::uint8_t((acc >> bits) & 0xffu));
        }
    }
    return true;
}

bool inflate_capped(const std::vector<std::uint8_t>& in, std::vector<std::uint8_t>& out,
                    std::size_t cap, std::string& error) {
    z_stream zs{};
    // A window of 15 bits, plus 32 to let zlib tell gzip from zlib by the header.
    if (inflateInit2(&zs, 15 + 32) != Z_OK) {
        error = "cannot start the decompressor";
        return false;
    }
    zs.next_in = const_cast<Bytef*>(in.data());
    zs.avail_in = uInt(in.size());
    out.clear();
    std::uint8_t chunk[16384];
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        zs.next_out = chunk;
        zs.avail_out = sizeof chunk;
        rc = inflate(&zs, Z_NO_FLUSH);
        // Out of input before the stream's end: no further call could make progress.
        if (rc == Z_BUF_ERROR && zs.avail_in == 0) {
            inflateEnd(&zs);
            error = "textureImageData is truncated";
            return false;
        }
        if (rc != Z_OK && rc != Z_STREAM_END) {
            inflateEnd(&zs);
            error = "textureImageData is not valid gzip/zlib data";
            return false;
        }
        const std::size_t got = sizeof chunk - zs.avail_out;
        // Checked before the append, so out never grows past cap; a result of exactly cap bytes
        // passes.
        if (out.size() + got > cap) {
            inflateEnd(&zs);
            error = "textureImageData inflates beyond " + std::to_string(cap) + " bytes";
            return false;
        }
        out.insert(out.end(), chunk, chunk + got);
        if (rc == Z_OK && got == 0 && zs.avail_in == 0) {
            inflateEnd(&zs);
            error = "textureImageData is truncated";
            return false;
        }
    }
    inflateEnd(&zs);
    return true;
}

bool decode_embedded(const std::string& base64, std::vector<std::uint8_t>& image,
                     std::string& error) {
    std::vector<std::uint8_t> raw;
    if (!base64_decode(base64, raw, error)) return false;
    // Text of only white space or padding decodes without error to nothing, so it is caught here.
    if (raw.empty()) {
        error = "textureImageData is empty";
        return false;
    }
    if (is_png(raw) || is_tiff(raw)) {
        image = std::move(raw);  // some tools store the image uncompressed
    } else if (!inflate_capped(raw, image, ParticleConfig::kMaxImageBytes, error)) {
        return false;
    }
    if (is_png(image)) return png_dimensions_ok(image, error);
    if (is_tiff(image)) return true;
    error = "textureImageData holds neither a PNG nor a TIFF image";
    return false;
}

}  // namespace engine::detail
