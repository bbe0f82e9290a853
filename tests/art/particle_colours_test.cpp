// Every particle effect of the pack, read through the engine's own loader:
// the bursts and sparkles in the game's bright palette, white textures so that
// the palette is what shows, nothing dull on the way from the start colour to
// the finish colour, and everything fading to nothing. The tools' streams
// (the showers' spray, the steamer's steam, the dryer's air) are not bursts:
// the spray must read as water instead, bluish and see-through.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "art/Manifest.h"
#include "engine/ParticleSystem.h"
#include "engine/Texture.h"
#include "engine/TextureCache.h"
#include "scenes/care/Hair_Spa_Screen_Playarea.h"
#include "scenes/care/Nail_Spa_Playarea.h"
#include "scenes/care/spa_screen_playarea.h"
#include "tests/support/GameHarness.h"

namespace {

using testing_support::GameHarness;

struct Rgb {
    double r, g, b;
};

/// The bright palette: pink, gold, mint, lilac, sky.
constexpr std::array<Rgb, 5> kPalette{{
    {1.0, 0.45, 0.72},
    {1.0, 0.8, 0.25},
    {0.45, 0.92, 0.72},
    {0.72, 0.55, 1.0},
    {0.4, 0.75, 1.0},
}};
constexpr double kNear = 0.12;  // per channel

/// The eight corners of a colour with its variance (as the loader clamps them).
std::vector<Rgb> corners(const engine::Color4F& c, const engine::Color4F& v) {
    std::vector<Rgb> out;
    for (int k = 0; k < 8; ++k) {
        auto at = [](float base, float var, bool up) {
            return std::clamp(double(base) + (up ? 1 : -1) * double(var), 0.0, 1.0);
        };
        out.push_back({at(c.r, v.r, k & 1), at(c.g, v.g, k & 2), at(c.b, v.b, k & 4)});
    }
    return out;
}

/// The palette colour every corner lies near, or -1.
int palette_colour(const std::vector<Rgb>& box) {
    for (std::size_t p = 0; p < kPalette.size(); ++p) {
        bool near = true;
        for (const Rgb& c : box)
            near = near && std::abs(c.r - kPalette[p].r) <= kNear &&
                   std::abs(c.g - kPalette[p].g) <= kNear && std::abs(c.b - kPalette[p].b) <= kNear;
        if (near) return static_cast<int>(p);
    }
    return -1;
}

double saturation(const Rgb& c) {
    const double hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b});
    return hi > 0 ? (hi - lo) / hi : 0.0;
}
double value(const Rgb& c) { return std::max({c.r, c.g, c.b}); }

/// Mean colour of a texture's drawn pixels (weighted by their opacity).
Rgb texture_colour(const std::string& file) {
    auto texture = engine::TextureCache::instance().add_image(file);
    if (texture == nullptr) return {0, 0, 0};
    const engine::Image& image = texture->image();
    double r = 0, g = 0, b = 0, w = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const engine::Color4B p = image.pixel(x, y);
            const double a = p.a / 255.0;
            r += a * p.r / 255.0;
            g += a * p.g / 255.0;
            b += a * p.b / 255.0;
            w += a;
        }
    return w > 0 ? Rgb{r / w, g / w, b / w} : Rgb{0, 0, 0};
}

std::vector<std::string> particle_files() {
    std::vector<std::string> files;
    for (const auto& e : lumetta::art::load_manifest(LUMETTA_ART_MANIFEST))
        if (e.kind == lumetta::art::AssetKind::particle) files.push_back(e.name);
    return files;
}

/// The effects that follow a care tool, by the tool's name.
struct Stream {
    std::string file, tool;
};
template <class Spa>
void add_streams(GameHarness& h, std::vector<Stream>& out) {
    h.run(Spa::createScene());
    const auto* spa = h.layer<Spa>();
    ASSERT_NE(spa, nullptr);
    for (int s = 1; s <= spa->stage_count(); ++s)
        if (const auto* fx = dynamic_cast<const engine::ParticleSystem*>(spa->tool(s).effect))
            out.push_back({fx->file(), std::string(spa->stage_name(s))});
}
std::vector<Stream> tool_streams(GameHarness& h) {
    std::vector<Stream> out;
    add_streams<spa_screen_playarea>(h, out);
    add_streams<Hair_Spa_Screen_Playarea>(h, out);
    add_streams<Nail_Spa_Playarea>(h, out);
    return out;
}

