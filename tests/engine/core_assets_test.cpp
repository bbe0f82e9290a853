// Textures and the cache, sprites' image replacement, asset and data
// folders, atomic writes, the trace, the audio facade and the log.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "engine/TextureCache.h"
#include "engine/Trace.h"
#include "tests/support/EngineHarness.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Fills an image with one colour, four bytes per pixel in the order r, g, b, a and with no padding
// between rows.
Image solid(int w, int h, Color4B c) {
    Image img;
    img.width = w;
    img.height = h;
    // The casts come before the multiplication so that the product is computed in size_t and not
    // in int. A 40 x 20 image gets 40 * 20 * 4 = 3200 bytes.
    img.pixels.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    for (std::size_t i = 0; i < img.pixels.size(); i += 4) {
        img.pixels[i] = c.r;
        img.pixels[i + 1] = c.g;
        img.pixels[i + 2] = c.b;
        img.pixels[i + 3] = c.a;
    }
    return img;
}

class Assets : public ::testing::Test {
protected:
    // The first flag asks for a headless view and the second makes missing art fail the test. Both
    // are off here, so tests may ask for images that do not exist. Declared first, the harness is
    // destroyed after the members below.
    testing_support::EngineHarness h{testing_support::HarnessOptions{false, false, false}};
    std::string dir;
    std::vector<std::pair<LogLevel, std::string>> logged;

    void SetUp() override {
        dir = (fs::temp_directory_path() / "lumetta-assets-XXXXXX").string();
        ASSERT_NE(mkdtemp(dir.data()), nullptr);
        FileUtils::instance().set_asset_dirs({dir + "/missing-folder", dir});
        ASSERT_TRUE(solid(40, 20, {255, 0, 0, 255}).save_png(dir + "/red.png"));
        ASSERT_TRUE(solid(10, 30, {0, 0, 255, 128}).save_png(dir + "/blue.png"));
        std::ofstream(dir + "/junk.png") << "not an image";
        log::set_sink(
            [this](LogLevel l, std::string_view m) { logged.emplace_back(l, std::string(m)); });
    }
    void TearDown() override {
        log::set_sink(nullptr);
        fs::remove_all(dir);
    }
    int errors_mentioning(const std::string& s) const {
        int n = 0;
        for (const auto& [l, m] : logged)
            if (l == LogLevel::Error && m.find(s) != std::string::npos) ++n;
        return n;
    }
};

// Reads back what SetUp saved. Blue stays at 255 beside an alpha of 128, so a pixel read back is
// not multiplied by its alpha. Input that cannot be decoded gives an empty image.
TEST_F(Assets, ImagesRoundTripThroughPng) {
    Image img = Image::load_file(dir + "/blue.png");
    ASSERT_EQ(img.width, 10);
    ASSERT_EQ(img.height, 30);
    EXPECT_EQ(img.pixel(3, 29), (Color4B{0, 0, 255, 128}));
    // Columns run from 0 to 9, so x = 10 is the first one past the edge. It reads as transparent
    // black instead of wrapping into the next row.
    EXPECT_EQ(img.pixel(10, 0), (Color4B{0, 0, 0, 0}));  // outside
    EXPECT_TRUE(Image::load_file(dir + "/junk.png").empty());
    const std::uint8_t garbage[4] = {1, 2, 3, 4};
    EXPECT_TRUE(Image::decode(garbage, sizeof garbage).empty());
    EXPECT_TRUE(Image::decode(nullptr, 0).empty());
    // An image without pixels is not written, and the caller learns so from the return value.
    EXPECT_FALSE(Image{}.save_png(dir + "/empty.png"));
}

