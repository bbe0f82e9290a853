// Sound effects, spoken compliments, seamless tool loops and the music track.
// The effects, loops and music are synthesised here as PCM. festival speaks the
// compliments in its HTS voice and sox makes that voice younger and brighter;
// espeak-ng speaks them when festival or its voice is missing. lame (or sox)
// encodes MP3. Each tool is run with a fixed argument list and never through a
// shell. Without the tools we still write valid files: our own WAV, and an MP3
// of silent frames.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <utility>
#include <vector>

#include "Output.h"

// Turns one manifest entry into one sound file. write_sound picks a recipe by kind and then by
// name, the recipe fills a mono float buffer at 44.1 kHz, and the buffer leaves as 16-bit WAV or,
// through a temporary WAV and an outside encoder, as MP3. The recipes share a small kit: note adds
// tones, OnePole and Biquad shape noise, and normalise sets the final peak. Filters and random
// generators carry state from sample to sample, so the order of calls is part of the sound.
// One-shot effects are faded at both ends, while the tool loops are crossfaded by make_loop
// instead.
extern char** environ;

namespace artgen {
namespace {

constexpr int kRate = 44100;
using Pcm = std::vector<float>;

// Mastering. The game plays the tune at half volume and every effect at full
// volume, in the centre. A level here is loudness: K-weighted power (the ear's
// weighting that loudness meters use), over a sound's loud part (its 20 ms
// blocks within 20 dB of the loudest) and over the tune's whole length. The
// tool loops and the camera shutter stand 12.5 dB over the tune as it is
// heard, the spoken words 12 dB, so that a tool at work and the photo moment
// are heard clearly over the music (and stay 8 dB over it even by plain RMS,
// which rates the hiss of a shower lower than the ear does). Peaks: the tune
// at half volume peaks at 0.2, which leaves room under full scale for the
// effects that sound together (a done word with the star burst's chimes, a
// choice's swish with its compliment, a tool's loop after its pick-up click)
// and for the encoder.
constexpr double kHalfVolume = -6.02;  // the tune's volume, in dB
constexpr double kTuneLevel = -21.5;   // no quieter than the earlier 32 s tune
constexpr double kHeardTune = kTuneLevel + kHalfVolume;
constexpr double kLoopLevel = kHeardTune + 12.5;
constexpr double kShutterLevel = kHeardTune + 12.5;
constexpr double kWordLevel = kHeardTune + 12;
constexpr double kTunePeak = 0.4;
constexpr double kLoopPeak = 0.4;
constexpr double kShutterPeak = 0.6;
constexpr double kWordPeak = 0.4;
constexpr double kEffectPeak = 0.34;  // chimes, clicks, swishes: balanced among themselves

/// One or two channels of the same length (`r` empty: one).
struct Sound {
    Pcm l, r;
    Sound() = default;
    Sound(std::size_t frames, bool two) : l(frames, 0.0f), r(two ? frames : 0, 0.0f) {}
    explicit Sound(Pcm mono) : l(std::move(mono)) {}
    bool stereo() const { return !r.empty(); }
    std::size_t frames() const { return l.size(); }
    int channels() const { return stereo() ? 2 : 1; }
    float peak() const {
        float m = 0;
        for (float v : l) m = std::max(m, std::fabs(v));
        for (float v : r) m = std::max(m, std::fabs(v));
        return m;
    }
    void scale(double g) {
        for (float& v : l) v = static_cast<float>(v * g);
        for (float& v : r) v = static_cast<float>(v * g);
    }
    /// Constant-power gains of the two sides for `pan` (-1 left, 0 centre, 1
    /// right); both 1 in the centre.
    static std::pair<double, double> pan_gains(double pan) {
        const double a = (std::clamp(pan, -1.0, 1.0) + 1) * M_PI / 4;
        return {std::cos(a) * M_SQRT2, std::sin(a) * M_SQRT2};
    }
    /// Adds `v` at frame i, placed by `pan`; a mono sound takes it whole.
    void add(std::size_t i, double v, double pan) {
        if (!stereo()) {
            l[i] += static_cast<float>(v);
            return;
        }
        const auto [gl, gr] = pan_gains(pan);
        l[i] += static_cast<float>(v * gl);
        r[i] += static_cast<float>(v * gr);
    }
};

// Blocks until the child has ended, so an output file can be examined as soon as this returns. The
// result is true only for a normal exit with status 0; a failed launch, a signal or any other exit
// status gives false, and the callers then go on to their next choice.
bool run_tool(const std::vector<std::string>& args) {
    // argv only borrows the characters held in args, which outlives the spawn. The const_cast is
    // there because the spawn interface takes char* entries, and the closing nullptr marks the end
    // of the list.
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    // All three standard streams go to /dev/null: a tool that reads its input gets end of file
    // instead of waiting on the terminal, and its messages stay out of the generator's output.
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0) return false;
    int status = 0;
    // Waiting also reaps the child, which would otherwise stay behind as a zombie process.
    if (waitpid(pid, &status, 0) < 0) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Opening at the end makes tellg the file size. encode_mp3 asks this besides the exit status, so a
// tool that reports success but leaves nothing behind counts as failed.
bool file_nonempty(const std::string& p) {
    std::ifstream f(p, std::ios::binary | std::ios::ate);
    return f && f.tellg() > 0;
}

// Low byte first, as WAV requires. Negative samples work because the masks take the two's
// complement bits: -2 becomes FE FF.
void put16(std::string& s, int v) {
    s.push_back(static_cast<char>(v & 255));
    s.push_back(static_cast<char>((v >> 8) & 255));
}
void put32(std::string& s, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 255));
}

/// 16-bit PCM WAV of one or two channels.
bool write_wav(const std::string& path, const Sound& snd, int rate = kRate) {
    const auto ch = static_cast<std::uint32_t>(snd.channels());
    std::string s = "RIFF";
    std::uint32_t data = static_cast<std::uint32_t>(snd.frames() * 2 * ch);
    put32(s, 36 + data);
    s += "WAVEfmt ";
    put32(s, 16);
    put16(s, 1);
    put16(s, static_cast<int>(ch));
    put32(s, static_cast<std::uint32_t>(rate));
    put32(s, static_cast<std::uint32_t>(rate) * 2 * ch);
    put16(s, static_cast<int>(2 * ch));
    put16(s, 16);
    s += "data";
    put32(s, data);
    s.reserve(s.size() + data);
    auto sample = [&](float v) {
        put16(s, static_cast<int>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f)));
    };
    for (std::size_t i = 0; i < snd.frames(); ++i) {
        sample(snd.l[i]);
        if (snd.stereo()) sample(snd.r[i]);
    }
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(s.data(), static_cast<std::streamsize>(s.size()));
    return static_cast<bool>(f);
}

/// Reads a 16-bit PCM WAV (its first channel) at its own rate.
bool read_wav(const std::string& path, Pcm& out, unsigned& rate) {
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
    unsigned channels = 1, bits = 16;
    rate = 22050;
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
            out.resize(frames);
            for (std::size_t i = 0; i < frames; ++i)
                out[i] = static_cast<std::int16_t>(u16(body + i * 2 * channels)) / 32768.0f;
            return !out.empty();
        }
        pos = body + len + (len & 1);
    }
    return false;
}