const engine::ParticleConfig* load(std::vector<std::unique_ptr<engine::ParticleSystem>>& keep,
                                   const std::string& file) {
    keep.push_back(engine::ParticleSystem::create_or_null(file));
    return keep.back() != nullptr ? &keep.back()->config() : nullptr;
}

TEST(ParticleColours, EveryBurstIsInTheBrightPaletteAndEveryEffectFadesToNothing) {
    GameHarness h;
    std::set<std::string> streams;
    for (const Stream& s : tool_streams(h)) streams.insert(s.file);
    ASSERT_FALSE(streams.empty()) << "no care tool carries an effect";
    std::vector<std::unique_ptr<engine::ParticleSystem>> keep;
    int bursts = 0;
    for (const std::string& file : particle_files()) {
        SCOPED_TRACE(file);
        const engine::ParticleConfig* c = load(keep, file);
        ASSERT_NE(c, nullptr) << "the engine cannot load it";
        EXPECT_EQ(c->finish_color.a, 0.0f) << "it does not fade to nothing";
        EXPECT_EQ(c->finish_color_variance.a, 0.0f) << "some of it does not fade to nothing";
        if (streams.count(file) != 0) continue;  // a tool's stream: below
        ++bursts;
        const std::vector<Rgb> start = corners(c->start_color, c->start_color_variance);
        const std::vector<Rgb> finish = corners(c->finish_color, c->finish_color_variance);
        EXPECT_GE(palette_colour(start), 0) << "it starts outside the palette";
        EXPECT_GE(palette_colour(finish), 0) << "it ends outside the palette";
        // Every particle passes from a start corner to a finish corner: bright
        // and coloured all the way, never grey or olive.
        double least_saturation = 1, least_value = 1;
        for (const Rgb& a : start)
            for (const Rgb& b : finish)
                for (int k = 0; k <= 10; ++k) {
                    const double t = k / 10.0;
                    const Rgb m{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t,
                                a.b + (b.b - a.b) * t};
                    least_saturation = std::min(least_saturation, saturation(m));
                    least_value = std::min(least_value, value(m));
                }
        EXPECT_GE(least_saturation, 0.3) << "greyish on the way";
        EXPECT_GE(least_value, 0.7) << "dark on the way";
        // The tint is what shows: the texture itself is white.
        const Rgb tex = texture_colour(c->texture_file);
        EXPECT_GE(std::min({tex.r, tex.g, tex.b}), 0.85) << c->texture_file << " is not white";
        EXPECT_LT(saturation(tex), 0.1) << c->texture_file << " is coloured";
    }
    EXPECT_GE(bursts, 8);
}

TEST(ParticleColours, TheShowersSprayReadsAsWater) {
    GameHarness h;
    std::vector<std::unique_ptr<engine::ParticleSystem>> keep;
    int showers = 0;
    for (const Stream& s : tool_streams(h)) {
        if (s.tool.find("shower") == std::string::npos) continue;
        ++showers;
        SCOPED_TRACE(s.tool + ": " + s.file);
        const engine::ParticleConfig* c = load(keep, s.file);
        ASSERT_NE(c, nullptr);
        const Rgb tex = texture_colour(c->texture_file);
        for (const Rgb& tint : corners(c->start_color, c->start_color_variance)) {
            const Rgb seen{tint.r * tex.r, tint.g * tex.g, tint.b * tex.b};
            EXPECT_GE(seen.b, seen.r + 0.15) << "not blue";
            EXPECT_GE(seen.b, seen.g) << "not blue";
            EXPECT_GE(value(seen), 0.7) << "dark";
        }
        EXPECT_LE(c->start_color.a + c->start_color_variance.a, 0.95f) << "not see-through";
        EXPECT_GE(c->start_color.a - c->start_color_variance.a, 0.5f) << "hardly there";
        EXPECT_GE(c->max_particles, 60) << "a few specks, not a spray";
    }
    EXPECT_EQ(showers, 4) << "the face spa's two showers, the hair and the nail spa's";
}

}  // namespace
