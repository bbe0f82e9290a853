// Sound effects, spoken compliments, seamless tool loops and the music track.
// Everything is synthesised here as PCM; espeak-ng speaks the compliments and
// lame (or sox) encodes MP3. Each tool is run with a fixed argument list and
// never through a shell. Without the tools we still write valid files: our own
// WAV, and an MP3 of silent frames.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "Output.h"

extern char** environ;

namespace artgen {
namespace {

constexpr int kRate = 44100;
using Pcm = std::vector<float>;

// Mastering. The mixer adds each effect at full volume to the tune at half
// volume, and two effects often start together (a done word with the star
// burst's chimes, a choice's swish with its compliment): the peaks leave room
// for such a pair over the tune, and for the encoder, under full scale. The
// effects keep their balance among themselves.
constexpr double kTunePeak = 0.5;
constexpr double kWordPeak = 0.36;    // the spoken words, the loudest
constexpr double kEffectPeak = 0.34;  // chimes, clicks, swishes
constexpr double kLoopPeak = 0.24;    // the tool loops: steady noise sounds louder

bool run_tool(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0) return false;
    int status = 0;
    if (waitpid(pid, &status, 0) < 0) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool file_nonempty(const std::string& p) {
    std::ifstream f(p, std::ios::binary | std::ios::ate);
    return f && f.tellg() > 0;
}

void put16(std::string& s, int v) {
    s.push_back(static_cast<char>(v & 255));
    s.push_back(static_cast<char>((v >> 8) & 255));
}
void put32(std::string& s, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 255));
}

bool write_wav(const std::string& path, const Pcm& pcm) {
    std::string s = "RIFF";
    std::uint32_t data = static_cast<std::uint32_t>(pcm.size() * 2);
    put32(s, 36 + data);
    s += "WAVEfmt ";
    put32(s, 16);
    put16(s, 1);
    put16(s, 1);
    put32(s, kRate);
    put32(s, kRate * 2);
    put16(s, 2);
    put16(s, 16);
    s += "data";
    put32(s, data);
    for (float v : pcm) {
        int x = static_cast<int>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32000.0f));
        put16(s, x);
    }
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(s.data(), static_cast<std::streamsize>(s.size()));
    return static_cast<bool>(f);
}

/// Reads a 16-bit PCM WAV (any rate, mono or first channel); resamples to kRate
/// with `speed` (>1 raises the pitch).
bool read_wav(const std::string& path, Pcm& out, double speed) {
    std::ifstream f(path, std::ios::binary | std::ios::ate);
    if (!f) return false;
    std::string d(static_cast<std::size_t>(std::max<std::streamoff>(0, f.tellg())), '\0');
    f.seekg(0);
    f.read(d.data(), static_cast<std::streamsize>(d.size()));
    if (d.size() < 44 || d.compare(0, 4, "RIFF") != 0 || d.compare(8, 4, "WAVE") != 0) return false;
    auto u16 = [&](std::size_t o) {
        return static_cast<unsigned>(static_cast<unsigned char>(d[o]) |
                                     (static_cast<unsigned char>(d[o + 1]) << 8));
    };
    auto u32 = [&](std::size_t o) { return u16(o) | (u16(o + 2) << 16); };
    std::size_t pos = 12;
    unsigned channels = 1, rate = 22050, bits = 16;
    while (pos + 8 <= d.size()) {
        std::string id = d.substr(pos, 4);
        std::size_t len = u32(pos + 4);
        std::size_t body = pos + 8;
        if (id == "fmt " && body + 16 <= d.size()) {
            channels = u16(body + 2);
            rate = u32(body + 4);
            bits = u16(body + 14);
        } else if (id == "data") {
            if (bits != 16 || channels == 0 || rate == 0) return false;
            len = std::min(len, d.size() - body);
            std::size_t frames = len / (2 * channels);
            Pcm in(frames);
            for (std::size_t i = 0; i < frames; ++i)
                in[i] = static_cast<std::int16_t>(u16(body + i * 2 * channels)) / 32768.0f;
            double step = speed * rate / kRate;
            out.clear();
            for (double t = 0; t + 1 < static_cast<double>(frames); t += step) {
                std::size_t i = static_cast<std::size_t>(t);
                double fr = t - static_cast<double>(i);
                out.push_back(static_cast<float>(in[i] * (1 - fr) + in[i + 1] * fr));
            }
            return !out.empty();
        }
        pos = body + len + (len & 1);
    }
    return false;
}