// A PNG's transparent colour (tRNS on an RGB or a palette image) comes out
// as alpha 0, the other colour opaque.
TEST_F(Assets, ATransparentColourDecodesAsTransparent) {
    static const std::uint8_t kRgbKeyed[] = {
        0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44,
        0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x08, 0x02, 0x00, 0x00, 0x00, 0x7b,
        0x40, 0xe8, 0xdd, 0x00, 0x00, 0x00, 0x06, 0x74, 0x52, 0x4e, 0x53, 0x00, 0xff, 0x00, 0x00,
        0x00, 0x00, 0xa4, 0xc2, 0xc0, 0x1d, 0x00, 0x00, 0x00, 0x0f, 0x49, 0x44, 0x41, 0x54, 0x78,
        0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0xc0, 0xf0, 0x9f, 0x01, 0x00, 0x07, 0xff, 0x01, 0xff, 0x01,
        0x7f, 0x89, 0xa7, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
    static const std::uint8_t kPaletteKeyed[] = {
        0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44,
        0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x08, 0x03, 0x00, 0x00, 0x00, 0xc3,
        0xfc, 0x8f, 0xb8, 0x00, 0x00, 0x00, 0x06, 0x50, 0x4c, 0x54, 0x45, 0xff, 0x00, 0x00, 0x00,
        0xff, 0x00, 0xd2, 0x87, 0xef, 0x71, 0x00, 0x00, 0x00, 0x02, 0x74, 0x52, 0x4e, 0x53, 0x00,
        0xff, 0x5b, 0x91, 0x22, 0xb5, 0x00, 0x00, 0x00, 0x0b, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c,
        0x63, 0x60, 0x60, 0x04, 0x00, 0x00, 0x04, 0x00, 0x02, 0xbf, 0x7a, 0x3f, 0x4a, 0x00, 0x00,
        0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
    struct Case {
        const char* what;
        const std::uint8_t* data;
        std::size_t size;
    };
    for (const Case c : {Case{"rgb", kRgbKeyed, sizeof kRgbKeyed},
                         Case{"palette", kPaletteKeyed, sizeof kPaletteKeyed}}) {
        const Image img = Image::decode(c.data, c.size);
        ASSERT_EQ(img.width, 2) << c.what;
        EXPECT_EQ(img.pixel(0, 0).a, 0) << c.what;
        EXPECT_EQ(img.pixel(1, 0), (Color4B{0, 255, 0, 255})) << c.what;
        EXPECT_FALSE(img.fully_opaque()) << c.what;
    }
}

TEST_F(Assets, CacheDecodesOnceAndReportsFailuresOnceWithTheFolders) {
    TextureCache& cache = TextureCache::instance();
    std::shared_ptr<Texture> a = cache.add_image("red.png");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->size(), (Size{40, 20}));
    EXPECT_EQ(cache.add_image("red.png"), a);

    EXPECT_EQ(cache.add_image("nothing.png"), nullptr);
    EXPECT_EQ(cache.add_image("nothing.png"), nullptr);
    EXPECT_EQ(errors_mentioning("nothing.png"), 1);
    EXPECT_EQ(errors_mentioning(dir + "/missing-folder"), 1);  // names the folders searched
    EXPECT_EQ(cache.add_image("junk.png"), nullptr);
    EXPECT_EQ(errors_mentioning("junk.png"), 1);

    for (const char* bad : {"/etc/passwd", "../red.png", "a/../../red.png", ""}) {
        EXPECT_EQ(cache.add_image(bad), nullptr) << bad;
    }
    EXPECT_EQ(cache.requested_files(),
              (std::vector<std::string>{"red.png", "nothing.png", "junk.png", "/etc/passwd",
                                        "../red.png", "a/../../red.png", ""}));
    EXPECT_TRUE(cache.missing_files().empty());  // not strict

    std::shared_ptr<Texture> p = cache.add_image_or_placeholder("nothing.png");
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->is_placeholder());
    EXPECT_EQ(p->size(), (Size{64, 64}));
    EXPECT_EQ(cache.add_image_or_placeholder("other-missing.png"), p);  // shared
    EXPECT_EQ(p->image().pixel(0, 0), (Color4B{255, 0, 255, 255}));
    EXPECT_EQ(p->image().pixel(8, 0), (Color4B{255, 255, 255, 255}));

    cache.set_strict(true);
    cache.add_image_or_placeholder("strict-missing.png");
    cache.add_image_or_placeholder("strict-missing.png");
    EXPECT_EQ(cache.missing_files(), (std::vector<std::string>{"strict-missing.png"}));
    cache.set_strict(false);
    cache.clear();
    EXPECT_TRUE(cache.missing_files().empty());

    std::shared_ptr<Texture> rt = cache.add_texture("rt:1", solid(2, 2, {}));
    const auto v = rt->version();
    EXPECT_EQ(cache.add_texture("rt:1", solid(3, 3, {})), rt);
    EXPECT_GT(rt->version(), v);
    EXPECT_EQ(rt->width(), 3);
    cache.remove("rt:1");
    EXPECT_EQ(cache.size(), 0u);
}

