// The art pack: the manifest, the generated pack and the pack checker.

#include <SDL.h>
#include <SDL_image.h>
#include <cairo.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <pugixml.hpp>
#include <set>
#include <string>
#include <vector>

#include "art/Manifest.h"
#include "art/PackCheck.h"
#include "engine/ParticleSystem.h"

namespace fs = std::filesystem;
using lumetta::art::AssetKind;
using lumetta::art::ManifestEntry;

namespace {

// Checks the generated art three ways: the manifest's own rows, the pack checker run on sound and
// spoiled packs, and the content of the sounds, particle descriptions and pictures themselves. The
// checker tests copy or plant files in a temporary folder of their own, call check_pack on it and
// compare the problems by file name; two of them also run the checker as a separate program. The
// content tests read the real pack directly through small decoders kept here. Helpers that fail to
// read something return an empty or zero result, which the calling test then turns into a failure.
std::vector<ManifestEntry> manifest() {
    std::vector<std::string> errors;
    auto entries = lumetta::art::load_manifest(LUMETTA_ART_MANIFEST, &errors);
    // The message is built only when the expectation fails, so front() is not reached on an empty
    // list.
    EXPECT_TRUE(errors.empty()) << errors.front();
    return entries;
}

std::string read_all(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::ostringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// Runs the checker executable on `dir`; returns its exit status and output.
int run_checker(const std::string& dir, std::string& out) {
    // Single quotes keep spaces in either path together, and 2>&1 folds the error stream into the
    // text the tests search.
    std::string cmd = std::string("'") + LUMETTA_ART_CHECK_EXE + "' '" + dir + "' 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return -1;
    char buf[4096];
    std::size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    // The pipe is read to its end before pclose, so the program cannot block on a full pipe while
    // it is being waited for. A program killed by a signal has no exit status and gives -1, the
    // same as one that could not be started.
    int status = pclose(p);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Seconds of audio in an MPEG-1 Layer III file, from its frame headers.
double mp3_seconds(const std::string& d) {
    // Indexed by the top four bits of a frame's third byte. The zeros at both ends stand for
    // indexes without a usable bitrate and stop the walk below.
    static const int kbps[16] = {0,   32,  40,  48,  56,  64,  80,  96,
                                 112, 128, 160, 192, 224, 256, 320, 0};
    static const int rates[4] = {44100, 48000, 32000, 0};
    std::size_t pos = 0;
    // An ID3v2 tag gives its length in four bytes of seven bits each, not counting its own 10-byte
    // header. Length bytes 0, 0, 2, 1 mean 2 * 128 + 1 = 257, so the first frame is looked for at
    // 267.
    if (d.compare(0, 3, "ID3") == 0 && d.size() > 10)
        pos = 10 + ((d[6] & 0x7f) << 21 | (d[7] & 0x7f) << 14 | (d[8] & 0x7f) << 7 | (d[9] & 0x7f));
    long frames = 0;
    int rate = 0;
    while (pos + 4 <= d.size()) {
        auto b = [&](std::size_t i) { return static_cast<unsigned char>(d[pos + i]); };
        // Accepts the sync bits with MPEG-1 Layer III and ignores the lowest bit, which only tells
        // whether a checksum follows. Anything else, such as a tag after the audio, ends the count
        // without an error.
        if (b(0) != 0xFF || (b(1) & 0xFE) != 0xFA) break;
        int br = kbps[b(2) >> 4], sr = rates[(b(2) >> 2) & 3], pad = (b(2) >> 1) & 1;
        if (br == 0 || sr == 0) break;
        rate = sr;
        // Steps over the whole frame, header included. At 128 kbit/s and 44100 Hz that is 144 *
        // 128000 / 44100 = 417 bytes after integer division, or 418 with the padding bit set.
        pos += static_cast<std::size_t>(144 * br * 1000 / sr + pad);
        ++frames;
    }
    // Each frame holds 1152 samples, about 26 ms at 44100 Hz. The last rate seen is applied to all
    // frames, and a file without a valid frame gives 0 seconds.
    return rate ? frames * 1152.0 / rate : 0.0;
}

}  // namespace

TEST(ArtManifest, ListsEveryAssetOnceWithItsKindAndSize) {
    auto entries = manifest();
    ASSERT_GT(entries.size(), 500u);
    std::set<std::string> names;
    // A set refuses a second insert of the same name, and the false in .second is what reveals the
    // duplicate.
    for (const auto& e : entries)
        EXPECT_TRUE(names.insert(e.name).second) << "listed twice: " << e.name;
    struct Case {
        const char* name;
        AssetKind kind;
        int w, h;
    };
    // The names mix spaces, hyphens, underscores and capitals, so the lookup must take them
    // exactly as written. The zero sizes of the sounds and the particle file are placeholders,
    // since only images have theirs compared.
    const Case cases[] = {
        {"egypt.mp3", AssetKind::music, 0, 0},
        {"camera_Click.wav", AssetKind::sound, 0, 0},
        {"attrection_star.plist", AssetKind::particle, 0, 0},
        {"right_Nail-Finger-4Cut.png", AssetKind::image, 44, 56},
        {"Earing 10_Penal 2.png", AssetKind::image, 126, 126},
        {"Language_title_11.png", AssetKind::image, 640, 220},
        {"boy10.png", AssetKind::image, 150, 260},
        {"Main-BG-6.png", AssetKind::image, 768, 1024},
        {"spa_I Pad Size.png", AssetKind::image, 768, 1024},
        {"Dress_I Pad Size.png", AssetKind::image, 768, 1024},
    };
    for (const auto& c : cases) {
        const ManifestEntry* e = lumetta::art::find_entry(entries, c.name);
        // Has to be an ASSERT, because the lines after it read through the pointer.
        ASSERT_NE(e, nullptr) << c.name;
        EXPECT_EQ(e->kind, c.kind) << c.name;
        if (c.kind == AssetKind::image) {
            EXPECT_EQ(e->width, c.w) << c.name;
            EXPECT_EQ(e->height, c.h) << c.name;
        }
    }
    EXPECT_EQ(lumetta::art::find_entry(entries, "Image_Save.png"), nullptr)
        << "the saved photo is not art";
}

TEST(ArtManifest, MalformedRowsAreReportedByLine) {
    std::vector<std::string> errors;
    auto entries = lumetta::art::parse_manifest(
        "# comment\n"
        "Good.png | image | 10x20 | fine\n"
        "Bad size.png | image | tenxtwenty | no size\n"
        "Weird.xyz | texture | - | unknown kind\n"
        "sub/dir.png | image | 5x5 | a path, not a name\n"
        "Too few | image\n"
        "tune.mp3 | music | 31s | ok\n",
        &errors);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].name, "Good.png");
    EXPECT_EQ(entries[0].height, 20);
    EXPECT_DOUBLE_EQ(entries[1].seconds, 31.0);
    ASSERT_EQ(errors.size(), 4u);
    // rfind with start position 0 can match only at the beginning, which makes this a prefix test.
    EXPECT_EQ(errors[0].rfind("line 3:", 0), 0u) << errors[0];
    EXPECT_EQ(errors[3].rfind("line 6:", 0), 0u) << errors[3];
}

