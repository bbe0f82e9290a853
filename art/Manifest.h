#pragma once
// The art pack manifest: one row per asset file the game loads by name.
//
// Row format (art/manifest):  name | kind | size | what it shows
//   kind: image, particle, sound or music
//   size: WxH in pixels for images, a length such as 32s for music, - otherwise
// Blank lines and lines starting with '#' are ignored. Header-only so that any
// test or tool can read the manifest without linking anything.

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace lumetta::art {

enum class AssetKind { image, particle, sound, music };

struct ManifestEntry {
    std::string name;
    AssetKind kind = AssetKind::image;
    int width = 0;         // images only
    int height = 0;        // images only
    double seconds = 0.0;  // music only (0 when not given)
    std::string description;
    std::string row;  // the row as written, for change detection
};

inline std::string_view trim_view(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

inline bool parse_asset_kind(std::string_view s, AssetKind& out) {
    if (s == "image")
        out = AssetKind::image;
    else if (s == "particle")
        out = AssetKind::particle;
    else if (s == "sound")
        out = AssetKind::sound;
    else if (s == "music")
        out = AssetKind::music;
    else
        return false;
    return true;
}

inline const char* asset_kind_name(AssetKind k) {
    switch (k) {
        case AssetKind::image:
            return "image";
        case AssetKind::particle:
            return "particle";
        case AssetKind::sound:
            return "sound";
        case AssetKind::music:
            return "music";
    }
    return "?";
}

/// Parses manifest text. Malformed rows are skipped and described in `errors`
/// (one message per bad row, with its line number).
inline std::vector<ManifestEntry> parse_manifest(const std::string& text,
                                                 std::vector<std::string>* errors = nullptr) {
    std::vector<ManifestEntry> out;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    auto fail = [&](const std::string& why) {
        if (errors) errors->push_back("line " + std::to_string(number) + ": " + why);
    };
    while (std::getline(in, line)) {
        ++number;
        std::string_view v = trim_view(line);
        if (v.empty() || v.front() == '#') continue;
        std::vector<std::string_view> cols;
        std::size_t start = 0;
        for (int i = 0; i < 3; ++i) {
            std::size_t bar = v.find('|', start);
            if (bar == std::string_view::npos) break;
            cols.push_back(trim_view(v.substr(start, bar - start)));
            start = bar + 1;
        }
        cols.push_back(trim_view(v.substr(start)));
        if (cols.size() != 4) {
            fail("expected 4 columns separated by |");
            continue;
        }
        ManifestEntry e;
        e.name = std::string(cols[0]);
        e.description = std::string(cols[3]);
        e.row = std::string(v);
        if (e.name.empty() || e.name.find('/') != std::string::npos || e.name == "." ||
            e.name == "..") {
            fail("bad file name '" + e.name + "'");
            continue;
        }
        if (!parse_asset_kind(cols[1], e.kind)) {
            fail("unknown kind '" + std::string(cols[1]) + "'");
            continue;
        }
        std::string size(cols[2]);
        if (e.kind == AssetKind::image) {
            std::size_t x = size.find('x');
            char* end = nullptr;
            long w = x == std::string::npos ? 0 : std::strtol(size.c_str(), &end, 10);
            long h = x == std::string::npos ? 0 : std::strtol(size.c_str() + x + 1, &end, 10);
            if (w <= 0 || h <= 0 || w > 8192 || h > 8192) {
                fail("image '" + e.name + "' needs a size WxH");
                continue;
            }
            e.width = static_cast<int>(w);
            e.height = static_cast<int>(h);
        } else if (e.kind == AssetKind::music && !size.empty() && size != "-") {
            e.seconds = std::strtod(size.c_str(), nullptr);
        }
        out.push_back(std::move(e));
    }
    return out;
}

/// Reads and parses a manifest file; an unreadable file gives an empty list
/// (and a message in `errors`).
inline std::vector<ManifestEntry> load_manifest(const std::string& path,
                                                std::vector<std::string>* errors = nullptr) {
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        if (errors) errors->push_back("cannot read " + path);
        return {};
    }
    std::ostringstream ss;
    ss << f.rdbuf();
    return parse_manifest(ss.str(), errors);
}

/// The entry named `name`, or null.
inline const ManifestEntry* find_entry(const std::vector<ManifestEntry>& entries,
                                       std::string_view name) {
    for (const auto& e : entries)
        if (e.name == name) return &e;
    return nullptr;
}

}  // namespace lumetta::art