// Covers the two forms of set_texture, which differ in what happens to the rectangle, and checks
// that position and scale survive both.
TEST_F(Assets, SpriteImageReplacementKeepsOrFollowsTheRectangle) {
    auto sprite = Sprite::create("red.png");
    sprite->set_position(100, 100);
    sprite->set_scale(2.0f);
    // The content size is the unscaled one: still 40 x 20 at a scale of 2.
    EXPECT_EQ(sprite->content_size(), (Size{40, 20}));
    EXPECT_EQ(sprite->texture_file(), "red.png");

    // Handed over as a cached texture: the rectangle of the first image stays.
    sprite->set_texture(TextureCache::instance().add_image("blue.png"));
    // blue.png is 10 x 30, so the kept rectangle is now wider than the image itself. The file name
    // does change, although no name was passed.
    EXPECT_EQ(sprite->texture_rect(), (Rect{0, 0, 40, 20}));
    EXPECT_EQ(sprite->content_size(), (Size{40, 20}));
    EXPECT_EQ(sprite->texture_file(), "blue.png");

    // By file name: the rectangle follows the new image.
    sprite->set_texture("blue.png");
    EXPECT_EQ(sprite->texture_rect(), (Rect{0, 0, 10, 30}));
    // The box is scaled and centred on the position: 10 x 30 at scale 2 is 20 x 60, which starts
    // at 100 - 10 = 90 and 100 - 30 = 70.
    EXPECT_EQ(sprite->bounding_box(), (Rect{90, 70, 20, 60}));
    EXPECT_EQ(sprite->position(), (Vec2{100, 100}));
    EXPECT_EQ(sprite->scale(), (Vec2{2.0f, 2.0f}));

    // Two ways to meet a missing image: create_or_null reports it with null, while create returns
    // a usable sprite showing the placeholder.
    EXPECT_EQ(Sprite::create_or_null("nope.png"), nullptr);
    auto missing = Sprite::create("nope.png");
    ASSERT_NE(missing, nullptr);
    EXPECT_TRUE(missing->texture()->is_placeholder());
    // The placeholder is shared between missing names, so the sprite has to answer with the name
    // it was asked for.
    EXPECT_EQ(missing->texture_file(), "nope.png");
    auto from_tex = Sprite::create_with_texture(TextureCache::instance().add_image("blue.png"));
    EXPECT_EQ(from_tex->content_size(), (Size{10, 30}));
}

TEST_F(Assets, AssetNamesAreRefusedWhenTheyCouldLeaveTheFolders) {
    struct Case {
        const char* name;
        bool safe;
    };
    for (const Case c :
         {Case{"Dress 1_Use.png", true}, Case{"particles/glow.plist", true}, Case{"a..b.png", true},
          Case{"", false}, Case{"/abs.png", false}, Case{"..", false}, Case{"../x.png", false},
          Case{"x/../y.png", false}, Case{"x/..", false}, Case{"back\\slash.png", false}}) {
        EXPECT_EQ(FileUtils::is_safe_asset_name(c.name), c.safe) << c.name;
    }
    EXPECT_FALSE(FileUtils::is_safe_asset_name(std::string("a\0b", 3)));
    EXPECT_EQ(FileUtils::instance().resolve_asset("red.png"), dir + "/red.png");
    EXPECT_FALSE(FileUtils::instance().resolve_asset(dir + "/red.png").has_value());
    EXPECT_FALSE(FileUtils::instance().resolve_asset("nothing.png").has_value());
}