TEST(ArtPack, GeneratedPackPassesTheChecker) {
    auto entries = manifest();
    auto problems = lumetta::art::check_pack(LUMETTA_ART_DIR, entries);
    for (const auto& p : problems) ADD_FAILURE() << p.name << ": " << p.what;
    std::string out;
    // The library call above names each problem; this run proves that the program built around it
    // agrees and exits with 0.
    EXPECT_EQ(run_checker(LUMETTA_ART_DIR, out), 0) << out;
}

TEST(ArtPack, BrokenPackIsReportedFileByFile) {
    auto entries = manifest();
    // The process id keeps test runs going on at the same time out of each other's folder, and
    // remove_all clears what an earlier run with the same id may have left.
    fs::path dir = fs::temp_directory_path() / ("lumetta-broken-pack-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const auto& e : entries) {
        // Applier.png stays absent for good. The other two are written further down in spoiled
        // form.
        if (e.name == "Applier.png" || e.name == "Shower.png" || e.name == "Foam.png") continue;
        fs::copy_file(fs::path(LUMETTA_ART_DIR) / e.name, dir / e.name);
    }
    // A link inside the pack is as good as the file; one leading out is not.
    fs::remove(dir / "Stemer.png");
    fs::create_symlink("Stemer-copy.png", dir / "Stemer.png");
    fs::copy_file(fs::path(LUMETTA_ART_DIR) / "Stemer.png", dir / "Stemer-copy.png");
    fs::remove(dir / "Play-Button.png");
    // The target is the genuine picture, so its location is the only thing the checker can object
    // to.
    fs::create_symlink(fs::path(LUMETTA_ART_DIR) / "Play-Button.png", dir / "Play-Button.png");
    // truncated: the first 100 bytes of the real file
    std::string shower = read_all(fs::path(LUMETTA_ART_DIR) / "Shower.png");
    ASSERT_GT(shower.size(), 100u);
    // The temporary stream is closed at the end of this statement, so the 100 bytes are on disk
    // before the checker reads them.
    std::ofstream(dir / "Shower.png", std::ios::binary).write(shower.data(), 100);
    // resized: a valid PNG of the wrong size, which the game plays (a note)
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 10, 12);
    ASSERT_EQ(cairo_surface_write_to_png(s, (dir / "Foam.png").c_str()), CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(s);

    auto problems = lumetta::art::check_pack(dir.string(), entries);
    // Exactly the missing, the linked, the truncated and the resized file. The inner link and the
    // unlisted Stemer-copy.png must add nothing.
    ASSERT_EQ(problems.size(), 4u);
    // Keyed by name so that the checks below do not depend on the order in which problems are
    // reported.
    std::map<std::string, lumetta::art::PackProblem> by_name;
    for (const auto& p : problems) by_name[p.name] = p;
    EXPECT_EQ(by_name["Applier.png"].what, "missing");
    EXPECT_NE(by_name["Play-Button.png"].what.find("leads outside the art folder"),
              std::string::npos)
        << by_name["Play-Button.png"].what;
    EXPECT_NE(by_name["Shower.png"].what.find("could not be decoded"), std::string::npos)
        << by_name["Shower.png"].what;
    EXPECT_EQ(by_name["Foam.png"].what, "size 10x12, expected 90x80 (the game plays it)");
    EXPECT_FALSE(by_name["Foam.png"].refused);

    std::string out;
    EXPECT_EQ(run_checker(dir.string(), out), 1);
    EXPECT_NE(out.find("Applier.png: missing\n"), std::string::npos) << out;
    EXPECT_NE(
        out.find("Shower.png: the game refuses it: image \"Shower.png\" could not be decoded"),
        std::string::npos)
        << out;
    EXPECT_NE(out.find("note: Foam.png: size 10x12, expected 90x80"), std::string::npos) << out;
    // Four problems were found, but the resized Foam.png is a note and is left out of the count of
    // failures.
    EXPECT_NE(out.find("3 of "), std::string::npos) << out;
    fs::remove_all(dir);
}

