// Particle effects: description files real-shaped and hostile, emission,
// duration, motion in both emitter modes, determinism and self-removal.

#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/FileUtils.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/ParticleSystem.h"
#include "engine/Random.h"
#include "engine/Texture.h"
#include "tests/engine/media_support.h"
#include "tests/support/EngineHarness.h"

namespace fs = std::filesystem;
using engine::ParticleConfig;
using engine::ParticleSystem;

namespace {

std::string base64(const std::vector<std::uint8_t>& data) {
    static const char* abc = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t i = 0;
    for (; i + 2 < data.size(); i += 3) {
        const std::uint32_t v =
            (std::uint32_t(data[i]) << 16) | (std::uint32_t(data[i + 1]) << 8) | data[i + 2];
        for (int k = 3; k >= 0; --k) out += abc[(v >> (6 * k)) & 63];
        if (out.size() % 77 == 76) out += '\n';  // files wrap their base64
    }
    if (i + 1 == data.size()) {
        const std::uint32_t v = std::uint32_t(data[i]) << 16;
        out += abc[(v >> 18) & 63];
        out += abc[(v >> 12) & 63];
        out += "==";
    } else if (i + 2 == data.size()) {
        const std::uint32_t v = (std::uint32_t(data[i]) << 16) | (std::uint32_t(data[i + 1]) << 8);
        out += abc[(v >> 18) & 63];
        out += abc[(v >> 12) & 63];
        out += abc[(v >> 6) & 63];
        out += '=';
    }
    return out;
}

// gzip (window bits 31) or zlib (15) compression.
std::vector<std::uint8_t> compress(const std::vector<std::uint8_t>& in, int window_bits) {
    // Zeroing the struct leaves the allocator hooks null, which tells zlib to use its default
    // allocators. deflateInit2 reads them, so they must be set before that call.
    z_stream zs{};
    EXPECT_EQ(deflateInit2(&zs, 9, Z_DEFLATED, window_bits, 8, Z_DEFAULT_STRATEGY), Z_OK);
    // The bound and the spare 64 bytes leave room for the whole result, so one deflate call with
    // Z_FINISH can reach Z_STREAM_END. With a smaller buffer it would stop early and the output
    // would be cut.
    std::vector<std::uint8_t> out(deflateBound(&zs, uLong(in.size())) + 64);
    // zlib's input pointer is not const by default, but deflate only reads through it.
    zs.next_in = const_cast<Bytef*>(in.data());
    zs.avail_in = uInt(in.size());
    zs.next_out = out.data();
    zs.avail_out = uInt(out.size());
    EXPECT_EQ(deflate(&zs, Z_FINISH), Z_STREAM_END);
    // Trims the buffer from its upper bound to the bytes really written, or the spare zeros would
    // follow the stream as trailing data.
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

std::vector<std::uint8_t> png_bytes(int w, int h, engine::Color4B c) {
    const std::string tmp =
        (fs::temp_directory_path() / ("lumetta-particle-" + std::to_string(::getpid()) + ".png"))
            .string();
    EXPECT_TRUE(media_test::solid(w, h, c).save_png(tmp));
    std::string bytes;
    EXPECT_TRUE(engine::FileUtils::read_file(tmp, bytes));
    fs::remove(tmp);
    return {bytes.begin(), bytes.end()};
}

using Keys = std::map<std::string, std::string>;  // key -> value element

// A description that parses, from which each case departs by a key or two. It is a gravity emitter
// (type 0) with a duration of -1, which runs without end, and a lifespan free of variance.
Keys base_keys() {
    return {
        {"maxParticles", "<real>50</real>"},
        {"duration", "<real>-1.00</real>"},
        {"emitterType", "<real>0</real>"},
        {"particleLifespan", "<real>1.0</real>"},
        {"particleLifespanVariance", "<real>0</real>"},
        {"startParticleSize", "<real>10</real>"},
        {"finishParticleSize", "<real>2</real>"},
        {"angle", "<real>90</real>"},
        {"speed", "<real>100</real>"},
        {"gravityx", "<real>0</real>"},
        {"gravityy", "<real>0</real>"},
        {"startColorRed", "<real>1</real>"},
        {"startColorGreen", "<real>0.5</real>"},
        {"startColorBlue", "<real>0</real>"},
        {"startColorAlpha", "<real>1</real>"},
        {"finishColorAlpha", "<real>0</real>"},
        {"blendFuncSource", "<integer>770</integer>"},
        {"blendFuncDestination", "<integer>1</integer>"},
        {"textureFileName", "<string>spark.png</string>"},
        {"textureImageData", "<string></string>"},
    };
}

std::string plist(const Keys& keys) {
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST "
        "1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\">\n<dict>\n";
    for (const auto& [k, v] : keys) xml += "  <key>" + k + "</key>\n  " + v + "\n";
    return xml + "</dict>\n</plist>\n";
}

Keys with(Keys k, const std::string& key, const std::string& value) {
    if (value.empty())
        k.erase(key);
    else
        k[key] = value;
    return k;
}

TEST(MediaParticles, ParsesRealShapedFiles) {
    const auto png = png_bytes(8, 8, {255, 255, 255, 255});
    struct Case {
        const char* name;
        Keys keys;
        int max_particles;
        int emitter;
        bool embedded;
    };
    const std::vector<Case> cases = {
        {"gravity emitter with a texture file", base_keys(), 50, 0, false},
        {"radius emitter",
         with(with(with(base_keys(), "emitterType", "<integer>1</integer>"), "maxRadius",
                   "<real>120</real>"),
              "rotatePerSecond", "<real>90</real>"),
         50, 1, false},
        {"gzip embedded PNG",
         with(base_keys(), "textureImageData",
              "<string>" + base64(compress(png, 31)) + "</string>"),
         50, 0, true},
        {"zlib embedded PNG",
         with(base_keys(), "textureImageData",
              "<string>" + base64(compress(png, 15)) + "</string>"),
         50, 0, true},
        {"uncompressed embedded PNG",
         with(base_keys(), "textureImageData", "<string>" + base64(png) + "</string>"), 50, 0,
         true},
        {"empty numbers read as 0", with(base_keys(), "gravityx", "<real></real>"), 50, 0, false},
        {"integer counts", with(base_keys(), "maxParticles", "<integer>200</integer>"), 200, 0,
         false},
        {"the other spelling of the lifespan",
         with(with(base_keys(), "particleLifespan", ""), "particleLifeSpan", "<real>2</real>"), 50,
         0, false},
        {"booleans and extra keys",
         with(with(base_keys(), "yCoordFlipped", "<true/>"), "configName", "<string>x</string>"),
         50, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ParticleConfig cfg;
        std::string error;
        ASSERT_TRUE(ParticleConfig::parse(plist(c.keys), cfg, error)) << error;
        EXPECT_EQ(cfg.max_particles, c.max_particles);
        EXPECT_EQ(cfg.emitter_type, c.emitter);
        EXPECT_EQ(cfg.texture_file, "spark.png");
        EXPECT_EQ(!cfg.texture_image.empty(), c.embedded);
        if (c.embedded) {
            EXPECT_EQ(cfg.texture_image, png);
        }
        EXPECT_FLOAT_EQ(cfg.start_color.g, 0.5f);
        EXPECT_EQ(cfg.blend_destination, 1);
    }
}

TEST(MediaParticles, RefusesDamagedAndHostileFiles) {
    std::vector<std::uint8_t> zeros(32u << 20, 0);  // a 32 MiB bomb in a few kilobytes
    const std::string bomb = base64(compress(zeros, 31));
    zeros.clear();
    zeros.shrink_to_fit();
    std::vector<std::uint8_t> huge_png = png_bytes(2, 2, {1, 2, 3, 255});
    huge_png[16] = 0x7f;  // IHDR width: two billion pixels
    std::vector<std::uint8_t> gz = compress(png_bytes(4, 4, {0, 0, 0, 255}), 31);
    gz.resize(gz.size() / 2);
    struct Case {
        const char* name;
        std::string xml;
        const char* error_part;
    };
    const std::vector<Case> cases = {
        {"not XML", "this is no plist", "XML"},
        {"cut off", plist(base_keys()).substr(0, 300), "XML"},
        {"no dict", "<plist version=\"1.0\"><array/></plist>", "dict"},
        {"missing maxParticles", plist(with(base_keys(), "maxParticles", "")), "maxParticles"},
        {"missing lifespan", plist(with(base_keys(), "particleLifespan", "")), "particleLifespan"},
        {"absurd count", plist(with(base_keys(), "maxParticles", "<real>1000000000</real>")),
         "maxParticles"},
        {"negative count", plist(with(base_keys(), "maxParticles", "<integer>-5</integer>")),
         "maxParticles"},
        {"NaN", plist(with(base_keys(), "speed", "<real>nan</real>")), "speed"},
        {"infinity", plist(with(base_keys(), "gravityy", "<real>-inf</real>")), "gravityy"},
        {"absurd size", plist(with(base_keys(), "startParticleSize", "<real>1e30</real>")),
         "startParticleSize"},
        {"malformed number", plist(with(base_keys(), "angle", "<real>12abc</real>")), "angle"},
        {"negative lifespan", plist(with(base_keys(), "particleLifespan", "<real>-1</real>")),
         "negative"},
        {"unknown emitter", plist(with(base_keys(), "emitterType", "<integer>7</integer>")),
         "emitterType"},
        {"key without value", "<plist><dict><key>maxParticles</key></dict></plist>", "no value"},
        {"decompression bomb",
         plist(with(base_keys(), "textureImageData", "<string>" + bomb + "</string>")),
         "inflates beyond"},
        {"not base64", plist(with(base_keys(), "textureImageData", "<string>@@@@</string>")),
         "base64"},
        {"not compressed data",
         plist(with(base_keys(), "textureImageData",
                    "<string>" + base64({1, 2, 3, 4, 5, 6}) + "</string>")),
         "gzip"},
        {"truncated gzip",
         plist(with(base_keys(), "textureImageData", "<string>" + base64(gz) + "</string>")),
         "truncated"},
        {"not an image",
         plist(with(base_keys(), "textureImageData",
                    "<string>" + base64(compress({'h', 'i'}, 31)) + "</string>")),
         "neither"},
        {"image of absurd size",
         plist(with(base_keys(), "textureImageData",
                    "<string>" + base64(compress(huge_png, 31)) + "</string>")),
         "absurd size"},
        {"over-large file", std::string(ParticleConfig::kMaxFileBytes + 1, ' '), "larger"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ParticleConfig cfg;
        std::string error;
        EXPECT_FALSE(ParticleConfig::parse(c.xml, cfg, error));
        EXPECT_NE(error.find(c.error_part), std::string::npos) << error;
    }
}

class MediaParticleSystem : public ::testing::Test {
protected:
    testing_support::EngineHarness harness{
        {.render = false, .strict_assets = false, .use_art_pack = false}};
    std::string dir;
    std::vector<std::string> errors;
    // Not an owner: the scene holds the layer, so the pointer is good as long as that scene lives.
    engine::Layer* layer = nullptr;

    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "lumetta-particles-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        fs::create_directories(dir + "/art");
        engine::FileUtils::instance().set_asset_dirs({dir + "/art"});
        engine::log::set_sink([this](engine::LogLevel level, std::string_view line) {
            if (level == engine::LogLevel::Error) errors.emplace_back(line);
        });
        auto scene = engine::Scene::create();
        auto l = engine::Layer::create();
        layer = l.get();
        scene->add(std::move(l));
        harness.run(std::move(scene));
        engine::random::seed_effects(1234);
    }
    void TearDown() override {
        engine::log::set_sink(nullptr);
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    void put(const std::string& name, const std::string& text) {
        std::ofstream(dir + "/art/" + name, std::ios::binary) << text;
    }
    static ParticleConfig simple(int max, float life, float duration) {
        ParticleConfig c;
        c.max_particles = max;
        c.life = life;
        c.duration = duration;
        c.start_size = c.finish_size = 4;
        return c;
    }
    // One particle, emitted on the first frame.
    static ParticleConfig single(float life) {
        ParticleConfig c = simple(1, life, -1.0f);
        c.emission_rate = 1000;
        return c;
    }
    // Centres of the particles drawn, in design space.
    static std::vector<engine::Vec2> centres(ParticleSystem& ps) {
        media_test::RecordingRenderer r;
        ps.draw(r, ps.node_to_world_transform());
        std::vector<engine::Vec2> out;
        if (r.batches.empty()) return out;
        EXPECT_EQ(r.batches.size(), 1u);  // one batched call per system
        const auto& v = r.batches[0].vertices;
        for (std::size_t i = 0; i + 3 < v.size(); i += 4) {
            out.push_back({(v[i].position.x + v[i + 2].position.x) / 2,
                           (v[i].position.y + v[i + 2].position.y) / 2});
        }
        return out;
    }
};

TEST_F(MediaParticleSystem, LoadsFromTheArtFolderWithItsTexture) {
    // The image must be in place before the system is created, for the description names it in
    // textureFileName. Its width of 4 is what the last check recognises.
    ASSERT_TRUE(media_test::solid(4, 4, {255, 0, 0, 255}).save_png(dir + "/art/spark.png"));
    put("fire.plist", plist(base_keys()));
    auto ps = ParticleSystem::create_or_null("fire.plist");
    ASSERT_NE(ps, nullptr);
    EXPECT_TRUE(ps->loaded());
    EXPECT_EQ(ps->file(), "fire.plist");
    ASSERT_NE(ps->texture(), nullptr);
    EXPECT_EQ(ps->texture()->width(), 4);
    EXPECT_TRUE(errors.empty());
}

TEST_F(MediaParticleSystem, MissingRefusedOrDamagedFilesGiveNoEffect) {
    put("broken.plist", "<plist><dict><key>maxParticles</key>");
    put("bomb.plist", plist(with(base_keys(), "maxParticles", "<real>1e8</real>")));
    for (const char* name :
         {"nothing.plist", "broken.plist", "bomb.plist", "../art/bomb.plist", "/etc/passwd", ""}) {
        SCOPED_TRACE(name);
        errors.clear();
        EXPECT_EQ(ParticleSystem::create_or_null(name), nullptr);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(name), std::string::npos);
        auto empty = ParticleSystem::create(name);  // still a node to place
        ASSERT_NE(empty, nullptr);
        EXPECT_FALSE(empty->loaded());
        empty->update(1.0f);
        EXPECT_EQ(empty->particle_count(), 0);
    }
}

TEST_F(MediaParticleSystem, TextureNamesOutsideTheArtFolderAreRefused) {
    put("escape.plist",
        plist(with(base_keys(), "textureFileName", "<string>../../etc/secret.png</string>")));
    auto ps = ParticleSystem::create_or_null("escape.plist");
    ASSERT_NE(ps, nullptr);  // the effect itself is fine
    EXPECT_EQ(ps->texture(), nullptr);
}

TEST_F(MediaParticleSystem, EmitsAtMaxOverLifeUpToThePool) {
    auto* ps =
        layer->add(ParticleSystem::create_with_config(simple(100, 2.0f, -1.0f)));  // 50 a second
    harness.advance(1.0);
    EXPECT_NEAR(ps->particle_count(), 50, 2);
    harness.advance(3.0);
    EXPECT_LE(ps->particle_count(), 100);
    EXPECT_GE(ps->particle_count(), 97);
    EXPECT_TRUE(ps->is_active());
    ParticleConfig explicit_rate = simple(100, 2.0f, -1.0f);
    explicit_rate.emission_rate = 10;
    auto* slow = layer->add(ParticleSystem::create_with_config(explicit_rate));
    harness.advance(1.0);
    EXPECT_NEAR(slow->particle_count(), 10, 1);
}

TEST_F(MediaParticleSystem, AFiniteSystemStopsFinishesAndCanRemoveItself) {
    // Emission runs for 0.3 s at 60 / 0.5 = 120 a second, about 36 particles, so the pool never
    // fills. The last ones die near 0.8 s. The checks at 0.2, 0.4 and 1.4 s fall before the end of
    // emission, between it and the last death, and after both.
    auto* kept = layer->add(ParticleSystem::create_with_config(simple(60, 0.5f, 0.3f)));
    auto* gone = layer->add(ParticleSystem::create_with_config(simple(60, 0.5f, 0.3f)));
    // Once this system has finished, the pointer must not be used again; the checks below look at
    // the layer's children instead.
    gone->set_auto_remove_on_finish(true);
    harness.advance(0.2);
    EXPECT_TRUE(kept->is_active());
    EXPECT_GT(kept->particle_count(), 0);
    harness.advance(0.2);
    EXPECT_FALSE(kept->is_active());  // emission over, particles still alive
    EXPECT_GT(kept->particle_count(), 0);
    harness.advance(1.0);
    EXPECT_EQ(kept->particle_count(), 0);
    ASSERT_EQ(layer->children().size(), 1u);
    EXPECT_EQ(layer->children()[0].get(), kept);  // the other one removed itself
    // A finished system is still a working node: a reset makes it active and it emits again.
    kept->reset_system();
    EXPECT_TRUE(kept->is_active());
    harness.advance(0.1);
    EXPECT_GT(kept->particle_count(), 0);
}

TEST_F(MediaParticleSystem, GravityModeFollowsSpeedAngleAndGravity) {
    // A life of 10 seconds keeps the same particle in flight for the whole measurement.
    ParticleConfig c = single(10.0f);
    c.speed = 60;
    c.angle = 0;  // to the right
    c.gravity = {0, -100};
    auto* ps = layer->add(ParticleSystem::create_with_config(c));
    ps->set_position(100, 500);
    harness.advance(1.0);
    auto pts = centres(*ps);
    ASSERT_EQ(pts.size(), 1u);
    // About one second of flight: x ~ 60, y ~ -50 (Euler steps, slightly more).
    EXPECT_NEAR(pts[0].x, 160, 2.0);
    EXPECT_NEAR(pts[0].y, 450, 2.5);
    // Free fall would end at exactly 450. When the velocity is stepped before the position, n
    // steps in one second drop 50 * (1 + 1/n), a little more than 50, so the particle has to be
    // strictly below.
    EXPECT_LT(pts[0].y, 450);
}

TEST_F(MediaParticleSystem, RadiusModeCirclesInwardOverTheLife) {
    ParticleConfig c = single(1.0f);
    // In this mode the position comes from a radius and an angle around the source. The radius
    // falls from 100 to 0 over the one-second life while the angle grows by 90 degrees a second.
    c.emitter_type = 1;
    c.max_radius = 100;
    c.min_radius = 0;
    c.rotate_per_second = 90;
    c.angle = 0;
    auto* ps = layer->add(ParticleSystem::create_with_config(c));
    ps->set_position(400, 400);
    harness.frame();
    auto first = centres(*ps);
    ASSERT_EQ(first.size(), 1u);
    // One frame has already passed, so the radius is slightly under 100; the tolerance allows for
    // it.
    EXPECT_NEAR((first[0] - engine::Vec2{400, 400}).length(), 100, 3.0);
    harness.advance(0.5);
    auto half = centres(*ps);
    ASSERT_EQ(half.size(), 1u);
    const engine::Vec2 d = half[0] - engine::Vec2{400, 400};
    EXPECT_NEAR(d.length(), 50, 3.0);  // linear from max to min radius
    // Angle grew by about 45 degrees from 0: the point is source - (cos, sin) * r.
    EXPECT_NEAR(std::atan2(-d.y, -d.x) * 180.0 / 3.14159265, 45.0, 3.0);
}

TEST_F(MediaParticleSystem, TheSeedMakesRunsRepeatable) {
    auto run = [this](std::uint32_t seed) {
        engine::random::seed_effects(seed);
        ParticleConfig c = simple(30, 1.0f, -1.0f);
        c.speed = 50;
        c.speed_variance = 40;
        c.angle_variance = 180;
        c.source_position_variance = {20, 20};
        auto* ps = layer->add(ParticleSystem::create_with_config(c));
        harness.advance(0.5);
        auto pts = centres(*ps);
        ps->remove_from_parent();
        harness.frame();
        return pts;
    };
    const auto a = run(7), b = run(7), c = run(8);
    ASSERT_EQ(a.size(), b.size());
    ASSERT_FALSE(a.empty());
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_FLOAT_EQ(a[i].x, b[i].x);
        EXPECT_FLOAT_EQ(a[i].y, b[i].y);
    }
    EXPECT_NE(a[0].x, c[0].x);
}

TEST_F(MediaParticleSystem, ColourSizeAndBlendReachTheRenderer) {
    ParticleConfig c = single(1.0f);
    c.start_size = 20;
    c.finish_size = 0;
    c.start_color = {1, 0, 0, 1};
    c.finish_color = {0, 0, 1, 0};
    c.blend_source = 770;
    c.blend_destination = 1;
    auto* ps = layer->add(ParticleSystem::create_with_config(c));
    harness.frame();
    media_test::RecordingRenderer r;
    ps->draw(r, ps->node_to_world_transform());
    ASSERT_EQ(r.batches.size(), 1u);
    EXPECT_EQ(r.batches[0].blend, engine::BlendMode::Add);
    // Red starts at 255 and fades to 0 over one second. A frame of a sixtieth of a second would
    // leave about 251, so 240 allows some slack.
    EXPECT_GT(r.batches[0].vertices[0].color.r, 240);
    harness.advance(0.5);
    // Empties the recorder so that batches[0] below is the second drawing and not the first.
    r.batches.clear();
    ps->draw(r, ps->node_to_world_transform());
    ASSERT_EQ(r.batches.size(), 1u);
    const auto& v = r.batches[0].vertices;
    // Half way through the life red has fallen, and blue risen, to 0.5 * 255, about 128.
    EXPECT_NEAR(v[0].color.r, 128, 6);
    EXPECT_NEAR(v[0].color.b, 128, 6);
    // Corners 0 and 2 are diagonal, so in an unrotated quad their x distance is the particle's
    // size.
    EXPECT_NEAR(v[2].position.x - v[0].position.x, 10.0f, 0.6f);  // half way from 20 to 0
}

}  // namespace
