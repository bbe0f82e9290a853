// The pack's sounds as the player hears them: decoded by the mixer the game
// plays them with (44.1 kHz, two channels), each effect at full volume in the
// centre over the tune at half volume (the start-up volumes), and the effects
// that sound together.
//
// Levels are loudness as a loudness meter measures it (ITU-R BS.1770): the
// K-weighting (a shelf of +4 dB above 2 kHz, as the head hears, and a
// high-pass under 40 Hz), then the mean power of an effect's active part,
// its 20 ms blocks within 20 dB of its loudest, against the tune's mean power
// over its whole length at half volume. Plain RMS would rate a hiss (the
// shower, the steam) quieter than the ear does, and an effect's fading tail
// would pull its level down.

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "art/Manifest.h"

namespace {

using Pcm = std::vector<float>;  // two channels, interleaved

constexpr int kRate = 44100;
constexpr float kMusicVolume = 0.5f;
constexpr std::size_t kBlock = kRate / 50;  // 20 ms

class Mix : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Decoding only: the silent driver, two channels of floats as the game opens.
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        opened_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 &&
                  Mix_OpenAudio(kRate, AUDIO_F32SYS, 2, 1024) == 0;
        if (opened_) tune_ = decode("egypt.mp3");
    }
    static void TearDownTestSuite() {
        if (opened_) Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    void SetUp() override {
        ASSERT_TRUE(opened_) << Mix_GetError();
        ASSERT_GT(peak(tune_), 0.1f) << "the tune decodes to sound";
    }

    static std::string path(const std::string& file) {
        return std::string(LUMETTA_ART_DIR) + "/" + file;
    }
    /// The file as the mixer plays it, in samples of full scale 1.
    static Pcm decode(const std::string& file) {
        Pcm out;
        Mix_Chunk* chunk = Mix_LoadWAV(path(file).c_str());
        EXPECT_NE(chunk, nullptr) << file << ": " << Mix_GetError();
        if (chunk == nullptr) return out;
        const auto* samples = reinterpret_cast<const float*>(chunk->abuf);
        out.assign(samples, samples + chunk->alen / sizeof(float));
        Mix_FreeChunk(chunk);
        return out;
    }
    static float peak(const Pcm& p) {
        float m = 0.0f;
        for (float v : p) m = std::max(m, std::fabs(v));
        return m;
    }
    /// Two effects started in the same frame, added sample by sample.
    static Pcm together(const Pcm& a, const Pcm& b) {
        Pcm out(std::max(a.size(), b.size()), 0.0f);
        for (std::size_t i = 0; i < a.size(); ++i) out[i] += a[i];
        for (std::size_t i = 0; i < b.size(); ++i) out[i] += b[i];
        return out;
    }
    static float music_peak() { return kMusicVolume * peak(tune_); }

    /// Power of each 20 ms block, averaged over both channels: K-weighted,
    /// or plain (unweighted) when `weighted` is false.
    static std::vector<double> blocks(const Pcm& p, bool weighted = true) {
        struct Biquad {
            double b0, b1, b2, a1, a2, z1 = 0, z2 = 0;
            double run(double x) {
                const double y = b0 * x + z1;
                z1 = b1 * x - a1 * y + z2;
                z2 = b2 * x - a2 * y;
                return y;
            }
        };
        double k = std::tan(M_PI * 1681.974450955533 / kRate), q = 0.7071752369554196;
        const double vh = std::pow(10.0, 3.999843853973347 / 20);
        const double vb = std::pow(vh, 0.4996667741545416);
        double a0 = 1 + k / q + k * k;
        const Biquad shelf{(vh + vb * k / q + k * k) / a0, 2 * (k * k - vh) / a0,
                           (vh - vb * k / q + k * k) / a0, 2 * (k * k - 1) / a0,
                           (1 - k / q + k * k) / a0};
        k = std::tan(M_PI * 38.13547087602444 / kRate);
        q = 0.5003270373238773;
        a0 = 1 + k / q + k * k;
        const Biquad high{1, -2, 1, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0};
        std::vector<double> out(p.size() / 2 / kBlock, 0.0);
        for (std::size_t c = 0; c < 2; ++c) {
            Biquad s = shelf, h = high;
            for (std::size_t i = 0; i < out.size() * kBlock; ++i) {
                const double x = p[2 * i + c];
                const double y = weighted ? h.run(s.run(x)) : x;
                out[i / kBlock] += y * y / (2.0 * kBlock);
            }
        }
        return out;
    }
    /// dB over the active part: the blocks within 20 dB of the loudest.
    static double active_level(const Pcm& p, bool weighted = true) {
        const std::vector<double> b = blocks(p, weighted);
        const double top = b.empty() ? 0.0 : *std::max_element(b.begin(), b.end());
        double sum = 0.0;
        int n = 0;
        for (double v : b) {
            if (v < top * 0.01) continue;
            sum += v;
            ++n;
        }
        return n > 0 && sum > 0 ? 10 * std::log10(sum / n) : -200.0;
    }
    /// dB of the tune as heard: its whole length at the music volume.
    static double heard_tune_level(bool weighted = true) {
        const std::vector<double> b = blocks(tune_, weighted);
        double sum = 0.0;
        for (double v : b) sum += v;
        return 10 * std::log10(sum / static_cast<double>(b.size())) + 20 * std::log10(kMusicVolume);
    }

    /// The step from a loop's last sample to its first is no larger than the
    /// steps round it (5 ms either side), and both sides of the seam sound
    /// (no 50 ms within 20 dB of silence, against the loop's own level).
    static void expect_seamless(const Pcm& p, const std::string& what) {
        const std::size_t frames = p.size() / 2, near = kRate / 200, side = kRate / 20;
        ASSERT_GT(frames, 2 * side) << what;
        for (std::size_t c = 0; c < 2; ++c) {
            auto at = [&](std::size_t i) { return p[2 * (i % frames) + c]; };
            float steps = 0;
            for (std::size_t i = frames - near; i < frames + near; ++i)
                if (i != frames - 1) steps = std::max(steps, std::fabs(at(i + 1) - at(i)));
            EXPECT_LE(std::fabs(at(0) - at(frames - 1)), 2 * steps)
                << "a click at the loop point of " << what << ", channel " << c;
            double before = 0, after = 0, whole = 0;
            for (std::size_t i = 0; i < side; ++i) {
                before += at(frames - 1 - i) * at(frames - 1 - i);
                after += at(i) * at(i);
            }
            for (std::size_t i = 0; i < frames; ++i) whole += at(i) * at(i);
            const double floor = whole / static_cast<double>(frames) * side * 0.01;
            EXPECT_GT(before, floor)
                << "a gap before the loop point of " << what << ", channel " << c;
            EXPECT_GT(after, floor)
                << "a gap after the loop point of " << what << ", channel " << c;
        }
    }

    static bool opened_;
    static Pcm tune_;
};