namespace {

// `plist` with the value element after <key>KEY</key> replaced by `element`.
std::string with_value(std::string plist, const std::string& key, const std::string& element) {
    const std::string tag = "<key>" + key + "</key>";
    const auto at = plist.find(tag);
    EXPECT_NE(at, std::string::npos) << key;
    if (at == std::string::npos) return plist;
    const auto from = plist.find('<', at + tag.size());
    const auto close = plist.find("</", from);
    const auto to = plist.find('>', close) + 1;
    return plist.replace(from, to - from, element);
}

std::string gzipped(const std::string& bytes) {
    z_stream zs{};
    // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own
    // format.
    deflateInit2(&zs, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
    // deflateBound gives the largest size the result can take, so the single deflate call with
    // Z_FINISH has room to complete; the string is then cut to the bytes really written.
    std::string out(deflateBound(&zs, bytes.size()), '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    zs.avail_in = static_cast<uInt>(bytes.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    deflate(&zs, Z_FINISH);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

std::string base64(const std::string& bytes) {
    static const char* k = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Takes three bytes as 24 bits and writes them as four 6-bit letters, with '=' where the input
    // ran out. The single byte 0x4D becomes 0x4D0000, whose first two groups are 19 and 16, giving
    // TQ==.
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        std::uint32_t v = std::uint32_t(static_cast<unsigned char>(bytes[i])) << 16;
        if (i + 1 < bytes.size()) v |= std::uint32_t(static_cast<unsigned char>(bytes[i + 1])) << 8;
        if (i + 2 < bytes.size()) v |= std::uint32_t(static_cast<unsigned char>(bytes[i + 2]));
        out += k[(v >> 18) & 63];
        out += k[(v >> 12) & 63];
        out += i + 1 < bytes.size() ? k[(v >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? k[v & 63] : '=';
    }
    return out;
}

}  // namespace

// The checker loads every file as the game does, with the game's limits: it
// refuses exactly what the game refuses (absurd particle counts, a duration
// that is no number, a decompression bomb, a giant image inside a
// description, an image file past the size limit, a record of images the
// game cannot read), and passes what the game plays (a JPEG named .png).
TEST(ArtPack, TheCheckerRefusesExactlyWhatTheGameRefuses) {
    const fs::path pack = LUMETTA_ART_DIR;
    fs::path dir = fs::temp_directory_path() / ("lumetta-hostile-pack-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string plist = read_all(pack / "Complete_Star_Blue_Particle.plist");
    auto entry = [](const std::string& name, AssetKind kind, int w = 0, int h = 0) {
        ManifestEntry e;
        e.name = name;
        e.kind = kind;
        e.width = w;
        e.height = h;
        return e;
    };
    std::vector<ManifestEntry> entries;
    // Writes the bytes and lists the file in one step, so the checker is asked about each planted
    // file under the right kind.
    auto plant = [&](const std::string& name, const std::string& bytes, AssetKind kind, int w = 0,
                     int h = 0) {
        std::ofstream(dir / name, std::ios::binary) << bytes;
        entries.push_back(entry(name, kind, w, h));
    };
    std::string header = "\x89PNG\r\n\x1a\n";
    // The explicit length of 21 is needed because the literal contains zero bytes, at which a
    // plain string would stop. It is a PNG header chunk: 4 bytes of length, 4 of type and 13 of
    // data, with width and height both 0xffff, or 65535.
    header += std::string("\0\0\0\x0dIHDR\0\0\xff\xff\0\0\xff\xff\x08\x06\0\0\0", 21);
    header += std::string(4, '\0');
    // Refused by the game:
    plant("many.plist", with_value(plist, "maxParticles", "<real>1e9</real>"), AssetKind::particle);
    plant("nan.plist", with_value(plist, "duration", "<real>nan</real>"), AssetKind::particle);
    // 64 MiB of zeros shrink to a tiny fraction of that, so the description itself stays small and
    // only the inflated size can be the reason for refusal.
    plant("bomb.plist",
          with_value(plist, "textureImageData",
                     "<string>" + base64(gzipped(std::string(64u << 20, '\0'))) + "</string>"),
          AssetKind::particle);
    plant("giant.plist",
          with_value(plist, "textureImageData", "<string>" + base64(gzipped(header)) + "</string>"),
          AssetKind::particle);
    std::string big = read_all(pack / "Foam.png");
    // The real picture stays at the front and its listed size is right, so the 33 MiB length of
    // the file is all that is wrong with it.
    big.resize(33u << 20, '\0');
    plant("big.png", big, AssetKind::image, 90, 80);
    // This file is not added to the entries, yet a problem is expected under its name: the checker
    // has to look for it by itself.
    std::ofstream(dir / "image-use.txt", std::ios::binary)
        << std::string("\x13\x37garbage\n\xff\n", 13);
    // Played by the game: a JPEG under a .png name, the description as it is.
    {
        SDL_Surface* surface = IMG_Load((pack / "Foam.png").c_str());
        ASSERT_NE(surface, nullptr) << IMG_GetError();
        ASSERT_EQ(IMG_SaveJPG(surface, (dir / "Foam.png").c_str(), 90), 0) << IMG_GetError();
        SDL_FreeSurface(surface);
        entries.push_back(entry("Foam.png", AssetKind::image, 90, 80));
        // Confirms by the JPEG opening bytes that the file really is not a PNG; otherwise the case
        // would prove nothing.
        ASSERT_EQ(read_all(dir / "Foam.png").compare(0, 3, "\xff\xd8\xff"), 0);
    }
    // The same description the refused ones were made from, unaltered, which shows that their
    // replaced values cause the refusals.
    plant("fine.plist", plist, AssetKind::particle);
    fs::copy_file(pack / "fx_star.png", dir / "fx_star.png");  // its texture

    auto problems = lumetta::art::check_pack(dir.string(), entries);
    std::map<std::string, std::string> refused;
    for (const auto& p : problems) {
        // Even a mere note fails here, so the JPEG must pass without any remark.
        EXPECT_TRUE(p.refused) << p.name << ": " << p.what;
        refused[p.name] += p.what;
    }
    const std::pair<const char*, const char*> want[] = {
        {"many.plist", "maxParticles"},        {"nan.plist", "not a finite number"},
        {"bomb.plist", "inflates beyond"},     {"giant.plist", "65535"},
        {"big.png", "too large for an image"}, {"image-use.txt", "names no screen"},
    };
    for (const auto& [name, why] : want) {
        SCOPED_TRACE(name);
        // Checked before the lookup, because operator[] would quietly add an empty entry for a
        // missing name and spoil the final count.
        ASSERT_EQ(refused.count(name), 1u);
        EXPECT_NE(refused[name].find(why), std::string::npos) << refused[name];
    }
    EXPECT_EQ(refused.size(), std::size(want));  // nothing more: Foam.png and fine.plist play
    fs::remove_all(dir);
}

TEST(ArtPack, SoundsHaveTheirFormatAndLength) {
    const fs::path pack = LUMETTA_ART_DIR;
    // A file that is not MPEG-1 Layer III measures 0 seconds, so this lower limit tests the format
    // as well as the length.
    EXPECT_GE(mp3_seconds(read_all(pack / "egypt.mp3")), 30.0);
    for (const char* word : {"ohwow.mp3", "cool.mp3", "pretty.mp3", "Perfect.mp3"}) {
        double s = mp3_seconds(read_all(pack / word));
        EXPECT_GT(s, 0.3) << word;
        EXPECT_LT(s, 3.0) << word;
    }
    for (const char* loop :
         {"shower.mp3", "Cream_playing.mp3", "towel_playing.mp3", "steam_playing.mp3"})
        EXPECT_GT(mp3_seconds(read_all(pack / loop)), 1.0) << loop;
    std::string wav = read_all(pack / "camera_Click.wav");
    // 44 bytes is the usual size of a WAV header, so a longer file has room for sound after it.
    ASSERT_GT(wav.size(), 44u);
    EXPECT_EQ(wav.compare(0, 4, "RIFF"), 0);
    // The form name comes after RIFF and a four-byte size, hence position 8.
    EXPECT_EQ(wav.compare(8, 4, "WAVE"), 0);
}

TEST(ArtPack, ParticleEffectsLoadInTheEngineAndBurstsEndByThemselves) {
    struct Case {
        const char* file;
        bool burst;
    };
    const Case cases[] = {
        {"shower_particle.plist", false},
        {"steam.plist", false},
        {"Drayer.plist", false},
        {"eyebrow.plist", true},
        {"attrection_star.plist", true},
        {"ExplodingRing.plist", true},
        {"dress.plist", true},
        {"Complete_Star_Blue_Particle.plist", true},
        {"like.plist", true},
        {"ToolCompleteParticle.plist", true},
        {"buffparticles.plist", true},
        {"filler.plist", true},
    };
    auto entries = manifest();
    for (const auto& c : cases) {
        engine::ParticleConfig config;
        std::string error;
        ASSERT_TRUE(engine::ParticleConfig::parse(read_all(fs::path(LUMETTA_ART_DIR) / c.file),
                                                  config, error))
            << c.file << ": " << error;
        EXPECT_GT(config.max_particles, 0) << c.file;
        // A burst must have a positive duration, after which it stops emitting. The tools' streams
        // carry a negative one, which sets no end.
        if (c.burst)
            EXPECT_GT(config.duration, 0.0f) << c.file;
        else
            EXPECT_LT(config.duration, 0.0f) << c.file;
        // The texture is named inside the description, so it is looked up separately: it must be
        // listed too, and as an image.
        const ManifestEntry* tex = lumetta::art::find_entry(entries, config.texture_file);
        ASSERT_NE(tex, nullptr) << c.file << " uses " << config.texture_file;
        EXPECT_EQ(tex->kind, AssetKind::image);
    }
}

namespace {

/// The opacity (0 to 255) of every pixel of a pack picture.
struct AlphaMap {
    int w = 0, h = 0;
    std::vector<unsigned char> a;
    int at(int x, int y) const { return a[static_cast<std::size_t>(y * w + x)]; }
};

// A picture that cannot be read gives an empty map with w 0, which the callers assert against
// before reading any pixel.
AlphaMap load_alpha(const std::string& name) {
    AlphaMap m;
    const std::string path = (fs::path(LUMETTA_ART_DIR) / name).string();
    cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
        cairo_surface_flush(s);
        m.w = cairo_image_surface_get_width(s);
        m.h = cairo_image_surface_get_height(s);
        const int stride = cairo_image_surface_get_stride(s);
        const unsigned char* d = cairo_image_surface_get_data(s);
        for (int y = 0; y < m.h; ++y)
            for (int x = 0; x < m.w; ++x) {
                std::uint32_t px;
                // Rows are found by the stride, which may be longer than w * 4. Cairo keeps an
                // ARGB32 pixel as one 32-bit number in the machine's byte order with alpha on top,
                // so shifting right by 24 works on any machine.
                std::memcpy(&px, d + y * stride + x * 4, 4);
                m.a.push_back(static_cast<unsigned char>(px >> 24));
            }
    }
    // Cairo returns an error surface rather than null on failure, so this call is right on both
    // paths.
    cairo_surface_destroy(s);
    return m;
}

// Replaces the first %d only, and the pattern must contain one: "Earing %d_Use.png" with 10 gives
// "Earing 10_Use.png".
std::string numbered(std::string pattern, int n) {
    return pattern.replace(pattern.find("%d"), 2, std::to_string(n));
}

}  // namespace

// Earrings, hair and eye shadow are drawn whole inside their pictures: nothing
// of them reaches the picture's border, where it would be cut off flat.
TEST(ArtPack, WornJewelleryHairAndEyeShadowStayInsideTheirPictures) {
    for (const char* pattern :
         {"Earing %d_Use.png", "Earing-%d_Use.png", "makeupHair %d_Use.png", "Hair-%d_Use.png",
          "Eye Shadow %d_Use.png", "Eye-Shadow-%d_Use.png"}) {
        for (int n = 1; n <= 10; ++n) {
            const std::string name = numbered(pattern, n);
            const AlphaMap m = load_alpha(name);
            // More than 4 pixels leaves an inside between the two border strips, and also catches
            // a picture that failed to load.
            ASSERT_GT(m.w, 4) << name;
            // The strongest opacity in a frame two pixels wide; in a picture 126 wide that covers
            // columns 0, 1, 124 and 125. Up to 8 of 255 is allowed, which is practically
            // invisible.
            int edge = 0;
            for (int y = 0; y < m.h; ++y)
                for (int x = 0; x < m.w; ++x)
                    if (x < 2 || y < 2 || x >= m.w - 2 || y >= m.h - 2)
                        edge = std::max(edge, m.at(x, y));
            EXPECT_LE(edge, 8) << name << " is cut off by its picture's border";
        }
    }
}

// The bust's eye shadow is blended out upwards: every column fades in over
// several pixels from nothing to its full colour, with no hard upper edge.
TEST(ArtPack, EyeShadowFadesInSoftlyFromItsUpperEdge) {
    for (int n = 1; n <= 10; ++n) {
        const std::string name = numbered("Eye Shadow %d_Use.png", n);
        const AlphaMap m = load_alpha(name);
        ASSERT_GT(m.w, 0) << name;
        int columns = 0;
        for (int x = 0; x < m.w; ++x) {
            int peak = 0;
            for (int y = 0; y < m.h; ++y) peak = std::max(peak, m.at(x, y));
            // Columns that never get properly opaque, such as those beside the shadow, have no
            // fade worth measuring.
            if (peak < 120) continue;
            ++columns;
            // Going down the column, faint is the first row with an opacity of at least 12 and
            // half the first to reach half the peak. With a peak of 200 and faint at row 20, half
            // (100 or more) may come at row 26 at the earliest. Since the peak is at least 120,
            // half's limit is at least 60, so both rows are found and faint is never below half.
            int faint = -1, half = -1;
            for (int y = 0; y < m.h && half < 0; ++y) {
                if (faint < 0 && m.at(x, y) >= 12) faint = y;
                if (m.at(x, y) >= peak / 2) half = y;
            }
            EXPECT_GE(half - faint, 6) << name << ": a hard upper edge in column " << x;
        }
        // Without this a nearly empty picture would skip every column and pass.
        EXPECT_GT(columns, 60) << name << " is too faint to see";
    }
}
