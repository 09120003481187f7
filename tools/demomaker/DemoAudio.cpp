/*
 * Synthesizes the demo's sound effects and two looping tunes as 16-bit mono PCM, writes them as
 * WAV files, and can turn a WAV into MP3 by running the external lame encoder. Each Make function
 * builds a Mixer of fixed length and adds notes, pitch sweeps and noise bursts as double samples.
 * Finish then scales the sum to a fixed peak. Sounds that ring past the end are cut off, while the
 * tunes wrap their tails back to the start. WriteWav saves a Pcm, and EncodeMp3 then expects that
 * WAV to exist already.
 */
#include "demomaker/DemoAudio.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <numbers>

#include "common/Bytes.h"

// The calling process's environment, passed to posix_spawnp so lame runs with the same
// environment.
extern char** environ;

namespace rw::demo {

namespace {

constexpr double kTau = 2 * std::numbers::pi;

// Equal temperament around MIDI note 69 at 440 Hz. Note 81 gives 880 Hz and note 57 gives 220 Hz.
double Freq(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

enum class Voice { Pluck, Bell, Pad, Bass, Square };

// Sums voices into a buffer of a fixed length. With `wrap`, what rings past
// the end sounds again at the start, so a piece loops without a seam.
class Mixer {
public:
    // The length in samples is truncated. For example, 0.35 s at 22050 Hz gives 7717 samples.
    Mixer(double seconds, bool wrap, int rate = 22050) : rate_(rate), wrap_(wrap) {
        buf_.assign(size_t(seconds * rate), 0.0);
    }

    // Samples past the end are dropped unless `wrap` is set. With wrap they fold modulo the
    // length, so index size+10 lands on 10. The empty check avoids taking a modulo by zero.
    void Add(size_t i, double v) {
        if (i < buf_.size()) buf_[i] += v;
        else if (wrap_ && !buf_.empty()) buf_[i % buf_.size()] += v;
    }

    // A note from `start` lasting `dur` seconds (its tail rings on).
    void Note(double start, double dur, int midi, double amp, Voice voice) {
        const double f = Freq(midi);
        // These defaults are overridden per voice. A decay of 0, used by Pad, turns off the
        // exponential fall below.
        double tail = 0.05, attack = 0.005, decay = 0.4;
        switch (voice) {
        case Voice::Pluck: decay = 0.35; tail = 0.3; break;
        case Voice::Bell: decay = 1.1; tail = 1.2; break;
        case Voice::Pad: attack = 0.35; decay = 0; tail = 0.5; break;
        case Voice::Bass: decay = 0.7; tail = 0.2; break;
        case Voice::Square: decay = 0.25; tail = 0.05; break;
        }
        const size_t first = size_t(start * rate_);
        // The loop covers the held time plus the release tail, so the tail always spans `tail`
        // seconds after `dur`.
        const size_t n = size_t((dur + tail) * rate_);
        for (size_t k = 0; k < n; ++k) {
            const double t = double(k) / rate_;
            // A linear attack from 0 to 1. Pad's 0.35 s makes a slow swell, while the others reach
            // full level within 5 ms.
            double env = std::min(1.0, t / attack);
            if (decay > 0) env *= std::exp(-t / decay);
            // After `dur` the level falls linearly to zero over `tail` seconds.
            if (t > dur) env *= std::max(0.0, 1.0 - (t - dur) / tail);
            // Stops early once the note is inaudible. The `t > attack` guard keeps the zero level
            // at t = 0 from ending the note before it starts.
            if (env < 1e-4 && t > attack) break;
            // The phase is computed directly from time because the pitch is fixed.
            const double ph = kTau * f * t;
            double s = 0;
            switch (voice) {
            case Voice::Pluck:
                s = std::sin(ph) + 0.45 * std::sin(2 * ph) * std::exp(-t * 6) + 0.2 * std::sin(3 * ph) * std::exp(-t * 9);
                break;
            case Voice::Bell:
                // The upper partials sit at slightly non-integer multiples and die away faster
                // than the fundamental.
                s = std::sin(ph) + 0.5 * std::sin(2.0 * ph) * std::exp(-t * 2) + 0.25 * std::sin(3.01 * ph) * std::exp(-t * 4) +
                    0.12 * std::sin(4.2 * ph) * std::exp(-t * 6);
                break;
            case Voice::Pad: s = std::sin(ph) + 0.3 * std::sin(2 * ph) + 0.1 * std::sin(3 * ph); break;
            case Voice::Bass: s = std::sin(ph) + 0.4 * std::sin(2 * ph); break;
            // Odd harmonics at 1, 1/3 and 1/5 give a softened square wave.
            case Voice::Square: s = std::sin(ph) + std::sin(3 * ph) / 3 + std::sin(5 * ph) / 5; break;
            }
            Add(first + k, amp * env * s);
        }
    }

    // A tone gliding from f0 to f1 (Hz) with some noise, fading out.
    void Sweep(double start, double dur, double f0, double f1, double amp, double noise) {
        const size_t first = size_t(start * rate_), n = size_t(dur * rate_);
        double ph = 0;
        for (size_t k = 0; k < n; ++k) {
            const double u = double(k) / double(n);
            // An exponential glide. From 1400 to 140 Hz, halfway (u = 0.5) is about 443 Hz.
            const double f = f0 * std::pow(f1 / f0, u);
            // The phase is accumulated because the frequency changes every sample. Computing it
            // from time would make the pitch jump.
            ph += kTau * f / rate_;
            const double square = std::sin(ph) + std::sin(3 * ph) / 3 + std::sin(5 * ph) / 5;
            Add(first + k, amp * (1 - u) * (square + noise * Noise()));
        }
    }

    // A burst of noise, low-passed by `smooth` (0..1), fading out.
    void Burst(double start, double dur, double amp, double smooth) {
        const size_t first = size_t(start * rate_), n = size_t(dur * rate_);
        double v = 0;
        for (size_t k = 0; k < n; ++k) {
            // A one-pole low-pass. A smoothing of 0.9 keeps mostly the previous value, giving a
            // dull thud, while 0.2 passes nearly raw noise.
            v = v * smooth + Noise() * (1 - smooth);
            // The level decays exponentially to e^-6 (about 0.0025) by the end.
            Add(first + k, amp * std::exp(-6.0 * double(k) / double(n)) * v);
        }
    }

    // Scales to a peak of 0.8 and makes 16-bit samples.
    Pcm Finish() const {
        // Starting above zero keeps a silent buffer from dividing by zero.
        double peak = 1e-9;
        for (double v : buf_) peak = std::max(peak, std::fabs(v));
        Pcm p;
        p.rate = rate_;
        p.samples.reserve(buf_.size());
        // The loudest sample becomes round(0.8 * 32767) = 26214. Everything else scales in
        // proportion.
        for (double v : buf_) p.samples.push_back(int16_t(std::lround(v / peak * 0.8 * 32767)));
        return p;
    }

private:
    double Noise() {
        // Each Mixer starts from the same seed, so every generated sound is identical from run to
        // run. The top 24 bits are scaled to [-1, 1).
        seed_ = seed_ * 1664525u + 1013904223u;
        return double(seed_ >> 8) / double(1u << 24) * 2 - 1;
    }

    int rate_;
    bool wrap_;
    uint32_t seed_ = 12345;
    std::vector<double> buf_;
};

struct N {
    // A note's start and length in beats, and its MIDI note number.
    double beat, beats;
    int midi;
};

}  // namespace

bool WriteWav(const std::string& path, const Pcm& pcm, std::string& error) {
    // Two bytes per mono sample. A one-second sound at 22050 Hz gives 44100 data bytes and a RIFF
    // size of 44136.
    const uint32_t data = uint32_t(pcm.samples.size() * 2);
    ByteWriter w;
    w.str("RIFF");
    w.u32(36 + data);
    w.str("WAVEfmt ");
    w.u32(16);
    w.u16(1);                       // PCM
    w.u16(1);                       // mono
    w.u32(uint32_t(pcm.rate));
    // Byte rate and block align for one 16-bit channel: rate times 2, and 2.
    w.u32(uint32_t(pcm.rate) * 2);
    w.u16(2);
    w.u16(16);
    w.str("data");
    w.u32(data);
    for (int16_t s : pcm.samples) w.i16(s);
    return WriteFileAtomic(path, w.buffer(), &error);
}

Pcm MakeChime() {
    // The buffer is not wrapped, so bell tails ringing past one second are dropped.
    Mixer m(1.0, false);
    m.Note(0.0, 0.1, 88, 0.6, Voice::Bell);
    m.Note(0.12, 0.3, 95, 0.5, Voice::Bell);
    return m.Finish();
}

Pcm MakeCoin() {
    Mixer m(0.35, false);
    m.Note(0.0, 0.07, 83, 0.5, Voice::Square);
    m.Note(0.07, 0.2, 88, 0.5, Voice::Square);
    return m.Finish();
}

Pcm MakeDoor() {
    Mixer m(0.8, false);
    // The creak: a low buzz wobbling in pitch.
    for (int i = 0; i < 6; ++i) m.Sweep(i * 0.055, 0.06, 150 + 25 * (i % 3), 190 + 20 * (i % 2), 0.25, 0.6);
    // The thump as the door shuts.
    m.Note(0.38, 0.1, 31, 1.0, Voice::Bass);
    m.Burst(0.38, 0.25, 0.6, 0.9);
    return m.Finish();
}

Pcm MakeTrap() {
    Mixer m(0.6, false);
    // A downward glide with noise mixed in, plus a lightly smoothed noise burst at the start.
    m.Sweep(0.0, 0.5, 1400, 140, 0.7, 0.5);
    m.Burst(0.0, 0.3, 0.4, 0.2);
    return m.Finish();
}

Pcm MakeTitleTune() {
    // A minor, 80 beats a minute, eight bars: Am F C G Am F G E.
    const double beat = 0.75;
    const int bass[8] = {45, 41, 48, 43, 45, 41, 43, 40};
    const int chords[8][4] = {{57, 60, 64, 69}, {53, 57, 60, 65}, {55, 60, 64, 67}, {55, 59, 62, 67},
                              {57, 60, 64, 69}, {53, 57, 60, 65}, {55, 59, 62, 67}, {52, 56, 59, 64}};
    const N melody[] = {{0, 2, 76},  {2, 1, 74},  {3, 1, 72},  {4, 2, 72},  {6, 2, 69},  {8, 1, 67},
                        {9, 1, 72},  {10, 2, 76}, {12, 3, 74}, {15, 1, 71}, {16, 1, 72}, {17, 1, 76},
                        {18, 2, 81}, {20, 2, 77}, {22, 1, 76}, {23, 1, 74}, {24, 2, 74}, {26, 2, 71},
                        {28, 2, 68}, {30, 2, 71}};
    // 32 beats of 0.75 s make 24 s. Wrapping folds the last notes' tails onto the opening so the
    // loop has no seam.
    Mixer m(32 * beat, true);
    // Indexes into the bar's chord to pick the tone for each of the eight half-beat plucks.
    const int pattern[8] = {0, 1, 2, 3, 2, 1, 2, 1};
    for (int bar = 0; bar < 8; ++bar) {
        const double t0 = bar * 4 * beat;
        m.Note(t0, 4 * beat, bass[bar], 0.35, Voice::Bass);
        // The pad sounds each chord tone an octave lower and ends 0.1 s before the bar does.
        for (int tone : chords[bar]) m.Note(t0, 4 * beat - 0.1, tone - 12, 0.05, Voice::Pad);
        for (int e = 0; e < 8; ++e) m.Note(t0 + e * beat / 2, beat / 2, chords[bar][pattern[e]], 0.16, Voice::Pluck);
    }
    for (const N& n : melody) m.Note(n.beat * beat, n.beats * beat, n.midi, 0.3, Voice::Bell);
    return m.Finish();
}

Pcm MakeVillageTune() {
    // C major, 120 beats a minute, eight bars: C F G C Am F G C.
    const double beat = 0.5;
    const int roots[8] = {36, 41, 43, 36, 45, 41, 43, 36};
    const int chords[8][3] = {{60, 64, 67}, {60, 65, 69}, {59, 62, 67}, {60, 64, 67},
                              {60, 64, 69}, {60, 65, 69}, {59, 62, 67}, {60, 64, 67}};
    const N melody[] = {{0, 1, 72},    {1, 1, 76},    {2, 1, 79},  {3, 1, 76},  {4, 1, 77},    {5, 0.5, 76},
                        {5.5, 0.5, 74}, {6, 2, 72},   {8, 1, 74},  {9, 1, 79},  {10, 1, 77},   {11, 1, 74},
                        {12, 3, 72},   {15, 1, 67},   {16, 1, 69}, {17, 1, 72}, {18, 1, 76},   {19, 1, 72},
                        {20, 1, 77},   {21, 1, 81},   {22, 2, 77}, {24, 1, 79}, {25, 0.5, 77}, {25.5, 0.5, 76},
                        {26, 1, 74},   {27, 1, 71},   {28, 3, 72}, {31, 1, 67}};
    // 32 beats of 0.5 s make 16 s, wrapped like the title tune.
    Mixer m(32 * beat, true);
    for (int bar = 0; bar < 8; ++bar) {
        const double t0 = bar * 4 * beat;
        m.Note(t0, beat, roots[bar], 0.4, Voice::Bass);
        // The second bass note is seven semitones above the root; for example, root 36 gives 43.
        m.Note(t0 + 2 * beat, beat, roots[bar] + 7, 0.35, Voice::Bass);
        // Chords sound on zero-based beats 1 and 3 of each bar, for half a beat.
        for (int b : {1, 3})
            for (int tone : chords[bar]) m.Note(t0 + b * beat, beat / 2, tone, 0.08, Voice::Pluck);
    }
    // Each melody note sounds for 90% of its length, so consecutive notes leave a short gap.
    for (const N& n : melody) m.Note(n.beat * beat, n.beats * beat * 0.9, n.midi, 0.28, Voice::Square);
    return m.Finish();
}

bool EncodeMp3(const std::string& wav, const std::string& mp3, std::string& note) {
    std::vector<std::string> args = {"lame", "--quiet", "-m", "m", "-b", "64", wav, mp3};
    std::vector<char*> argv;
    // The argv pointers point into `args`, so `args` must outlive the spawn call.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawnp searches PATH and returns an error code rather than setting errno. ENOENT
    // therefore means lame was not found.
    const int rc = posix_spawnp(&pid, "lame", nullptr, nullptr, argv.data(), environ);
    if (rc != 0) {
        note = rc == ENOENT ? "the MP3 encoder \"lame\" is not installed (Debian package lame)"
                            : std::string("cannot start lame: ") + std::strerror(rc);
        return false;
    }
    int status = 0;
    // Retries the wait when a signal interrupts it, so `status` holds the real exit status.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    struct stat st {};
    // Success needs a normal exit with code 0 and a non-empty output file. `note` is set only on
    // failure.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || ::stat(mp3.c_str(), &st) != 0 || st.st_size == 0) {
        note = "lame could not encode " + wav;
        return false;
    }
    return true;
}

}  // namespace rw::demo