bool Mix::opened_ = false;
Pcm Mix::tune_;

// Over the tune's loudest sample, wherever in the tune the effect starts.
TEST_F(Mix, EveryEffectOverTheTuneStaysUnderFullScale) {
    std::vector<std::string> errors;
    const auto entries = lumetta::art::load_manifest(LUMETTA_ART_MANIFEST, &errors);
    int effects = 0;
    for (const auto& e : entries) {
        if (e.kind != lumetta::art::AssetKind::sound) continue;
        ++effects;
        const float effect = peak(decode(e.name));
        EXPECT_GT(effect, 0.1f) << e.name << " is heard";
        EXPECT_LT(effect + music_peak(), 1.0f) << e.name << " over the tune";
    }
    EXPECT_GT(effects, 10);
}

// A stage's done word comes with the star burst's chimes; a styling choice's
// swish with its compliment; a tool's loop starts under its pick-up click;
// the steamer's hiss starts without stopping the chimes. Each pair, started
// in the same frame over the tune's loudest sample, stays under full scale.
TEST_F(Mix, EffectsThatSoundTogetherOverTheTuneStayUnderFullScale) {
    const std::vector<std::pair<std::string, std::string>> pairs = {
        {"ohwow.mp3", "Particle_sound.mp3"},   {"cool.mp3", "Particle_sound.mp3"},
        {"texture_change.mp3", "pretty.mp3"},  {"texture_change.mp3", "ohwow.mp3"},
        {"texture_change.mp3", "Perfect.mp3"}, {"click.mp3", "Cream_playing.mp3"},
        {"click.mp3", "shower.mp3"},           {"click.mp3", "towel_playing.mp3"},
        {"click.mp3", "steam_playing.mp3"},    {"steam_playing.mp3", "Particle_sound.mp3"},
        {"tap_sound.mp3", "ohwow.mp3"},
    };
    for (const auto& [a, b] : pairs)
        EXPECT_LT(peak(together(decode(a), decode(b))) + music_peak(), 1.0f) << a << " with " << b;
}

// A tool at work and the photo moment are heard clearly over the music: 8 dB
// over it by loudness, and by plain RMS as well (which rates a hiss lower).
TEST_F(Mix, TheToolLoopsAndTheShutterStandWellOverTheTune) {
    for (const bool weighted : {true, false}) {
        const double tune = heard_tune_level(weighted);
        for (const char* file : {"camera_Click.wav", "Cream_playing.mp3", "shower.mp3",
                                 "towel_playing.mp3", "steam_playing.mp3"}) {
            const double level = active_level(decode(file), weighted);
            EXPECT_GE(level - tune, 8.0) << file << (weighted ? " loudness " : " plain RMS ")
                                         << level << " dB, the tune at " << tune;
        }
    }
}