TEST_F(Assets, WritablePathOverridesAndAtomicWrites) {
    FileUtils& f = FileUtils::instance();
    const std::string sub = dir + "/data/nested";
    f.set_writable_path(sub);
    EXPECT_EQ(f.writable_path(), sub + "/");
    EXPECT_TRUE(fs::is_directory(sub));

    f.set_writable_path("");
    ::setenv("LUMETTA_DATA_DIR", (dir + "/env").c_str(), 1);
    EXPECT_EQ(f.writable_path(), dir + "/env/");
    ::unsetenv("LUMETTA_DATA_DIR");

    const std::string path = sub + "/settings.xml";
    ASSERT_TRUE(FileUtils::write_file_atomic(path, "first"));
    ASSERT_TRUE(FileUtils::write_file_atomic(path, std::string("sec\0ond", 7)));
    std::string back;
    ASSERT_TRUE(FileUtils::read_file(path, back));
    EXPECT_EQ(back, std::string("sec\0ond", 7));
    int others = 0;
    for (const auto& e : fs::directory_iterator(sub))
        others += e.path().filename() != "settings.xml";
    EXPECT_EQ(others, 0);  // no temporary left behind

    // A folder that does not exist: false, nothing created.
    EXPECT_FALSE(FileUtils::write_file_atomic(dir + "/no/such/dir/x", "y"));
    EXPECT_FALSE(FileUtils::read_file(dir + "/no/such/file", back));
    EXPECT_EQ(back, std::string("sec\0ond", 7));
}

