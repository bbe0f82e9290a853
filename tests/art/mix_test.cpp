// The pack's sounds as the player hears them: decoded by the mixer the game
// plays them with, each effect at full volume over the tune at half volume
// (the start-up volumes), and the pairs of effects that start together.

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "art/Manifest.h"

namespace {

using Pcm = std::vector<float>;

constexpr float kMusicVolume = 0.5f;

class Mix : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Decoding only: the silent driver, one channel of floats.
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        opened_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 &&
                  Mix_OpenAudio(44100, AUDIO_F32SYS, 1, 1024) == 0;
    }
    static void TearDownTestSuite() {
        if (opened_) Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    void SetUp() override { ASSERT_TRUE(opened_) << Mix_GetError(); }

    /// The file as the mixer plays it, in samples of full scale 1.
    static Pcm decode(const std::string& file) {
        Pcm out;
        Mix_Chunk* chunk = Mix_LoadWAV((std::string(LUMETTA_ART_DIR) + "/" + file).c_str());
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

    static bool opened_;
};

bool Mix::opened_ = false;

// Over the tune's loudest sample, wherever in the tune the effect starts.
TEST_F(Mix, EveryEffectOverTheTuneStaysUnderFullScale) {
    std::vector<std::string> errors;
    const auto entries = lumetta::art::load_manifest(LUMETTA_ART_MANIFEST, &errors);
    const float music = kMusicVolume * peak(decode("egypt.mp3"));
    ASSERT_GT(music, 0.1f) << "the tune decodes to sound";
    int effects = 0;
    for (const auto& e : entries) {
        if (e.kind != lumetta::art::AssetKind::sound) continue;
        ++effects;
        const float effect = peak(decode(e.name));
        EXPECT_GT(effect, 0.1f) << e.name << " is heard";
        EXPECT_LT(effect + music, 1.0f) << e.name << " over the tune";
    }
    EXPECT_GT(effects, 10);
}

// A stage's done word comes with the star burst's chimes; a styling choice's
// swish with its compliment. Each pair, over the tune, stays under full
// scale too.
TEST_F(Mix, EffectsThatStartTogetherOverTheTuneStayUnderFullScale) {
    const float music = kMusicVolume * peak(decode("egypt.mp3"));
    const Pcm chimes = decode("Particle_sound.mp3");
    const Pcm swish = decode("texture_change.mp3");
    for (const char* word : {"ohwow.mp3", "cool.mp3"})
        EXPECT_LT(peak(together(decode(word), chimes)) + music, 1.0f) << word << " with the chimes";
    for (const char* word : {"pretty.mp3", "ohwow.mp3", "Perfect.mp3"})
        EXPECT_LT(peak(together(swish, decode(word))) + music, 1.0f) << word << " with the swish";
}

}  // namespace