/// To kRate by linear interpolation, `speed` times faster (>1 raises the pitch).
Pcm resample(const Pcm& in, unsigned rate, double speed) {
    Pcm out;
    const double step = speed * rate / kRate;
    for (double t = 0; t + 1 < static_cast<double>(in.size()); t += step) {
        std::size_t i = static_cast<std::size_t>(t);
        double fr = t - static_cast<double>(i);
        out.push_back(static_cast<float>(in[i] * (1 - fr) + in[i + 1] * fr));
    }
    return out;
}

/// MPEG-1 Layer III frames that decode to silence (128 kbit/s, 44.1 kHz, mono).
bool write_silent_mp3(const std::string& path, double seconds) {
    // A frame holds 1152 samples, and the count is rounded up with one frame to spare: one second
    // needs 38.3 frames and gets 40.
    std::size_t frames = static_cast<std::size_t>(std::ceil(seconds * kRate / 1152.0)) + 1;
    std::string s;
    for (std::size_t i = 0; i < frames; ++i) {
        (void)i;
        s += '\xFF';
        s += '\xFB';
        s += '\x90';
        s += '\xC4';
        // The 4 header bytes and 413 zeros make 417, the whole part of 144 * 128000 / 44100. A
        // decoder finds the next header by that length, so the two numbers must change together.
        s.append(413, '\0');
    }
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(s.data(), static_cast<std::streamsize>(s.size()));
    return static_cast<bool>(f);
}

double energy(const Pcm& p) {
    double e = 0;
    for (float v : p) e += static_cast<double>(v) * v;
    return e;
}

bool lame_or_sox(const Sound& snd, const std::string& out, const std::string& tmp_wav, int kbps) {
    if (!write_wav(tmp_wav, snd)) return false;
    const std::string rate = std::to_string(kbps), mode = snd.stereo() ? "j" : "m";
    // at the rate the game mixes at (lame would choose a lower one for some bit rates)
    if (run_tool({"lame", "--quiet", "--noreplaygain", "--resample", "44.1", "-b", rate, "-m", mode,
                  tmp_wav, out}) &&
        file_nonempty(out))
        return true;
    // the file has no name ending yet: say what it is
    return run_tool({"sox", tmp_wav, "-C", rate, "-t", "mp3", out}) && file_nonempty(out);
}

/// Encodes at a constant bit rate. The encoder plays a little quieter than it
/// was given (about half a dB), so the file is decoded again (by sox) and,
/// when it is off, encoded once more with that made good: what was mastered is
/// what the game plays.
bool encode_mp3(Sound snd, const std::string& out, const std::string& tmp_wav, int kbps) {
    if (lame_or_sox(snd, out, tmp_wav, kbps)) {
        const std::string back = tmp_wav + "-decoded.wav";
        Pcm decoded;
        unsigned rate = 0;
        if (run_tool({"sox", "-t", "mp3", out, "-b", "16", back}) &&
            read_wav(back, decoded, rate) && energy(decoded) > 0) {
            const double off = energy(snd.l) / kRate / (energy(decoded) / rate);
            if (std::fabs(10 * std::log10(off)) > 0.05) {
                snd.scale(std::sqrt(off));
                lame_or_sox(snd, out, tmp_wav, kbps);
            }
        }
        std::remove(back.c_str());
        if (file_nonempty(out)) return true;
    }
    return write_silent_mp3(out, static_cast<double>(snd.frames()) / kRate);
}

// ---- loudness and mastering ---------------------------------------------------