// What the game reads must be a regular file no larger than its kind allows:
// a device, a pipe or a folder in a file's place is refused with a sentence
// naming it, and nothing is read.
TEST_F(Assets, ReadsRefuseWhatIsNotAFileOfItsKind) {
    ASSERT_EQ(::mkfifo((dir + "/pipe").c_str(), 0644), 0);
    const std::size_t settings_limit = FileUtils::max_bytes(FileKind::Settings);
    for (const auto& [name, size] :
         {std::pair{"/limit.txt", settings_limit}, {"/over.txt", settings_limit + 1}}) {
        std::ofstream(dir + name).close();
        fs::resize_file(dir + name, size);
    }
    struct Case {
        std::string path;
        FileKind kind;
        const char* why;  // nullptr: read
    };
    const Case cases[] = {
        {dir + "/red.png", FileKind::Image, nullptr},
        {dir + "/limit.txt", FileKind::Settings, nullptr},
        {dir + "/over.txt", FileKind::Settings, "too large for a settings file"},
        {dir + "/over.txt", FileKind::Script, nullptr},  // each kind has its own limit
        {"/dev/zero", FileKind::Script, "not a regular file"},
        {dir + "/pipe", FileKind::Script,
         "not a regular file"},  // returns at once, no writer needed
        {dir, FileKind::Settings, "is a folder"},
        {dir + "/none.txt", FileKind::Any, "No such file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string out = "untouched", why;
        const bool ok = FileUtils::read_file(c.path, out, c.kind, &why);
        EXPECT_EQ(ok, c.why == nullptr) << why;
        if (c.why != nullptr) {
            EXPECT_EQ(out, "untouched");
            EXPECT_NE(why.find(c.why), std::string::npos) << why;
            EXPECT_NE(why.find(c.path), std::string::npos) << why;
            EXPECT_FALSE(FileUtils::check_file(c.path, c.kind));
        } else {
            EXPECT_EQ(out.size(), fs::file_size(c.path));
            EXPECT_TRUE(FileUtils::check_file(c.path, c.kind));
        }
    }
}

// An art pack's file may be a link to another file of the pack, and the pack
// may itself be reached through a link; a link that leads out of it is
// refused, said so, and the next folder searched.
TEST_F(Assets, ArtLinksLeadingOutOfThePackAreRefused) {
    const std::string pack = dir + "/pack", spare = dir + "/spare";
    fs::create_directories(pack + "/sub");
    fs::create_directories(spare);
    ASSERT_TRUE(solid(4, 4, {0, 255, 0, 255}).save_png(pack + "/Play-Button.png"));
    ASSERT_TRUE(solid(4, 4, {0, 255, 0, 255}).save_png(spare + "/Out-Abs.png"));
    // A relative link target counts from the folder of the link. From pack/sub,
    // "../Play-Button.png" stays in the pack; from pack, "../red.png" leaves it.
    fs::create_symlink("Play-Button.png", pack + "/Inside.png");
    fs::create_symlink("../Play-Button.png", pack + "/sub/Up-Inside.png");
    fs::create_symlink("../red.png", pack + "/Out-Rel.png");
    fs::create_symlink(dir + "/red.png", pack + "/Out-Abs.png");
    // A link to a folder: the name "escape/red.png" contains no ".." and passes as a name, yet
    // leads out of the pack.
    fs::create_symlink(dir, pack + "/escape");
    fs::create_symlink(pack, dir + "/pack-link");
    // The second round reaches the pack through a link. Comparing resolved files with the
    // unresolved folder name would then refuse the pack's own files.
    for (const std::string& folder : {pack, dir + "/pack-link"}) {
        SCOPED_TRACE(folder);
        FileUtils::instance().set_asset_dirs({folder, spare});
        // The result is the folder plus the name as asked for, not the target of the link.
        for (const char* name : {"Play-Button.png", "Inside.png", "sub/Up-Inside.png"})
            EXPECT_EQ(FileUtils::instance().resolve_asset(name), folder + "/" + name);
        // Emptied in each round so that the count below covers this round's two refusals. It is
        // taken before Out-Abs.png is looked up, which could log another.
        logged.clear();
        EXPECT_FALSE(FileUtils::instance().resolve_asset("Out-Rel.png").has_value());
        EXPECT_FALSE(FileUtils::instance().resolve_asset("escape/red.png").has_value());
        EXPECT_EQ(errors_mentioning("outside the art folder"), 2);
        // Refused in the pack, found in the next folder.
        EXPECT_EQ(FileUtils::instance().resolve_asset("Out-Abs.png"), spare + "/Out-Abs.png");
    }
    // The folders of the last round are still set, so the cache searches pack-link and then spare,
    // and the same refusal reaches add_image as null.
    TextureCache::instance().clear();
    EXPECT_EQ(TextureCache::instance().add_image("Out-Rel.png"), nullptr);
    EXPECT_NE(TextureCache::instance().add_image("Inside.png"), nullptr);
}

// Temporary files of atomic writes are named as only the game names them:
// its own prefix, the writing process's id and a counter. The clean-up takes
// only those, of processes that no longer run, and nothing a write of this
// process is using; a player's own files with ".tmp." in their names stay,
// whatever follows it.
TEST_F(Assets, OnlyTheGamesOwnStaleTemporaryFilesAreRemoved) {
    const std::string data = dir + "/data";
    fs::create_directories(data);
    const std::string prefix = FileUtils::temp_file_prefix();
    EXPECT_EQ(prefix, ".lumetta-tmp.");
    // A process that ran and is gone, and one that runs (this one's parent).
    const pid_t gone = ::fork();
    if (gone == 0) ::_exit(0);
    ASSERT_GT(gone, 0);
    ::waitpid(gone, nullptr, 0);
    const std::string dead = std::to_string(gone), live = std::to_string(::getppid());
    const std::vector<std::string> stale = {prefix + dead + ".1", prefix + dead + ".27",
                                            prefix + std::to_string(::getpid()) + ".3"};
    const std::vector<std::string> kept = {
        "notes.tmp.backup",        "thesis.tmp.final2",        "budget.tmp.2024.01",
        "photo.jpg.tmp.abc123",    "draft.tmp.v2beta",         "build.tmp.123.4",
        "settings.txt.tmp.Q1w2E3", "Image_Save.png",           "settings.txt",
        prefix + live + ".5",      prefix + dead + ".x",       prefix + dead,
        prefix + dead + ".1.png",  "x" + prefix + dead + ".1", ".lumetta-tmp." + dead + ".",
        "settings.txt.damaged"};
    for (const auto& n : stale) std::ofstream(data + "/" + n) << "partial";
    for (const auto& n : kept) std::ofstream(data + "/" + n) << "keep";
    // Named like one, but a folder and a link: never taken.
    fs::create_directories(data + "/" + prefix + dead + ".8");
    fs::create_symlink("settings.txt", data + "/" + prefix + dead + ".9");
    auto names = [&] {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(data))
            out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    };
    EXPECT_EQ(FileUtils::remove_stale_temp_files(data), 3);
    std::vector<std::string> want = kept;
    want.push_back(prefix + dead + ".8");
    want.push_back(prefix + dead + ".9");
    std::sort(want.begin(), want.end());
    EXPECT_EQ(names(), want);

    // A write names its temporary file so, and a clean-up while it is half
    // done leaves it be.
    int removed_meanwhile = -1;
    std::vector<std::string> during;
    FileUtils::set_write_fault_hook([&](WriteStep step, const std::string&) {
        if (step == WriteStep::WriteRest) {
            during = names();
            removed_meanwhile = FileUtils::remove_stale_temp_files(data);
        }
        return false;
    });
    const bool written = FileUtils::write_file_atomic(data + "/settings.txt", "new");
    FileUtils::set_write_fault_hook(nullptr);
    EXPECT_TRUE(written);
    EXPECT_EQ(removed_meanwhile, 0);
    const std::string mine = prefix + std::to_string(::getpid()) + ".";
    EXPECT_EQ(std::count_if(during.begin(), during.end(),
                            [&](const std::string& n) { return n.rfind(mine, 0) == 0; }),
              1);
    EXPECT_EQ(names(), want);
}