// The compliments: each word starts at once, ends without a long silence,
// and all four are equally loud, well over the tune.
TEST_F(Mix, TheWordsAreTrimmedAndEquallyLoud) {
    const double tune = heard_tune_level();
    std::vector<double> levels;
    for (const char* file : {"ohwow.mp3", "cool.mp3", "pretty.mp3", "Perfect.mp3"}) {
        const Pcm word = decode(file);
        const std::vector<double> b = blocks(word);
        ASSERT_FALSE(b.empty()) << file;
        const double top = *std::max_element(b.begin(), b.end());
        std::size_t first = 0, last = b.size() - 1;
        while (b[first] < top * 1e-3) ++first;  // 30 dB under the loudest
        while (b[last] < top * 1e-3) --last;
        EXPECT_LE(first, 1u) << file << " starts with silence";
        EXPECT_LE(b.size() - 1 - last, 15u) << file << " ends with a long silence";
        levels.push_back(active_level(word));
        EXPECT_GE(levels.back() - tune, 8.0) << file;
    }
    const auto [quiet, loud] = std::minmax_element(levels.begin(), levels.end());
    EXPECT_LE(*loud - *quiet, 1.0) << "the words' loudness differs";
}

// The tune: as long as the manifest says (a minute or more), in stereo, more
// than one short tune played twice, and its end runs into its start with no
// click and no gap.
TEST_F(Mix, TheTuneIsALongSeamlessStereoLoop) {
    std::vector<std::string> errors;
    const auto entries = lumetta::art::load_manifest(LUMETTA_ART_MANIFEST, &errors);
    const auto it = std::find_if(entries.begin(), entries.end(),
                                 [](const auto& e) { return e.name == "egypt.mp3"; });
    ASSERT_NE(it, entries.end());
    EXPECT_GE(it->seconds, 60.0);
    const std::size_t frames = tune_.size() / 2;
    EXPECT_NEAR(static_cast<double>(frames) / kRate, it->seconds, 0.001)
        << "the decoded tune is as long as it was made (no padding at either end)";

    // The file's first frame header: channel mode 3 is one channel.
    std::ifstream f(path("egypt.mp3"), std::ios::binary);
    std::string head(64 * 1024, '\0');
    f.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(f.gcount()));
    std::size_t at = 0;
    if (head.compare(0, 3, "ID3") == 0 && head.size() > 10)
        at = 10 + ((static_cast<std::size_t>(head[6]) & 127) << 21) +
             ((static_cast<std::size_t>(head[7]) & 127) << 14) +
             ((static_cast<std::size_t>(head[8]) & 127) << 7) +
             (static_cast<std::size_t>(head[9]) & 127);
    while (at + 4 < head.size() && !(static_cast<unsigned char>(head[at]) == 0xFF &&
                                     (static_cast<unsigned char>(head[at + 1]) & 0xE0) == 0xE0))
        ++at;
    ASSERT_LT(at + 4, head.size()) << "no MP3 frame";
    EXPECT_NE(static_cast<unsigned char>(head[at + 3]) >> 6, 3) << "the tune is one channel";
    double mid = 0, side = 0;
    for (std::size_t i = 0; i < frames; ++i) {
        const double l = tune_[2 * i], r = tune_[2 * i + 1];
        mid += (l + r) * (l + r);
        side += (l - r) * (l - r);
    }
    EXPECT_GT(side, mid * 0.01) << "left and right are all but the same";

    // The second half is not the first again.
    double both = 0, first = 0, second = 0;
    for (std::size_t i = 0; i < frames / 2; ++i) {
        const double a = tune_[2 * i] + tune_[2 * i + 1];
        const double b = tune_[2 * (i + frames / 2)] + tune_[2 * (i + frames / 2) + 1];
        both += a * b;
        first += a * a;
        second += b * b;
    }
    EXPECT_LT(both / std::sqrt(first * second), 0.5) << "the tune repeats itself at half length";

    expect_seamless(tune_, "the tune");
}

// The tool loops play round and round while the tool works.
TEST_F(Mix, TheToolLoopsAreSeamless) {
    for (const char* file :
         {"Cream_playing.mp3", "shower.mp3", "towel_playing.mp3", "steam_playing.mp3"}) {
        const Pcm loop = decode(file);
        EXPECT_NEAR(static_cast<double>(loop.size() / 2) / kRate, 2.0, 0.001) << file;
        expect_seamless(loop, file);
    }
}

}  // namespace