struct Iir2 {  // a biquad in transposed direct form II
    double b0, b1, b2, a1, a2, z1 = 0, z2 = 0;
    double run(double x) {
        double y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

/// K-weighted power of each 20 ms block, averaged over the channels: the
/// loudness meters' pre-filter (a shelf of +4 dB above 2 kHz, as the head
/// hears) and their high-pass under 40 Hz.
std::vector<double> block_power(const Sound& s) {
    const std::size_t block = kRate / 50;
    std::vector<double> blocks(s.frames() / block, 0.0);
    double k = std::tan(M_PI * 1681.974450955533 / kRate), q = 0.7071752369554196;
    const double vh = std::pow(10.0, 3.999843853973347 / 20), vb = std::pow(vh, 0.4996667741545416);
    double a0 = 1 + k / q + k * k;
    const Iir2 shelf{(vh + vb * k / q + k * k) / a0, 2 * (k * k - vh) / a0,
                     (vh - vb * k / q + k * k) / a0, 2 * (k * k - 1) / a0,
                     (1 - k / q + k * k) / a0};
    k = std::tan(M_PI * 38.13547087602444 / kRate);
    q = 0.5003270373238773;
    a0 = 1 + k / q + k * k;
    const Iir2 high{1, -2, 1, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0};
    const double share = 1.0 / (static_cast<double>(block) * s.channels());
    for (const Pcm* c : {&s.l, &s.r}) {
        if (c->empty()) continue;
        Iir2 a = shelf, b = high;
        for (std::size_t i = 0; i < blocks.size() * block; ++i) {
            double y = b.run(a.run((*c)[i]));
            blocks[i / block] += y * y * share;
        }
    }
    return blocks;
}

/// Level in dB: over the loud part (blocks within 20 dB of the loudest), or
/// over the whole sound.
double loudness(const Sound& s, bool whole) {
    const std::vector<double> b = block_power(s);
    if (b.empty()) return -120;
    const double top = *std::max_element(b.begin(), b.end());
    double sum = 0;
    std::size_t n = 0;
    for (double v : b) {
        if (!whole && v < top * 0.01) continue;
        sum += v;
        ++n;
    }
    return sum > 0 ? 10 * std::log10(sum / static_cast<double>(n)) : -120;
}

/// A look-ahead peak limiter with the channels linked: the gain closes over
/// the millisecond before a peak and opens again over `release_s` seconds (a
/// word's peaks are brief; steady sound would flutter if it opened fast). A loop's
/// gain runs round from its end into its start, so the seam stays whole.
void limit(Sound& s, double ceiling, bool loop, double release_s = 0.08) {
    const long n = static_cast<long>(s.frames());
    if (n == 0) return;
    const long h = kRate / 1000;
    const long first = loop ? -n : 0;  // a loop goes round once before it is written
    auto need = [&](long i) -> float {
        if (loop)
            i = ((i % n) + n) % n;
        else if (i < 0 || i >= n)
            return 1.0f;
        float a = std::fabs(s.l[static_cast<std::size_t>(i)]);
        if (s.stereo()) a = std::max(a, std::fabs(s.r[static_cast<std::size_t>(i)]));
        return a > ceiling ? static_cast<float>(ceiling * 0.999 / a) : 1.0f;
    };
    // the lowest gain within h either side, then the slow recovery
    const long lo = first - h, hi = n + h;  // the frames of `held`
    std::vector<float> held(static_cast<std::size_t>(hi - lo));
    std::deque<std::pair<long, float>> window;  // increasing gains
    long next = lo - h;
    const float release = static_cast<float>(1 - std::exp(-1.0 / (release_s * kRate)));
    float rel = 1.0f;
    for (long i = lo; i < hi; ++i) {
        for (; next <= i + h; ++next) {
            float g = need(next);
            while (!window.empty() && window.back().second >= g) window.pop_back();
            window.emplace_back(next, g);
        }
        while (window.front().first < i - h) window.pop_front();
        rel = std::min(window.front().second, rel + (1 - rel) * release);
        held[static_cast<std::size_t>(i - lo)] = rel;
    }
    // averaged over the same span, so each frame's gain is at most its own need
    double sum = 0;
    for (long j = -h; j <= h; ++j) sum += held[static_cast<std::size_t>(j - lo)];
    const double span = static_cast<double>(2 * h + 1);
    for (long i = 0; i < n; ++i) {
        const auto g = static_cast<float>(sum / span);
        s.l[static_cast<std::size_t>(i)] *= g;
        if (s.stereo()) s.r[static_cast<std::size_t>(i)] *= g;
        if (i + 1 < n)
            sum += held[static_cast<std::size_t>(i + 1 + h - lo)] -
                   held[static_cast<std::size_t>(i - h - lo)];
    }
}

/// Leaves out what the MP3 encoder would (it keeps up to about 15 kHz), so
/// that the level set here is the level of the decoded file: two Butterworth
/// sections at 13.5 kHz. A loop's filters run round it once before it is
/// written.
void band_limit(Sound& s, bool loop) {
    const double k = std::tan(M_PI * 13500 / kRate);
    for (Pcm* c : {&s.l, &s.r}) {
        if (c->empty()) continue;
        Iir2 f[2];
        for (int j = 0; j < 2; ++j) {
            const double q = j == 0 ? 0.5411961 : 1.3065630, a0 = 1 + k / q + k * k;
            f[j] = {k * k / a0, 2 * k * k / a0, k * k / a0, 2 * (k * k - 1) / a0,
                    (1 - k / q + k * k) / a0};
        }
        const std::size_t n = c->size();
        for (std::size_t i = loop ? 0 : n; i < 2 * n; ++i) {
            const double y = f[1].run(f[0].run((*c)[i % n]));
            if (i >= n) (*c)[i - n] = static_cast<float>(y);
        }
    }
}

/// Brings the sound to `level` and keeps its peaks under `ceiling`.
void master(Sound& s, double level, double ceiling, bool loop, bool whole = false,
            double release_s = 0.08) {
    band_limit(s, loop);
    for (int pass = 0; pass < 8; ++pass) {
        const double off = level - loudness(s, whole);
        if (std::fabs(off) < 0.05 && s.peak() <= ceiling) return;
        s.scale(std::pow(10.0, off / 20));
        if (s.peak() > ceiling) limit(s, ceiling, loop, release_s);
    }
}

void normalise(Sound& s, double peak) {
    float m = s.peak();
    if (m > 0) s.scale(peak / m);
}

void fade_edges(Sound& s, double in_s, double out_s) {
    const std::size_t a = static_cast<std::size_t>(in_s * kRate),
                      b = static_cast<std::size_t>(out_s * kRate);
    for (Pcm* c : {&s.l, &s.r}) {
        Pcm& p = *c;
        for (std::size_t i = 0; i < a && i < p.size(); ++i)
            p[i] *= static_cast<float>(i) / static_cast<float>(a);
        for (std::size_t i = 0; i < b && i < p.size(); ++i)
            p[p.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(b);
    }
}

// ---- synthesis -------------------------------------------------------------

double midi_hz(double m) { return 440.0 * std::pow(2.0, (m - 69) / 12.0); }

struct Rng {
    std::mt19937 g;
    explicit Rng(unsigned seed) : g(seed) {}
    float noise() { return std::uniform_real_distribution<float>(-1, 1)(g); }
    double uniform(double a, double b) { return std::uniform_real_distribution<double>(a, b)(g); }
};

enum class Timbre { bell, pad, oud, flute };

/// A sine and cosine turned on by one sample at a time.
struct Phasor {
    double c = 1, s = 0, dc, ds;
    explicit Phasor(double hz)
        : dc(std::cos(2 * M_PI * hz / kRate)), ds(std::sin(2 * M_PI * hz / kRate)) {}
    void step() {
        const double nc = c * dc - s * ds;
        s = s * dc + c * ds;
        c = nc;
    }
};

/// exp(-rate * t), one sample at a time.
struct Decay {
    double v = 1, k;
    explicit Decay(double rate) : k(std::exp(-rate / kRate)) {}
    double next() { return std::exchange(v, v * k); }
};

/// One note from its start: `dur` seconds held, then its release.
Pcm render_note(double f, double dur, Timbre timbre, double detune = 0) {
    f *= 1 + detune;
    const double release = timbre == Timbre::flute ? 0.12 : timbre == Timbre::pad ? 0.3 : 0.6;
    const std::size_t n = static_cast<std::size_t>((dur + release) * kRate);
    Pcm out(n);
    const double attack = timbre == Timbre::pad ? 0.04 : timbre == Timbre::flute ? 0.05 : 0.006;
    const double decay = timbre == Timbre::bell    ? 5.5
                         : timbre == Timbre::flute ? 0.5
                         : timbre == Timbre::pad   ? 0.4
                                                   : 2.2;
    const double tail = timbre == Timbre::flute ? 30 : timbre == Timbre::pad ? 8 : 12;
    const std::size_t attack_end = static_cast<std::size_t>(attack * kRate);
    const std::size_t held_end = static_cast<std::size_t>(dur * kRate);
    Phasor z(f), bell2(f * 2.76), bell3(f * 5.4), vibrato(5.2);
    Decay body(decay), after(tail), d4(4), d6(6), d7(7), d9(9), d10(10), d14(14);
    double env_held = 0;
    std::uint32_t breath = 0x9e3779b9u ^ static_cast<std::uint32_t>(f * 1000);
    double breath_lp = 0;
    const double c03 = std::cos(0.3), s03 = std::sin(0.3);
    for (std::size_t i = 0; i < n; ++i) {
        double env;
        if (i < attack_end) {
            env = static_cast<double>(i) / (attack * kRate);
        } else if (i < held_end) {
            env = env_held = body.next();
        } else {
            env = env_held * after.next();
        }
        // the harmonics from the fundamental's turn: z^2, z^3, ...
        const double s1 = z.s, c1 = z.c;
        const double c2 = c1 * c1 - s1 * s1, s2 = 2 * s1 * c1;
        const double c3 = c2 * c1 - s2 * s1, s3 = s2 * c1 + c2 * s1;
        double v = 0;
        switch (timbre) {
            case Timbre::bell:
                v = s1 + 0.45 * bell2.s * d6.next() + 0.25 * bell3.s * d10.next();
                bell2.step();
                bell3.step();
                break;
            case Timbre::pad:
                v = s1 + 0.3 * (s2 * c03 + c2 * s03) + 0.12 * s3;
                break;
            case Timbre::oud: {
                const double s4 = 2 * s2 * c2, c4 = c2 * c2 - s2 * s2;
                const double s5 = s4 * c1 + c4 * s1;
                v = s1 + 0.5 * s2 * d4.next() + 0.3 * s3 * d7.next() + 0.15 * s4 * d9.next() +
                    0.08 * s5 * d14.next();
                break;
            }
            case Timbre::flute: {
                // a reed flute: vibrato that grows once the note speaks, a breath
                const double x = static_cast<double>(i) / kRate;
                const double vib = 0.18 * std::min(1.0, x / 0.3) * vibrato.s;
                const double sv = vib - vib * vib * vib / 6, cv = 1 - vib * vib / 2;
                vibrato.step();
                breath = breath * 1664525u + 1013904223u;
                breath_lp += 0.2 * (static_cast<double>(breath >> 8) / 8388608.0 - 1 - breath_lp);
                v = (s1 * cv + c1 * sv) + 0.18 * (s2 * cv + c2 * sv) + 0.06 * (s3 * cv + c3 * sv) +
                    breath_lp * 0.15;
                break;
            }
        }
        z.step();
        if ((i & 4095) == 4095) {  // keep the turns on the unit circle
            for (Phasor* p : {&z, &bell2, &bell3, &vibrato}) {
                const double r = std::hypot(p->c, p->s);
                p->c /= r;
                p->s /= r;
            }
        }
        out[i] = static_cast<float>(v * env);
    }
    return out;
}

/// Adds a note at time t (s), placed by `pan`; wraps round the end when `wrap`.
void note(Sound& s, double t, double midi, double dur, double gain, Timbre timbre,
          bool wrap = false, double pan = 0, double detune = 0) {
    const Pcm v = render_note(midi_hz(midi), dur, timbre, detune);
    const long n = static_cast<long>(s.frames());
    const long start = std::lround(t * kRate);
    const auto [gl, gr] = Sound::pan_gains(pan);
    for (std::size_t i = 0; i < v.size(); ++i) {
        long k = start + static_cast<long>(i);
        if (k < 0 || k >= n) {
            if (!wrap) {
                if (k < 0) continue;
                break;
            }
            k = ((k % n) + n) % n;
        }
        const auto at = static_cast<std::size_t>(k);
        if (s.stereo()) {
            s.l[at] += static_cast<float>(v[i] * gain * gl);
            s.r[at] += static_cast<float>(v[i] * gain * gr);
        } else {
            s.l[at] += static_cast<float>(v[i] * gain);
        }
    }
}

// One-pole low-pass. The output y moves towards the input by the fraction a per sample, about
// 0.069 for a 500 Hz cutoff. Since y persists, each stream of samples needs its own instance.
struct OnePole {
    double a, y = 0;
    explicit OnePole(double cutoff) : a(1 - std::exp(-2 * M_PI * cutoff / kRate)) {}
    double lp(double x) { return y += a * (x - y); }
};

struct Biquad {  // band-pass, constant peak gain
    double b0, b2, a1, a2, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    Biquad(double f, double q) {
        double w = 2 * M_PI * f / kRate, al = std::sin(w) / (2 * q), a0 = 1 + al;
        // The coefficients are divided by a0 in advance so run need not do it. The x1 coefficient
        // of this band-pass is zero and is left out.
        b0 = al / a0;
        b2 = -al / a0;
        a1 = -2 * std::cos(w) / a0;
        a2 = (1 - al) / a0;
    }
    double run(double x) {
        double y = b0 * x + b2 * x2 - a1 * y1 - a2 * y2;
        // Older values have to move before newer ones overwrite them, or x2 and y2 would merely
        // repeat x1 and y1.
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

/// Makes `body` (length n + overlap) into a seamless loop of n samples.
Pcm make_loop(const Pcm& body, std::size_t n) {
    // m is the overlap. It must not exceed n, because the blend writes to out[0] up to out[m - 1].
    std::size_t m = body.size() - n;
    Pcm out(body.begin(), body.begin() + static_cast<long>(n));
    for (std::size_t i = 0; i < m; ++i) {
        double t = static_cast<double>(i) / static_cast<double>(m);
        // At i = 0 the result is body[n], the natural successor of the loop's last sample body[n -
        // 1]; by the end of the overlap it has moved over to body itself. Square-root weights keep
        // the power of noise level: halfway both are 0.71, and their squares add up to 1.
        out[i] = static_cast<float>(body[i] * std::sqrt(t) + body[n + i] * std::sqrt(1 - t));
    }
    return out;
}

/// One channel of a loop's sound: `shape` turns each noise sample (and the
/// loop's phase 0..1, the time in s) into the sound, with its own filters.
using Shape = std::function<double(double noise, double phase, double t)>;

/// A two-second stereo loop: a middle and a fainter difference from other
/// noise, so the sound is gently wide but stays in one place.
Sound noise_loop(unsigned seed, const std::function<Shape()>& make_shape, double width = 0.35) {
    const std::size_t n = 2 * kRate, m = kRate / 5;
    auto channel = [&](unsigned s) {
        Rng rng(s);
        Shape shape = make_shape();
        Pcm body(n + m);
        for (std::size_t i = 0; i < n + m; ++i) {
            double phase = static_cast<double>(i % n) / static_cast<double>(n);
            body[i] = static_cast<float>(shape(rng.noise(), phase, static_cast<double>(i) / kRate));
        }
        return make_loop(body, n);
    };
    const Pcm mid = channel(seed), side = channel(seed * 7919u + 17u);
    Sound out(n, true);
    for (std::size_t i = 0; i < n; ++i) {
        out.l[i] = static_cast<float>(mid[i] + width * side[i]);
        out.r[i] = static_cast<float>(mid[i] - width * side[i]);
    }
    master(out, kLoopLevel, kLoopPeak, true);
    return out;
}

Sound synth_effect(const std::string& name) {
    Sound p;
    Rng rng(static_cast<unsigned>(std::hash<std::string>{}(name)));
    auto len = [&](double s, bool two) { p = Sound(static_cast<std::size_t>(s * kRate), two); };
    if (name == "click.mp3") {
        len(0.09, false);
        for (std::size_t i = 0; i < p.frames(); ++i) {
            double x = static_cast<double>(i) / kRate;
            p.l[i] = static_cast<float>((std::sin(2 * M_PI * 1500 * x) * 0.8 + rng.noise() * 0.3) *
                                        std::exp(-x * 70));
        }
    } else if (name == "tap_sound.mp3") {
        len(0.16, false);
        double ph = 0;
        for (std::size_t i = 0; i < p.frames(); ++i) {
            double x = static_cast<double>(i) / kRate;
            ph += 2 * M_PI * (380 + 900 * std::min(1.0, x / 0.05)) / kRate;
            p.l[i] = static_cast<float>(std::sin(ph) * std::exp(-x * 28) * std::min(1.0, x * 800));
        }
    } else if (name == "play_btn.mp3") {
        len(0.9, true);
        double m[] = {72, 76, 79, 84};
        for (int k = 0; k < 4; ++k)
            note(p, 0.07 * k, m[k], 0.25, 0.5, Timbre::bell, false, -0.3 + 0.2 * k);
    } else if (name == "level_viewtap.mp3") {
        // a whoosh that crosses from left to right, then two sparkles
        len(0.9, true);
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
            p.add(i, sweep.run(rng.noise()) * std::sin(M_PI * x / 0.4) * 1.5, -0.6 + 1.2 * x / 0.4);
        }
        note(p, 0.3, 88, 0.3, 0.35, Timbre::bell, false, 0.4);
        note(p, 0.38, 91, 0.3, 0.3, Timbre::bell, false, -0.2);
    } else if (name == "texture_change.mp3") {
        len(0.55, true);
        Biquad bp(3500, 1.0);
        for (std::size_t i = 0; i < static_cast<std::size_t>(0.22 * kRate); ++i) {
            double x = static_cast<double>(i) / kRate;
            p.add(i, bp.run(rng.noise()) * std::sin(M_PI * x / 0.22) * 1.2, 0.4 - 0.8 * x / 0.22);
        }
        note(p, 0.12, 93, 0.18, 0.25, Timbre::bell, false, -0.3);
        note(p, 0.2, 98, 0.2, 0.22, Timbre::bell, false, 0.3);
    } else if (name == "Particle_sound.mp3") {
        // chimes falling on either side
        len(1.4, true);
        double m[] = {84, 88, 91, 96, 91, 100};
        for (int k = 0; k < 6; ++k)
            note(p, 0.08 * k, m[k], 0.35, 0.3, Timbre::bell, false, k % 2 ? 0.45 : -0.45);
    } else if (name == "camera_Click.wav") {
        // the shutter opening and closing: each a hard snap with the body's
        // knock, and the mechanism's rattle in between
        len(0.32, true);
        auto snap = [&](double t0, double f, double gain) {
            Biquad bp(f, 0.9), bp2(f * 1.7, 1.4), side(f, 0.9);
            std::size_t s0 = static_cast<std::size_t>(t0 * kRate);
            for (std::size_t i = 0; i < static_cast<std::size_t>(0.1 * kRate); ++i) {
                double x = static_cast<double>(i) / kRate;
                double v =
                    (bp.run(rng.noise()) * 2.4 + bp2.run(rng.noise()) * 1.2) * std::exp(-x * 60) +
                    std::sin(2 * M_PI * 1150 * x) * 0.45 * std::exp(-x * 50) +
                    std::sin(2 * M_PI * (170 - 300 * x) * x) * 0.35 * std::exp(-x * 38);
                v = std::tanh(v * 1.8) / 1.8;  // a snap is hard, not spiky
                double w = side.run(rng.noise()) * 0.35 * std::exp(-x * 60);  // a little width
                p.l[s0 + i] += static_cast<float>((v + w) * gain);
                p.r[s0 + i] += static_cast<float>((v - w) * gain);
            }
        };
        snap(0.0, 2600, 1.0);
        Biquad rattle(1900, 1.6);
        for (std::size_t i = static_cast<std::size_t>(0.01 * kRate);
             i < static_cast<std::size_t>(0.09 * kRate); ++i) {
            double x = static_cast<double>(i) / kRate;
            double v = rattle.run(rng.noise()) * 0.9 * (0.5 + 0.5 * std::sin(2 * M_PI * 240 * x)) *
                       std::sin(M_PI * (x - 0.01) / 0.08);
            p.l[i] += static_cast<float>(v);
            p.r[i] += static_cast<float>(v);
        }
        snap(0.09, 2200, 1.0);
        master(p, kShutterLevel, kShutterPeak, false, false, 0.02);
        fade_edges(p, 0.0005, 0.01);
        return p;
    }
    normalise(p, kEffectPeak);
    fade_edges(p, 0.002, 0.01);
    return p;
}

Sound synth_loop(const std::string& name) {
    if (name == "shower.mp3") {
        // spray hiss with the patter of drops
        return noise_loop(11, [] {
            auto bp = std::make_shared<Biquad>(4200, 0.6);
            auto mid = std::make_shared<Biquad>(1500, 0.8);
            auto lp = std::make_shared<OnePole>(500);
            auto drops = std::make_shared<std::vector<std::array<double, 3>>>();
            auto rng = std::make_shared<Rng>(5);
            return Shape([=](double n, double ph, double) {
                double flutter =
                    0.85 + 0.15 * std::sin(2 * M_PI * ph * 9) * std::sin(2 * M_PI * ph * 4);
                if (rng->uniform(0, 1) < 70.0 / kRate)
                    drops->push_back({rng->uniform(2500, 6000), 0, rng->uniform(0.2, 0.5)});
                double d = 0;
                for (auto& drop : *drops) {
                    d +=
                        std::sin(2 * M_PI * drop[0] * drop[1]) * drop[2] * std::exp(-drop[1] * 260);
                    drop[1] += 1.0 / kRate;
                }
                drops->erase(std::remove_if(drops->begin(), drops->end(),
                                            [](const auto& x) { return x[1] > 0.03; }),
                             drops->end());
                return (bp->run(n) * 1.6 + mid->run(n) * 0.6 + lp->lp(n) * 0.5) * flutter + d;
            });
        });
    }
    if (name == "Cream_playing.mp3") {
        // a soft squelch six times a turn, with a wet middle
        return noise_loop(12, [] {
            auto lp = std::make_shared<OnePole>(700);
            auto lp2 = std::make_shared<OnePole>(900);
            auto wet = std::make_shared<Biquad>(1100, 1.2);
            return Shape([=](double n, double ph, double t) {
                double squish = std::pow(0.5 + 0.5 * std::sin(2 * M_PI * ph * 6), 2);
                double wob =
                    std::sin(2 * M_PI * (180 + 60 * std::sin(2 * M_PI * ph * 6)) * t) * 0.12;
                return (lp2->lp(lp->lp(n)) * 2.4 + wet->run(n) * 1.3 * squish + wob) *
                       (0.5 + 0.5 * squish);
            });
        });
    }
    if (name == "towel_playing.mp3") {
        // cloth rubbed back and forth five times a turn
        return noise_loop(13, [] {
            auto bp = std::make_shared<Biquad>(1800, 0.7);
            auto hi = std::make_shared<Biquad>(3600, 1.0);
            return Shape([=](double n, double ph, double) {
                double rub = std::fabs(std::sin(2 * M_PI * ph * 5));
                return (bp->run(n) + hi->run(n) * 0.5) * (0.3 + rub);
            });
        });
    }
    // steam_playing.mp3: soft steady hiss with a slow swell
    return noise_loop(14, [] {
        auto lp = std::make_shared<OnePole>(2500);
        return Shape([=](double n, double ph, double) {
            double hi = n - lp->lp(n);
            return hi * (0.75 + 0.25 * std::sin(2 * M_PI * ph * 2));
        });
    });
}

// ---- the music --------------------------------------------------------------

/// A small room (four combs and two all-passes a side), run round the loop
/// twice so that the tail of its end sounds under its beginning.
void room(Sound& s, double wet) {
    const std::size_t n = s.frames();
    const Sound dry = s;
    struct Comb {
        std::vector<float> buf;
        std::size_t i = 0;
        float lp = 0;
        float run(float x) {
            float y = buf[i];
            lp = y * 0.75f + lp * 0.25f;
            buf[i] = x + lp * 0.8f;
            i = (i + 1) % buf.size();
            return y;
        }
    };
    struct AllPass {
        std::vector<float> buf;
        std::size_t i = 0;
        float run(float x) {
            float b = buf[i];
            buf[i] = x + b * 0.5f;
            i = (i + 1) % buf.size();
            return b - x;
        }
    };
    for (int side = 0; side < 2; ++side) {
        const std::size_t spread = side ? 23 : 0;
        std::vector<Comb> combs;
        for (std::size_t d : {1116, 1188, 1277, 1356}) combs.push_back({Pcm(d + spread)});
        std::vector<AllPass> passes;
        for (std::size_t d : {556, 441}) passes.push_back({Pcm(d + spread)});
        Pcm& out = side ? s.r : s.l;
        for (std::size_t k = 0; k < 2 * n; ++k) {
            std::size_t i = k % n;
            float x = (dry.l[i] + dry.r[i]) * 0.5f * 0.15f, y = 0;
            for (Comb& c : combs) y += c.run(x);
            for (AllPass& a : passes) y = a.run(y);
            if (k >= n) out[i] += static_cast<float>(y * wet);
        }
    }
}

/// D hijaz (D E♭ F♯ G A B♭ C) by scale step from D4, any octave.
double hijaz(int step) {
    static const int deg[] = {0, 1, 4, 5, 7, 8, 10};
    int oct = step >= 0 ? step / 7 : -((-step + 6) / 7);
    return 62 + 12 * oct + deg[step - 7 * oct];
}

constexpr int H = 100;               // the note before goes on
constexpr int R = 101;               // a rest
using Phrase = std::array<int, 32>;  // four bars, one entry a half beat

// The melodies, in scale steps (0 is D4, 7 is D5).
constexpr Phrase kA = {4, H, 3, 4, 5, 4, 3, 2, 3, H, 2, 1, 2, H, H, H,
                       4, H, 5, 6, 7, 6, 5, 4, 5, 4, 3, 2, 3, H, H, H};
constexpr Phrase kAnswer = {4, H, 3, 4, 5, 6, 5, 4, 3, 4, 2, 1, 2, H, R, R,
                            4, 5, 6, 7, 8, 7, 6, 5, 4, 3, 2, 1, 0, H, H, H};
constexpr Phrase kB = {7, H, 8, 7, 6, 5, 6, 7, 5, H, 4, 3, 4, H, H, H,
                       3, 4, 5, 4, 3, 2, 1, 2, 0, H, 1, 2, 0, H, H, H};
constexpr Phrase kBHigh = {7, 8, 9, 8, 10, H, 9, 8, 7, H, 6, 5, 6, H, H, H,
                           5, 6, 7, 6, 5,  4, 3, 4, 2, H, 1, 2, 3, H, H, H};
constexpr Phrase kLong = {7, H, H, H, 5, H, 4, H, 3, H, H, H, H, H, R, R,
                          8, H, H, H, 6, H, 5, H, 4, H, H, H, H, H, H, R};
constexpr Phrase kTremolo = {3, H, H, H, 5, H, H, H, 3, H, H, H, 2, H, H, H,
                             6, H, H, H, 8, H, H, H, 4, H, H, H, 2, H, H, H};
constexpr Phrase kCall = {0, 1, 2, 3, 4, R, 4, R, R, R, R, R, R, R, R, R,
                          3, 4, 5, 6, 7, R, 7, R, R, R, R, R, R, R, R, R};
constexpr Phrase kReply = {R, R, R, R, R, R, R, R, 4, 5, 6, 7,  6,  H, 5, H,
                           R, R, R, R, R, R, R, R, 7, 8, 9, 10, 11, H, H, H};
constexpr Phrase kEcho = {R, R, R, R, R, R, R, R, R, R, R, R, R, R, R, R,
                          R, R, R, R, R, R, R, R, 4, H, 2, H, 0, H, H, H};

/// The music: a 64 s tune in D hijaz at 120 beats a minute, eight sections of
/// four bars: the reed flute and the oud trade the melodies over a drone and
/// hand drums, a quiet bridge in long notes, a call and answer that climbs to
/// the loudest return, and a gentle close that leads back to the start. It is
/// rendered round a circle, so that its end runs straight into its beginning.
Sound synth_music(double seconds) {
    const double beat = 0.5, bar = 4 * beat;
    const int bars = std::max(4, static_cast<int>(std::lround(seconds / bar)));
    const std::size_t n = static_cast<std::size_t>(bars * bar * kRate);
    Sound p(n, true);
    const double oud_pan = -0.35, flute_pan = 0.35;

    auto play = [&](const Phrase& ph, int first_bar, int shift, double gain, Timbre timbre,
                    double pan, bool ornament = false, bool tremolo = false) {
        const double t0 = first_bar * bar;
        for (int k = 0; k < 32; ++k) {
            if (ph[static_cast<std::size_t>(k)] >= H) continue;
            int len = 1;
            while (k + len < 32 && ph[static_cast<std::size_t>(k + len)] == H) ++len;
            const int step = ph[static_cast<std::size_t>(k)] + shift;
            const double t = t0 + k * beat / 2, d = len * beat / 2;
            if (tremolo) {
                for (int r = 0; r * beat / 4 < d - 0.01; ++r)
                    note(p, t + r * beat / 4, hijaz(step), beat / 4, gain * (r == 0 ? 1.0 : 0.7),
                         timbre, true, pan);
                continue;
            }
            if (ornament && len >= 2 && k % 4 == 0)  // a grace from the step above
                note(p, t - beat / 8, hijaz(step + 1), beat / 8, gain * 0.6, timbre, true, pan);
            note(p, t, hijaz(step), d * 0.9, gain, timbre, true, pan);
        }
    };
    auto sparkle = [&](int at_bar, double gain) {  // a qanun's run up the chord
        const int steps[] = {0, 2, 4, 7, 9, 11, 14};
        for (int k = 0; k < 7; ++k)
            note(p, at_bar * bar - (7 - k) * beat / 8, hijaz(steps[k] + 7), 0.25, gain,
                 Timbre::bell, true, k % 2 ? 0.5 : -0.5);
    };

    // 1 (bars 0-3): the oud alone with the drone
    play(kA, 0, 0, 0.22, Timbre::oud, oud_pan);
    // 2 (4-7): the flute answers, the oud under it
    play(kAnswer, 4, 0, 0.2, Timbre::flute, flute_pan, true);
    play(kAnswer, 4, -7, 0.12, Timbre::oud, oud_pan);
    // 3 (8-11): the second melody on the oud, the flute softly with it
    sparkle(8, 0.06);
    play(kB, 8, 0, 0.22, Timbre::oud, oud_pan);
    play(kB, 8, 0, 0.09, Timbre::flute, flute_pan);
    // 4 (12-15): it climbs on the flute
    play(kBHigh, 12, 0, 0.2, Timbre::flute, flute_pan, true);
    play(kBHigh, 12, -7, 0.13, Timbre::oud, oud_pan);
    // 5 (16-19): the bridge: long flute notes over the oud's tremolo
    sparkle(16, 0.05);
    play(kLong, 16, 0, 0.19, Timbre::flute, flute_pan, true);
    play(kTremolo, 16, -7, 0.07, Timbre::oud, oud_pan, false, true);
    // 6 (20-23): call and answer, rising
    play(kCall, 20, 0, 0.22, Timbre::oud, oud_pan);
    play(kReply, 20, 0, 0.2, Timbre::flute, flute_pan, true);
    // 7 (24-27): the first melody again, the flute an octave up, all together
    sparkle(24, 0.07);
    play(kA, 24, 7, 0.16, Timbre::flute, flute_pan, true);
    play(kA, 24, 0, 0.2, Timbre::oud, oud_pan);
    // 8 (28-31): the close, the oud's answer coming home to D, a last echo
    play(kAnswer, 28, 0, 0.2, Timbre::oud, oud_pan);
    play(kEcho, 28, 7, 0.1, Timbre::flute, flute_pan);

    // the drone: root, fifth and the octave below, a bar each, gently wide
    const int roots[32] = {50, 50, 55, 55, 50, 50, 48, 50, 55, 55, 50, 50, 48, 48, 55, 50,
                           55, 55, 48, 50, 50, 50, 55, 50, 50, 50, 55, 55, 50, 50, 48, 50};
    for (int b = 0; b < bars; ++b) {
        const int r = roots[b % 32];
        const int section = (b % 32) / 4;
        const bool minor = section == 4 && r != 50;  // G minor and C minor in the bridge
        const double swell = section == 4 ? 1.4 : section == 5 ? 1.0 + 0.1 * (b % 4) : 1.0;
        for (double side : {-1.0, 1.0}) {
            const double pan = 0.7 * side, detune = 0.0012 * side;
            note(p, b * bar, r, bar, 0.065 * swell, Timbre::pad, true, pan, detune);
            note(p, b * bar, r + 7, bar, 0.045 * swell, Timbre::pad, true, pan, detune);
            note(p, b * bar, r - 12, bar, 0.05 * swell, Timbre::pad, true, pan, detune);
            if (minor) note(p, b * bar, r + 3, bar, 0.035, Timbre::pad, true, pan, detune);
        }
    }

    // hand drums, a bar of sixteenths each: D dum, d soft dum, T tek, t ka;
    // j the frame drum's jingles, z finger cymbals
    const char* kLight = "D...t.T.d.t.T...";
    const char* kMaqsum = "D.T.t.T.D.t.T.t.";
    const char* kBaladi = "D.t.T.t.D.D.T.t.";
    const char* kBridge = "D.......d.......";
    const char* kFill = "D.TtTtTtDTTTTTTT";
    const char* kTurn = "D.t.T.t.TtTtTTTT";
    const char* drums[32] = {kLight,  kLight,  kLight,  kLight,  kMaqsum, kMaqsum, kMaqsum, kMaqsum,
                             kBaladi, kBaladi, kBaladi, kBaladi, kBaladi, kBaladi, kBaladi, kBaladi,
                             kBridge, kBridge, kBridge, kBridge, kMaqsum, kMaqsum, kMaqsum, kFill,
                             kMaqsum, kMaqsum, kMaqsum, kMaqsum, kLight,  kLight,  kLight,  kTurn};
    const char* kNone = "................";
    const char* kEights = "j.j.j.j.j.j.j.j.";
    const char* kZill = "........z.......";
    const char* kRoll = "j.j.jjj.j.jjjjjj";
    const char* kDrive = "j.jjj.jjj.jjj.jj";
    const char* jingles[32] = {kNone,  kNone,  kNone,  kNone,  kNone,   kNone,   kNone,   kNone,
                               kNone,  kNone,  kNone,  kNone,  kEights, kEights, kEights, kEights,
                               kZill,  kZill,  kZill,  kZill,  kEights, kEights, kEights, kRoll,
                               kDrive, kDrive, kDrive, kDrive, kNone,   kNone,   kNone,   kNone};
    Rng rng(7);
    auto at = [&](double t) { return static_cast<std::size_t>(std::lround(t * kRate)) % n; };
    auto dum = [&](double t, double gain) {
        std::size_t s0 = at(t);
        for (std::size_t i = 0; i < static_cast<std::size_t>(0.3 * kRate); ++i) {
            double x = static_cast<double>(i) / kRate;
            double v = std::sin(2 * M_PI * (95 - 40 * x) * x) * std::exp(-x * 11) +
                       std::sin(2 * M_PI * 190 * x) * 0.2 * std::exp(-x * 30);
            p.add((s0 + i) % n, v * gain, 0);
        }
    };
    auto tek = [&](double t, double gain, double pan) {
        std::size_t s0 = at(t);
        Biquad bp(3200, 1.5);
        for (std::size_t i = 0; i < static_cast<std::size_t>(0.06 * kRate); ++i) {
            double x = static_cast<double>(i) / kRate;
            p.add((s0 + i) % n, bp.run(rng.noise()) * std::exp(-x * 60) * gain, pan);
        }
    };
    auto jingle = [&](double t, double gain) {
        std::size_t s0 = at(t);
        Biquad a(7000, 2.5), b(9400, 3.0);
        for (std::size_t i = 0; i < static_cast<std::size_t>(0.08 * kRate); ++i) {
            double x = static_cast<double>(i) / kRate;
            double nz = rng.noise();
            p.add((s0 + i) % n, (a.run(nz) + b.run(nz)) * std::exp(-x * 45) * gain, 0.45);
        }
    };
    auto zill = [&](double t, double gain) {
        std::size_t s0 = at(t);
        for (std::size_t i = 0; i < static_cast<std::size_t>(0.9 * kRate); ++i) {
            double x = static_cast<double>(i) / kRate;
            double v = std::sin(2 * M_PI * 2480 * x) + 0.6 * std::sin(2 * M_PI * 3910 * x) +
                       0.35 * std::sin(2 * M_PI * 5730 * x) * std::exp(-x * 6);
            p.add((s0 + i) % n, v * std::exp(-x * 5) * std::min(1.0, x * 2000) * gain, -0.4);
        }
    };
    for (int b = 0; b < bars; ++b) {
        const char* d = drums[b % 32];
        const char* j = jingles[b % 32];
        for (int k = 0; k < 16; ++k) {
            const double t = b * bar + k * beat / 4;
            const double side = k % 4 == 2 ? 0.15 : -0.15;
            switch (d[k]) {
                case 'D':
                    dum(t, 0.35);
                    break;
                case 'd':
                    dum(t, 0.22);
                    break;
                case 'T':
                    tek(t, 0.5, side);
                    break;
                case 't':
                    tek(t, 0.25, side);
                    break;
                default:
                    break;
            }
            if (j[k] == 'j') jingle(t, k % 4 == 0 ? 0.2 : 0.12);
            if (j[k] == 'z') zill(t, 0.025);
        }
    }
    room(p, 0.35);
    master(p, kTuneLevel, kTunePeak, true, true);
    return p;
}

// ---- the spoken compliments ------------------------------------------------------

/// Rebuilds the runs of samples that a synthesiser cut flat at full scale,
/// with a cubic through the samples either side (it rises over full scale, as
/// the wave did before it was cut; the word is scaled down after).
void declip(Pcm& p) {
    const std::size_t n = p.size();
    for (std::size_t a = 2; a + 2 < n; ++a) {
        if (std::fabs(p[a]) < 0.9999f) continue;
        std::size_t b = a;
        while (b + 2 < n && std::fabs(p[b]) >= 0.9999f) ++b;
        const double y0 = p[a - 1], y1 = p[b], m0 = p[a - 1] - p[a - 2], m1 = p[b + 1] - p[b];
        const double d = static_cast<double>(b - (a - 1));
        for (std::size_t i = a; i < b; ++i) {
            const double t = static_cast<double>(i - (a - 1)) / d, t2 = t * t, t3 = t2 * t;
            p[i] = static_cast<float>((2 * t3 - 3 * t2 + 1) * y0 + (t3 - 2 * t2 + t) * d * m0 +
                                      (-2 * t3 + 3 * t2) * y1 + (t3 - t2) * d * m1);
        }
        a = b;
    }
}

void warn_once(std::once_flag& flag, const char* text) {
    std::call_once(flag, [text] { std::fprintf(stderr, "lumetta-art-gen: warning: %s\n", text); });
}

std::once_flag g_no_festival, g_no_voice_tool, g_no_sox;

/// festival's HTS voice, made younger and brighter by sox: four semitones up
/// (the voice's formants with it), a touch quicker, a lift in the treble.
bool festival_word(const std::string& words, const std::string& tmp, Pcm& out) {
    const std::string txt = tmp + ".txt", raw = tmp + "-festival.wav", young = tmp + "-young.wav";
    {
        std::ofstream f(txt, std::ios::trunc);
        f << words << '\n';
        if (!f) return false;
    }
    std::remove(raw.c_str());
    Pcm p;
    unsigned rate = 0;
    const bool spoken =
        run_tool({"text2wave", "-eval", "(voice_cmu_us_slt_arctic_hts)", txt, "-o", raw}) &&
        read_wav(raw, p, rate);
    std::remove(txt.c_str());
    std::remove(raw.c_str());
    if (!spoken) return false;
    declip(p);
    Sound half(std::move(p));
    half.scale(0.5);
    const std::string cut = tmp + "-cut.wav";
    write_wav(cut, half, static_cast<int>(rate));
    std::remove(young.c_str());
    if (run_tool({"sox", "-D", cut, "-b", "16", young, "highpass", "90", "pitch", "400", "tempo",
                  "-s", "1.06", "treble", "+3", "rate", "44100"}) &&
        read_wav(young, out, rate) && rate == static_cast<unsigned>(kRate)) {
        std::remove(cut.c_str());
        std::remove(young.c_str());
        return true;
    }
    warn_once(g_no_sox, "sox is missing: the voice is raised by plain resampling");
    out = resample(half.l, rate, 1.26);
    std::remove(cut.c_str());
    return true;
}

bool espeak_word(const std::string& words, const std::string& tmp, Pcm& out) {
    const std::string wav = tmp + "-espeak.wav";
    Pcm p;
    unsigned rate = 0;
    const bool ok = run_tool({"espeak-ng", "-v", "en-us+f4", "-s", "140", "-p", "70", "-a", "180",
                              "-w", wav, words}) &&
                    read_wav(wav, p, rate);
    std::remove(wav.c_str());
    if (ok) out = resample(p, rate, 1.08);
    return ok && !out.empty();
}

Sound speak(const std::string& name, const std::string& tmp_dir) {
    const std::string words = name == "ohwow.mp3"    ? "Oh, wow!"
                              : name == "cool.mp3"   ? "Cool!"
                              : name == "pretty.mp3" ? "Pretty!"
                                                     : "Perfect!";
    const std::string tmp = tmp_dir + "/voice-" + name;
    Pcm p;
    bool voiced = festival_word(words, tmp, p);
    if (!voiced) {
        warn_once(g_no_festival,
                  "festival or its voice festvox-us-slt-hts is missing (scripts/deps.sh installs "
                  "them); the compliments are spoken by espeak-ng");
        voiced = espeak_word(words, tmp, p);
    }
    Sound s;
    if (voiced) {
        // the word alone: from its first sound to its last (40 dB under its
        // loudest), a breath of the fade either side
        float top = 0;
        for (float v : p) top = std::max(top, std::fabs(v));
        const float quiet = top * 0.01f;
        std::size_t a = 0, b = p.size();
        while (a < b && std::fabs(p[a]) < quiet) ++a;
        while (b > a && std::fabs(p[b - 1]) < quiet) --b;
        a -= std::min<std::size_t>(a, kRate / 200);
        b = std::min(p.size(), b + kRate / 40);
        s = Sound(Pcm(p.begin() + static_cast<long>(a), p.begin() + static_cast<long>(b)));
        fade_edges(s, 0.003, 0.02);
        s.l.resize(s.frames() + kRate / 5, 0.0f);
    } else {
        warn_once(g_no_voice_tool,
                  "no speech tool (festival, espeak-ng): the compliments are a two-note cue");
        s = Sound(static_cast<std::size_t>(0.6 * kRate), false);
        note(s, 0, 76, 0.2, 0.5, Timbre::flute);
        note(s, 0.2, 83, 0.3, 0.5, Timbre::flute);
    }
    fade_edges(s, 0.003, 0.02);
    master(s, kWordLevel, kWordPeak, false, false, 0.025);
    // a sparkle under the word
    Sound sparkle(s.frames(), false);
    note(sparkle, 0.02, 96, 0.2, 0.05, Timbre::bell);
    sparkle.scale(std::pow(10.0, (kWordLevel - 12 - loudness(sparkle, false)) / 20));
    for (std::size_t i = 0; i < s.frames(); ++i) s.l[i] += sparkle.l[i];
    if (s.peak() > kWordPeak) limit(s, kWordPeak, false, 0.025);
    fade_edges(s, 0.003, 0.02);
    return s;
}

}  // namespace

bool write_sound(const lumetta::art::ManifestEntry& e, const std::string& out_path,
                 const std::string& tmp_dir, std::string& err) {
    const std::string& n = e.name;
    Sound snd;
    int kbps = 0;
    if (e.kind == lumetta::art::AssetKind::music) {
        snd = synth_music(e.seconds > 0 ? e.seconds : 64);
        kbps = 128;
    } else if (n == "ohwow.mp3" || n == "cool.mp3" || n == "pretty.mp3" || n == "Perfect.mp3") {
        snd = speak(n, tmp_dir);
    } else if (n == "shower.mp3" || n == "Cream_playing.mp3" || n == "towel_playing.mp3" ||
               n == "steam_playing.mp3") {
        snd = synth_loop(n);
    } else {
        snd = synth_effect(n);
    }
    if (kbps == 0) kbps = snd.stereo() ? 128 : 96;
    if (snd.frames() == 0) {
        err = "no sound recipe for this name";
        return false;
    }
    bool ok;
    if (n.size() > 4 && n.compare(n.size() - 4, 4, ".wav") == 0) {
        ok = write_wav(out_path, snd);
    } else {
        std::string tmp_wav = tmp_dir + "/enc-" + n + ".wav";
        ok = encode_mp3(snd, out_path, tmp_wav, kbps);
        std::remove(tmp_wav.c_str());
    }
    if (!ok) err = "cannot write " + out_path;
    return ok;
}

}  // namespace artgen