// Every output follows one rule: nothing there (in a folder that exists) or
// a regular file is written, a link is followed to a regular file; a folder,
// a device, a pipe or a link to anything else is refused with a sentence
// naming it, and left exactly as it was.
TEST_F(Assets, OutputsWriteFilesAndRefuseWhateverElseStandsAtTheirPath) {
    ASSERT_EQ(::mkfifo((dir + "/pipe").c_str(), 0644), 0);
    fs::create_directories(dir + "/folder");
    std::ofstream(dir + "/target.txt") << "old";
    fs::create_symlink("target.txt", dir + "/to-file");
    fs::create_symlink("pipe", dir + "/to-pipe");
    fs::create_symlink("/dev/null", dir + "/to-device");
    fs::create_symlink("gone.txt", dir + "/to-nothing");
    struct Case {
        std::string path;
        std::string refused;  // empty: written
    };
    const Case cases[] = {
        {dir + "/new.txt", ""},
        {dir + "/target.txt", ""},
        {dir + "/to-file", ""},
        {dir + "/folder", "it is a folder, not a file"},
        {dir + "/pipe", "it is a pipe (FIFO), not a file"},
        {"/dev/full", "it is a device, not a file"},
        {dir + "/to-pipe", "it is a symbolic link to a pipe (FIFO), not to a file"},
        {dir + "/to-device", "it is a symbolic link to a device, not to a file"},
        {dir + "/to-nothing", "a symbolic link to nothing"},
        {dir + "/no/such/out.txt", "no folder '" + dir + "/no/such'"},
        {dir + "/", "not a file name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string why;
        EXPECT_EQ(FileUtils::check_output(c.path, &why), c.refused.empty()) << why;
        const int fd = FileUtils::open_output(c.path, &why);
        EXPECT_EQ(fd >= 0, c.refused.empty()) << why;
        if (fd >= 0) {
            EXPECT_EQ(::write(fd, "streamed", 8), 8);
            ::close(fd);
        }
        const bool written = FileUtils::write_file_atomic(c.path, "whole", &why);
        EXPECT_EQ(written, c.refused.empty()) << why;
        if (!c.refused.empty()) {
            EXPECT_NE(why.find(c.refused), std::string::npos) << why;
            EXPECT_NE(why.find("'" + c.path + "'"), std::string::npos) << why;
            EXPECT_EQ(why.find("old file kept"), std::string::npos) << why;
        }
    }
    // The link was followed: the file it leads to holds the last write, the
    // link is still a link; the pipe, the folder and the device are as they were.
    EXPECT_TRUE(fs::is_symlink(dir + "/to-file"));
    std::string text;
    ASSERT_TRUE(FileUtils::read_file(dir + "/target.txt", text));
    EXPECT_EQ(text, "whole");
    EXPECT_TRUE(fs::is_fifo(dir + "/pipe"));
    EXPECT_TRUE(fs::is_directory(dir + "/folder"));
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
    EXPECT_FALSE(fs::exists(dir + "/gone.txt"));
    EXPECT_EQ(FileUtils::remove_stale_temp_files(dir), 0);  // none left behind
}

// A failed atomic write names the step, the file and the system's reason,
// and says "(old file kept)" only when there was an old file to keep.
TEST_F(Assets, AFailedAtomicWriteSaysWhyAndWhetherAnOldFileStands) {
    struct Case {
        std::string path;
        const char* why;
        bool old_kept;
    };
    std::ofstream(dir + "/old.txt") << "old";
    const Case cases[] = {
        {dir + "/red.png/x.txt", "Not a directory", false},  // under a file
        {dir + "/no/such/x.txt", "No such file or directory", false},
        {dir + "/old.txt", "File too large (old file kept)", true},
        {dir + "/fresh.txt", "File too large", false},
    };
    // A full disk: every write past a byte fails.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old_limit{};
    ::getrlimit(RLIMIT_FSIZE, &old_limit);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        rlimit one{1, old_limit.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &one);
        std::string why;
        const bool written = FileUtils::write_file_atomic(c.path, "data", &why);
        ::setrlimit(RLIMIT_FSIZE, &old_limit);
        EXPECT_FALSE(written);
        EXPECT_NE(why.find(c.why), std::string::npos) << why;
        EXPECT_NE(why.find("'" + c.path + "'"), std::string::npos) << why;
        EXPECT_EQ(why.find("(old file kept)") != std::string::npos, c.old_kept) << why;
    }
    std::signal(SIGXFSZ, SIG_DFL);
    std::string text;
    ASSERT_TRUE(FileUtils::read_file(dir + "/old.txt", text));
    EXPECT_EQ(text, "old");
    // The failed writes took their temporary files away.
    EXPECT_EQ(FileUtils::remove_stale_temp_files(dir), 0);
    EXPECT_FALSE(fs::exists(dir + "/fresh.txt"));
}