/// MPEG-1 Layer III frames that decode to silence (128 kbit/s, 44.1 kHz, mono).
bool write_silent_mp3(const std::string& path, double seconds) {
    std::size_t frames = static_cast<std::size_t>(std::ceil(seconds * kRate / 1152.0)) + 1;
    std::string s;
    for (std::size_t i = 0; i < frames; ++i) {
        (void)i;
        s += '\xFF';
        s += '\xFB';
        s += '\x90';
        s += '\xC4';
        s.append(413, '\0');
    }
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(s.data(), static_cast<std::streamsize>(s.size()));
    return static_cast<bool>(f);
}

bool encode_mp3(const Pcm& pcm, const std::string& out, const std::string& tmp_wav, int kbps) {
    if (write_wav(tmp_wav, pcm)) {
        std::string rate = std::to_string(kbps);
        if (run_tool({"lame", "--quiet", "--noreplaygain", "-b", rate, "-m", "m", tmp_wav, out}) &&
            file_nonempty(out))
            return true;
        if (run_tool({"sox", tmp_wav, "-C", rate, out}) && file_nonempty(out)) return true;
    }
    return write_silent_mp3(out, static_cast<double>(pcm.size()) / kRate);
}

// ---- synthesis -------------------------------------------------------------

double midi_hz(double m) { return 440.0 * std::pow(2.0, (m - 69) / 12.0); }

struct Rng {
    std::mt19937 g;
    explicit Rng(unsigned seed) : g(seed) {}
    float noise() { return std::uniform_real_distribution<float>(-1, 1)(g); }
};

/// Adds a bell/pluck note at time t (s) into pcm (wrapping when `wrap`).
void note(Pcm& pcm, double t, double midi, double dur, double gain, int timbre, bool wrap = false) {
    double f = midi_hz(midi);
    std::size_t start = static_cast<std::size_t>(t * kRate);
    std::size_t n = static_cast<std::size_t>((dur + 0.6) * kRate);
    for (std::size_t i = 0; i < n; ++i) {
        double x = static_cast<double>(i) / kRate;
        double env;
        double attack = timbre == 2 ? 0.04 : 0.006;
        if (x < attack)
            env = x / attack;
        else if (x < dur)
            env = std::exp(-(x - attack) * (timbre == 1 ? 5.5 : 2.2));
        else
            env = std::exp(-(dur - attack) * (timbre == 1 ? 5.5 : 2.2)) * std::exp(-(x - dur) * 12);
        double ph = 2 * M_PI * f * x;
        double v;
        switch (timbre) {
            case 1:  // bell
                v = std::sin(ph) + 0.45 * std::sin(2.76 * ph) * std::exp(-x * 6) +
                    0.25 * std::sin(5.4 * ph) * std::exp(-x * 10);
                break;
            case 2:  // soft pad
                v = std::sin(ph) + 0.3 * std::sin(2 * ph + 0.3) + 0.12 * std::sin(3 * ph);
                break;
            case 3:  // plucked string (oud-like)
                v = std::sin(ph) + 0.5 * std::sin(2 * ph) * std::exp(-x * 4) +
                    0.3 * std::sin(3 * ph) * std::exp(-x * 7) +
                    0.15 * std::sin(4 * ph) * std::exp(-x * 9);
                break;
            default:  // flute-ish
                v = std::sin(ph + 0.15 * std::sin(2 * M_PI * 5.2 * x)) + 0.18 * std::sin(2 * ph);
                break;
        }
        std::size_t k = start + i;
        if (k >= pcm.size()) {
            if (!wrap) break;
            k %= pcm.size();
        }
        pcm[k] += static_cast<float>(v * env * gain);
    }
}

