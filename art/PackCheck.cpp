#include "art/PackCheck.h"

#include <cairo.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <pugixml.hpp>

namespace lumetta::art {
namespace {

namespace fs = std::filesystem;

bool read_head(const std::string& path, std::string& out, std::size_t n) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return false;
    out.resize(n);
    f.read(out.data(), static_cast<std::streamsize>(n));
    out.resize(static_cast<std::size_t>(f.gcount()));
    return true;
}

bool ends_with(const std::string& s, const char* suffix) {
    std::size_t n = std::strlen(suffix);
    return s.size() >= n && s.compare(s.size() - n, n, suffix) == 0;
}

std::string check_image(const std::string& path, const ManifestEntry& e) {
    std::string head;
    if (!read_head(path, head, 8) || head.size() < 8 ||
        std::memcmp(head.data(), "\x89PNG\r\n\x1a\n", 8) != 0)
        return "undecodable: not a PNG file";
    cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
    std::string result;
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        result = std::string("undecodable: ") + cairo_status_to_string(cairo_surface_status(s));
    } else {
        int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
        if (w != e.width || h != e.height)
            result = "size " + std::to_string(w) + "x" + std::to_string(h) + ", expected " +
                     std::to_string(e.width) + "x" + std::to_string(e.height);
    }
    cairo_surface_destroy(s);
    return result;
}

bool looks_like_mp3(const std::string& h) {
    if (h.size() >= 3 && h.compare(0, 3, "ID3") == 0) return true;
    return h.size() >= 2 && static_cast<unsigned char>(h[0]) == 0xFF &&
           (static_cast<unsigned char>(h[1]) & 0xE0) == 0xE0;
}

std::string check_sound(const std::string& path, const ManifestEntry& e) {
    std::error_code ec;
    auto size = fs::file_size(path, ec);
    if (ec || size == 0) return "empty sound file";
    std::string head;
    read_head(path, head, 12);
    if (ends_with(e.name, ".wav")) {
        if (head.size() < 12 || head.compare(0, 4, "RIFF") != 0 || head.compare(8, 4, "WAVE") != 0)
            return "undecodable: not a WAV file";
        if (size < 44) return "undecodable: WAV file cut short";
    } else if (ends_with(e.name, ".mp3")) {
        if (!looks_like_mp3(head)) return "undecodable: not an MP3 file";
        if (size < 128) return "undecodable: MP3 file cut short";
    }
    return {};
}

std::string check_particle(const std::string& path, const std::string& dir) {
    pugi::xml_document doc;
    pugi::xml_parse_result r = doc.load_file(path.c_str());
    if (!r) return std::string("undecodable: ") + r.description();
    pugi::xml_node dict = doc.child("plist").child("dict");
    if (!dict) return "undecodable: no <plist><dict>";
    std::string texture, data;
    bool has_max = false;
    for (pugi::xml_node k = dict.child("key"); k; k = k.next_sibling("key")) {
        pugi::xml_node v = k.next_sibling();
        std::string key = k.text().get();
        if (key == "textureFileName") texture = v.text().get();
        if (key == "textureImageData") data = v.text().get();
        if (key == "maxParticles") has_max = v.text().as_double() > 0;
    }
    if (!has_max) return "undecodable: no maxParticles";
    if (data.empty()) {
        if (texture.empty()) return "no texture";
        if (texture.find('/') != std::string::npos || !fs::exists(fs::path(dir) / texture))
            return "texture '" + texture + "' not in the pack";
    }
    return {};
}

}  // namespace

// True when `path` (links followed) lies inside `dir`: the game refuses art
// that a link leads out of the pack.
bool inside(const std::string& path, const std::string& dir) {
    std::error_code ec;
    const fs::path real = fs::canonical(path, ec);
    if (ec) return false;
    const fs::path root = fs::canonical(dir, ec);
    if (ec) return false;
    const auto mismatch = std::mismatch(root.begin(), root.end(), real.begin(), real.end());
    return mismatch.first == root.end();
}

std::string check_file(const std::string& path, const ManifestEntry& entry,
                       const std::string& dir) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return "missing";
    if (!inside(path, dir)) return "a link leading outside the pack (the game refuses it)";
    switch (entry.kind) {
        case AssetKind::image:
            return check_image(path, entry);
        case AssetKind::sound:
        case AssetKind::music:
            return check_sound(path, entry);
        case AssetKind::particle:
            return check_particle(path, dir);
    }
    return {};
}

std::vector<PackProblem> check_pack(const std::string& dir,
                                    const std::vector<ManifestEntry>& entries) {
    std::vector<PackProblem> out;
    for (const auto& e : entries) {
        std::string what = check_file((fs::path(dir) / e.name).string(), e, dir);
        if (!what.empty()) out.push_back({e.name, std::move(what)});
    }
    return out;
}

}  // namespace lumetta::art