TEST_F(Assets, TraceLinesAreJsonWithEscapedStrings) {
    Trace& t = Trace::instance();
    t.clear_captured();
    h.advance(0.5);
    t.event("host",
            {{"method", std::string("say \"hi\"\n\\\x01")}, {"ok", true}, {"n", 3}, {"v", 0.25}});
    ASSERT_EQ(t.captured().size(), 1u);
    EXPECT_EQ(t.captured()[0],
              "{\"t\":0.5,\"type\":\"host\",\"method\":\"say "
              "\\\"hi\\\"\\n\\\\\\u0001\",\"ok\":true,\"n\":3,\"v\":0.25}");

    const std::string file = dir + "/trace.jsonl";
    ASSERT_TRUE(t.open(file));
    t.event("setting", {{"key", std::string("temp")}, {"value", 1}});
    t.close();
    std::string text;
    ASSERT_TRUE(FileUtils::read_file(file, text));
    EXPECT_EQ(text, "{\"t\":0.5,\"type\":\"setting\",\"key\":\"temp\",\"value\":1}\n");
    EXPECT_FALSE(t.open(dir + "/no/such/dir/trace"));
}

TEST_F(Assets, AudioFacadeForwardsRecordsAndTraces) {
    Audio& a = Audio::instance();
    Trace::instance().clear_captured();
    a.play_background_music("egypt.mp3", true);
    a.set_background_music_volume(1.7f);
    EXPECT_EQ(a.background_music_volume(), 1.0f);
    a.set_effects_volume(0.25f);
    EXPECT_EQ(a.effects_volume(), 0.25f);
    const unsigned once = a.play_effect("click.mp3");
    const unsigned loop = a.play_effect("steam.mp3", true);
    const unsigned loop2 = a.play_effect("water.mp3", true);
    EXPECT_NE(once, 0u);
    EXPECT_NE(once, loop);
    a.stop_effect(loop);
    auto& rec = h.audio();
    EXPECT_EQ(rec.looping_now(), (std::vector<std::string>{"water.mp3"}));
    a.stop_all_effects();
    EXPECT_TRUE(rec.looping_now().empty());
    EXPECT_EQ(rec.effects_played(),
              (std::vector<std::string>{"click.mp3", "steam.mp3", "water.mp3"}));
    EXPECT_EQ(rec.count_effect("click.mp3"), 1);
    a.resume_background_music();
    std::vector<std::string> ops;
    for (const auto& c : rec.calls()) ops.push_back(c.op);
    EXPECT_EQ(ops, (std::vector<std::string>{"play_music", "music_volume", "effects_volume",
                                             "effect", "effect", "effect", "stop_effect",
                                             "stop_all", "resume_music"}));
    const auto& lines = Trace::instance().captured();
    ASSERT_EQ(lines.size(), ops.size());
    EXPECT_NE(lines[0].find("\"type\":\"music\",\"file\":\"egypt.mp3\",\"loop\":true"),
              std::string::npos);
    EXPECT_NE(lines[3].find("\"type\":\"sound\",\"file\":\"click.mp3\",\"loop\":false"),
              std::string::npos);
    EXPECT_NE(lines[7].find("\"type\":\"stop_sounds\""), std::string::npos);
    a.reset();
    EXPECT_TRUE(h.audio().calls().empty());
    (void)loop2;
}