void normalise(Pcm& p, double peak) {
    float m = 0;
    for (float v : p) m = std::max(m, std::fabs(v));
    if (m <= 0) return;
    for (float& v : p) v = static_cast<float>(v * peak / m);
}

void fade_edges(Pcm& p, double in_s, double out_s) {
    std::size_t a = static_cast<std::size_t>(in_s * kRate),
                b = static_cast<std::size_t>(out_s * kRate);
    for (std::size_t i = 0; i < a && i < p.size(); ++i)
        p[i] *= static_cast<float>(i) / static_cast<float>(a);
    for (std::size_t i = 0; i < b && i < p.size(); ++i)
        p[p.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(b);
}

struct OnePole {
    double a, y = 0;
    explicit OnePole(double cutoff) : a(1 - std::exp(-2 * M_PI * cutoff / kRate)) {}
    double lp(double x) { return y += a * (x - y); }
};

struct Biquad {  // band-pass, constant peak gain
    double b0, b2, a1, a2, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    Biquad(double f, double q) {
        double w = 2 * M_PI * f / kRate, al = std::sin(w) / (2 * q), a0 = 1 + al;
        b0 = al / a0;
        b2 = -al / a0;
        a1 = -2 * std::cos(w) / a0;
        a2 = (1 - al) / a0;
    }
    double run(double x) {
        double y = b0 * x + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

/// Makes `body` (length n + overlap) into a seamless loop of n samples.
Pcm make_loop(const Pcm& body, std::size_t n) {
    std::size_t m = body.size() - n;
    Pcm out(body.begin(), body.begin() + static_cast<long>(n));
    for (std::size_t i = 0; i < m; ++i) {
        double t = static_cast<double>(i) / static_cast<double>(m);
        out[i] = static_cast<float>(body[i] * std::sqrt(t) + body[n + i] * std::sqrt(1 - t));
    }
    return out;
}

Pcm noise_loop(unsigned seed, double seconds,
               const std::function<double(double, double, double)>& shape) {
    Rng rng(seed);
    std::size_t n = static_cast<std::size_t>(seconds * kRate), m = kRate / 5;
    Pcm body(n + m);
    for (std::size_t i = 0; i < n + m; ++i) {
        double phase = static_cast<double>(i % n) / static_cast<double>(n);  // 0..1, periodic
        body[i] = static_cast<float>(shape(rng.noise(), phase, static_cast<double>(i) / kRate));
    }
    Pcm out = make_loop(body, n);
    normalise(out, kLoopPeak);
    return out;
}

Pcm synth_effect(const std::string& name) {
    Pcm p;
    Rng rng(static_cast<unsigned>(std::hash<std::string>{}(name)));
    auto len = [&](double s) { p.assign(static_cast<std::size_t>(s * kRate), 0.0f); };
    if (name == "click.mp3") {
        len(0.09);
        for (std::size_t i = 0; i < p.size(); ++i) {
            double x = static_cast<double>(i) / kRate;
            p[i] = static_cast<float>((std::sin(2 * M_PI * 1500 * x) * 0.8 + rng.noise() * 0.3) *
                                      std::exp(-x * 70));
        }
    } else if (name == "tap_sound.mp3") {
        len(0.16);
        double ph = 0;
        for (std::size_t i = 0; i < p.size(); ++i) {
            double x = static_cast<double>(i) / kRate;
            ph += 2 * M_PI * (380 + 900 * std::min(1.0, x / 0.05)) / kRate;
            p[i] = static_cast<float>(std::sin(ph) * std::exp(-x * 28) * std::min(1.0, x * 800));
        }
    } else if (name == "play_btn.mp3") {
        len(0.9);
        double m[] = {72, 76, 79, 84};
        for (int k = 0; k < 4; ++k) note(p, 0.07 * k, m[k], 0.25, 0.5, 1);
    } else if (name == "level_viewtap.mp3") {
        len(0.9);
        Biquad sweep(1000, 2.0);
        for (std::size_t i = 0; i < static_cast<std::size_t>(0.4 * kRate); ++i) {
            double x = static_cast<double>(i) / kRate;
            if (i % 64 == 0) {
                Biquad nb(600 + 5000 * x / 0.4, 2.0);
                nb.x1 = sweep.x1;
                nb.x2 = sweep.x2;
                nb.y1 = sweep.y1;
                nb.y2 = sweep.y2;
                sweep = nb;
            }
            p[i] += static_cast<float>(sweep.run(rng.noise()) * std::sin(M_PI * x / 0.4) * 1.5);
        }
        note(p, 0.3, 88, 0.3, 0.35, 1);
        note(p, 0.38, 91, 0.3, 0.3, 1);
    } else if (name == "texture_change.mp3") {
        len(0.55);
        Biquad bp(3500, 1.0);
        for (std::size_t i = 0; i < static_cast<std::size_t>(0.22 * kRate); ++i) {
            double x = static_cast<double>(i) / kRate;
            p[i] += static_cast<float>(bp.run(rng.noise()) * std::sin(M_PI * x / 0.22) * 1.2);
        }
        note(p, 0.12, 93, 0.18, 0.25, 1);
        note(p, 0.2, 98, 0.2, 0.22, 1);
    } else if (name == "Particle_sound.mp3") {
        len(1.4);
        double m[] = {84, 88, 91, 96, 91, 100};
        for (int k = 0; k < 6; ++k) note(p, 0.08 * k, m[k], 0.35, 0.3, 1);
    } else if (name == "camera_Click.wav") {
        len(0.3);
        for (double t0 : {0.0, 0.085}) {
            Biquad bp(2500, 0.8);
            std::size_t s0 = static_cast<std::size_t>(t0 * kRate);
            for (std::size_t i = 0; i < static_cast<std::size_t>(0.05 * kRate); ++i) {
                double x = static_cast<double>(i) / kRate;
                p[s0 + i] += static_cast<float>(
                    (bp.run(rng.noise()) * 2.5 + std::sin(2 * M_PI * 160 * x) * 0.5) *
                    std::exp(-x * 90));
            }
        }
    }
    normalise(p, kEffectPeak);
    fade_edges(p, 0.002, 0.01);
    return p;
}

Pcm synth_loop(const std::string& name) {
    if (name == "shower.mp3") {
        auto bp = std::make_shared<Biquad>(4200, 0.6);
        auto lp = std::make_shared<OnePole>(500);
        return noise_loop(11, 2.0, [bp, lp](double n, double ph, double) {
            double flutter =
                0.85 + 0.15 * std::sin(2 * M_PI * ph * 9) * std::sin(2 * M_PI * ph * 4);
            return (bp->run(n) * 1.6 + lp->lp(n) * 0.7) * flutter;
        });
    }
    if (name == "Cream_playing.mp3") {
        auto lp = std::make_shared<OnePole>(700);
        auto lp2 = std::make_shared<OnePole>(900);
        return noise_loop(12, 2.0, [lp, lp2](double n, double ph, double t) {
            double squish = std::pow(0.5 + 0.5 * std::sin(2 * M_PI * ph * 6), 2);
            double wob = std::sin(2 * M_PI * (180 + 60 * std::sin(2 * M_PI * ph * 6)) * t) * 0.15;
            return (lp2->lp(lp->lp(n)) * 3 + wob) * (0.25 + squish);
        });
    }
    if (name == "towel_playing.mp3") {
        auto bp = std::make_shared<Biquad>(1800, 0.7);
        return noise_loop(13, 2.0, [bp](double n, double ph, double) {
            double rub = std::fabs(std::sin(2 * M_PI * ph * 5));
            return bp->run(n) * (0.15 + rub);
        });
    }
    // steam_playing.mp3: soft steady hiss with a slow swell
    auto lp = std::make_shared<OnePole>(2500);
    return noise_loop(14, 2.0, [lp](double n, double ph, double) {
        double hi = n - lp->lp(n);
        return hi * (0.75 + 0.25 * std::sin(2 * M_PI * ph * 2));
    });
}

/// The music: a 32 s tune in D (hijaz flavour) over a soft drone and hand drums,
/// rendered circularly so that the end runs straight into the beginning.
Pcm synth_music(double seconds) {
    const double bpm = 120, beat = 60 / bpm;
    int beats = static_cast<int>(std::lround(seconds / beat));
    std::size_t n = static_cast<std::size_t>(beats * beat * kRate);
    Pcm p(n, 0.0f);
    // D E♭ F♯ G A B♭ C D (hijaz on D)
    const int scale[] = {62, 63, 66, 67, 69, 70, 72, 74, 75, 78, 79, 81};
    // melody in scale steps, one entry per half beat; -1 rests
    const int phrase_a[] = {4, -1, 3, 4, 5, 4, 3, 2, 3, -1, 2, 1, 2, -1, -1, -1,
                            4, -1, 5, 6, 7, 6, 5, 4, 5, 4,  3, 2, 3, -1, -1, -1};
    const int phrase_b[] = {7, -1, 8, 7, 6, 5, 6, 7, 5, -1, 4, 3, 4, -1, -1, -1,
                            3, 4,  5, 4, 3, 2, 1, 2, 0, -1, 1, 2, 0, -1, -1, -1};
    auto play_phrase = [&](const int* ph, double t0, int transpose, double gain, int timbre) {
        for (int k = 0; k < 32; ++k) {
            if (ph[k] < 0) continue;
            int len = 1;
            while (k + len < 32 && ph[k + len] < 0 && len < 4) ++len;
            int idx = std::clamp(ph[k] + transpose, 0, 11);
            note(p, t0 + k * beat / 2, scale[idx], len * beat / 2 * 0.9, gain, timbre, true);
        }
    };
    double bar = 4 * beat;
    // 16 bars: A A B A' (each phrase is 4 bars)
    play_phrase(phrase_a, 0 * bar, 0, 0.22, 3);
    play_phrase(phrase_a, 4 * bar, 0, 0.2, 0);
    play_phrase(phrase_a, 4 * bar, -2, 0.12, 3);
    play_phrase(phrase_b, 8 * bar, 0, 0.22, 3);
    play_phrase(phrase_b, 8 * bar, 0, 0.1, 0);
    play_phrase(phrase_b, 12 * bar, 0, 0.2, 0);
    play_phrase(phrase_a, 12 * bar, -4, 0.12, 3);
    // drone / pad chords per bar: D, D, G, D  (| Cm | D ...)
    const int roots[16] = {50, 50, 55, 50, 50, 50, 55, 57, 55, 55, 50, 50, 48, 55, 57, 50};
    for (int b = 0; b < beats / 4; ++b) {
        int r = roots[b % 16];
        note(p, b * bar, r, bar * 0.95, 0.09, 2, true);
        note(p, b * bar, r + 7, bar * 0.95, 0.06, 2, true);
        note(p, b * bar, r - 12, bar * 0.95, 0.07, 2, true);
    }
    // hand drums: dum on 1, tek on the off-beats, dum-tek-tek
    Rng rng(7);
    for (int b = 0; b < beats; ++b) {
        double t = b * beat;
        bool dum = (b % 4 == 0) || (b % 4 == 2 && (b / 4) % 2 == 1);
        std::size_t s0 = static_cast<std::size_t>(t * kRate);
        if (dum) {
            for (std::size_t i = 0; i < static_cast<std::size_t>(0.3 * kRate); ++i) {
                double x = static_cast<double>(i) / kRate;
                p[(s0 + i) % n] += static_cast<float>(std::sin(2 * M_PI * (95 - 40 * x) * x) *
                                                      std::exp(-x * 11) * 0.35);
            }
        }
        for (double off : {0.5, 0.75}) {
            if (off == 0.75 && b % 2 == 0) continue;
            std::size_t s1 = static_cast<std::size_t>((t + off * beat) * kRate);
            Biquad bp(3200, 1.5);
            for (std::size_t i = 0; i < static_cast<std::size_t>(0.06 * kRate); ++i) {
                double x = static_cast<double>(i) / kRate;
                p[(s1 + i) % n] +=
                    static_cast<float>(bp.run(rng.noise()) * std::exp(-x * 60) * 0.5);
            }
        }
    }
    normalise(p, kTunePeak);
    // a breath of near silence at the seam, so even a decoder that pads the ends
    // cannot make the loop click
    fade_edges(p, 0.12, 0.12);
    return p;
}

Pcm speak(const std::string& name, const std::string& tmp_dir) {
    std::string words = name == "ohwow.mp3"    ? "oh wow!"
                        : name == "cool.mp3"   ? "cool!"
                        : name == "pretty.mp3" ? "pretty!"
                                               : "perfect!";
    std::string wav = tmp_dir + "/voice-" + name + ".wav";
    Pcm p;
    if (run_tool({"espeak-ng", "-v", "en-us+f4", "-s", "140", "-p", "70", "-a", "180", "-w", wav,
                  words}) &&
        read_wav(wav, p, 1.08)) {
        std::remove(wav.c_str());
        // trim leading and trailing silence
        std::size_t a = 0, b = p.size();
        while (a < b && std::fabs(p[a]) < 0.01f) ++a;
        while (b > a && std::fabs(p[b - 1]) < 0.01f) --b;
        p = Pcm(p.begin() + static_cast<long>(a), p.begin() + static_cast<long>(b));
        p.resize(p.size() + kRate / 4, 0.0f);
    } else {
        // no speech tool: a cheerful two-note "oo-oh" so the cue is still heard
        p.assign(static_cast<std::size_t>(0.6 * kRate), 0.0f);
        note(p, 0, 76, 0.2, 0.5, 0);
        note(p, 0.2, 83, 0.3, 0.5, 0);
    }
    // a sparkle under the word
    note(p, 0.02, 96, 0.2, 0.05, 1);
    normalise(p, kWordPeak);
    fade_edges(p, 0.003, 0.02);
    return p;
}

}  // namespace

bool write_sound(const lumetta::art::ManifestEntry& e, const std::string& out_path,
                 const std::string& tmp_dir, std::string& err) {
    const std::string& n = e.name;
    Pcm pcm;
    int kbps = 96;
    if (e.kind == lumetta::art::AssetKind::music) {
        pcm = synth_music(e.seconds > 0 ? e.seconds : 32);
        kbps = 128;
    } else if (n == "ohwow.mp3" || n == "cool.mp3" || n == "pretty.mp3" || n == "Perfect.mp3") {
        pcm = speak(n, tmp_dir);
    } else if (n == "shower.mp3" || n == "Cream_playing.mp3" || n == "towel_playing.mp3" ||
               n == "steam_playing.mp3") {
        pcm = synth_loop(n);
    } else {
        pcm = synth_effect(n);
    }
    if (pcm.empty()) {
        err = "no sound recipe for this name";
        return false;
    }
    bool ok;
    if (n.size() > 4 && n.compare(n.size() - 4, 4, ".wav") == 0) {
        ok = write_wav(out_path, pcm);
    } else {
        std::string tmp_wav = tmp_dir + "/enc-" + n + ".wav";
        ok = encode_mp3(pcm, out_path, tmp_wav, kbps);
        std::remove(tmp_wav.c_str());
    }
    if (!ok) err = "cannot write " + out_path;
    return ok;
}

}  // namespace artgen