TEST_F(Assets, LogLevelsFilterAndTheSinkSeesFormattedLines) {
    // The level outlives this test, so it is saved here and put back before the first check that
    // could end the test early.
    const LogLevel old = log::level();
    log::set_level(LogLevel::Warning);
    log::debug("d %d", 1);
    log::info("i %d", 2);
    log::warning("w %d", 3);
    // Two characters plus 600 make 602, which a small fixed formatting buffer would cut short.
    log::error("e %s", std::string(600, 'x').c_str());
    log::set_level(old);
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_EQ(logged[0], (std::pair<LogLevel, std::string>{LogLevel::Warning, "w 3"}));
    EXPECT_EQ(logged[1].second.size(), 602u);  // long lines are not cut
}

// Text from outside (a script line, a file name, the environment) reaches the
// terminal with its control bytes written out, so that it cannot retitle the
// window or move the cursor; readable text, in any script, passes as it is.
TEST_F(Assets, LoggedTextFromOutsideHasItsControlBytesEscaped) {
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
        {"plain text, caf\xc3\xa9, \xe6\x97\xa5\xe6\x9c\xac, \xf0\x9f\x92\x85",
         "plain text, caf\xc3\xa9, \xe6\x97\xa5\xe6\x9c\xac, \xf0\x9f\x92\x85"},
        {"title \x1b]0;owned\x07 here", "title \\x1b]0;owned\\x07 here"},
        {"two\nlines\r\ttab", "two\\nlines\\r\\ttab"},
        {"del \x7f nul " + std::string(1, '\0'), "del \\x7f nul \\x00"},
        {"c1 csi \xc2\x9b"
         "2J",
         "c1 csi \\xc2\\x9b2J"},  // U+009B, a CSI
        {"raw \x9b"
         "2J \xff \xc3",
         "raw \\x9b2J \\xff \\xc3"},  // broken UTF-8
        {"overlong \xc0\xaf \xed\xa0\x80", "overlong \\xc0\\xaf \\xed\\xa0\\x80"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(log::printable(c.in), c.out);
        EXPECT_EQ(log::is_printable(c.in), c.in == c.out);
        logged.clear();
        log::warning("script line 3: %s", c.in.c_str());
        ASSERT_EQ(logged.size(), 1u);
        // (a NUL ends the formatted argument)
        EXPECT_EQ(logged[0].second,
                  "script line 3: " + log::printable(c.in.substr(0, c.in.find('\0'))));
    }
}

}  // namespace
