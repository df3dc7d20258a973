#pragma once
// Small signal-processing kit for clip recipes (see ClipBook). Everything here is plain arithmetic on a
// seeded generator, so a recipe gives the same samples on every run of one build.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace tv::dsp {

inline constexpr double kPi = 3.14159265358979323846;

// splitmix64: tiny, fast, and its sequence is fixed by the seed alone.
struct Rng {
    uint64_t state;
    explicit Rng(uint64_t seed) : state(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
    uint64_t next() {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // [0, 1)
    double uniform() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }
    // [-1, 1)
    double bipolar() { return uniform() * 2.0 - 1.0; }
    double range(double lo, double hi) { return lo + (hi - lo) * uniform(); }
};

// RBJ cookbook biquad in transposed direct form II, in doubles so that low corner frequencies
// at 44.1 kHz stay stable.
struct Biquad {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    double z1 = 0, z2 = 0;

    double process(double x) {
        double y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
    void reset() { z1 = z2 = 0; }

    static Biquad make(double b0, double b1, double b2, double a0, double a1, double a2) {
        Biquad f;
        f.b0 = b0 / a0;
        f.b1 = b1 / a0;
        f.b2 = b2 / a0;
        f.a1 = a1 / a0;
        f.a2 = a2 / a0;
        return f;
    }
    static Biquad lowpass(double fc, double q, double fs) {
        double w = 2 * kPi * fc / fs, c = std::cos(w), al = std::sin(w) / (2 * q);
        return make((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + al, -2 * c, 1 - al);
    }
    static Biquad highpass(double fc, double q, double fs) {
        double w = 2 * kPi * fc / fs, c = std::cos(w), al = std::sin(w) / (2 * q);
        return make((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + al, -2 * c, 1 - al);
    }
    // Unity gain at the centre frequency.
    static Biquad bandpass(double fc, double q, double fs) {
        double w = 2 * kPi * fc / fs, c = std::cos(w), al = std::sin(w) / (2 * q);
        return make(al, 0, -al, 1 + al, -2 * c, 1 - al);
    }
    static Biquad peaking(double fc, double q, double gainDb, double fs) {
        double A = std::pow(10.0, gainDb / 40), w = 2 * kPi * fc / fs, c = std::cos(w), al = std::sin(w) / (2 * q);
        return make(1 + al * A, -2 * c, 1 - al * A, 1 + al / A, -2 * c, 1 - al / A);
    }
};

using Buffer = std::vector<double>;

// Filters a one-shot buffer from silence.
inline void filter(Buffer& b, Biquad f) {
    for (double& x : b) x = f.process(x);
}

// Filters a buffer that will loop: a first pass settles the filter's state on the buffer's own
// tail, so the second pass starts where the loop ends and the seam is continuous.
inline void filterLoop(Buffer& b, Biquad f) {
    for (double x : b) f.process(x);
    for (double& x : b) x = f.process(x);
}

inline double peak(const Buffer& b) {
    double p = 0;
    for (double x : b) p = std::max(p, std::abs(x));
    return p;
}

inline double rms(const Buffer& b) {
    if (b.empty()) return 0;
    double s = 0;
    for (double x : b) s += x * x;
    return std::sqrt(s / double(b.size()));
}

inline void scale(Buffer& b, double g) {
    for (double& x : b) x *= g;
}

inline void normalisePeak(Buffer& b, double target) {
    double p = peak(b);
    if (p > 0) scale(b, target / p);
}

inline void normaliseRms(Buffer& b, double target) {
    double r = rms(b);
    if (r > 0) scale(b, target / r);
}

// Adds `src` times `gain` into `dst`.
inline void mix(Buffer& dst, const Buffer& src, double gain) {
    for (size_t i = 0; i < dst.size() && i < src.size(); ++i) dst[i] += src[i] * gain;
}

// Gentle saturation: adds grit without a hard edge; unity slope is kept at small levels.
inline void softClip(Buffer& b, double drive) {
    double norm = std::tanh(drive);
    for (double& x : b) x = std::tanh(x * drive) / norm;
}

// Adds `value(t)` at sample `start + i` for i in [0, length); positions past the end wrap to the
// start (for loops) or are dropped.
template <class F>
void addEvent(Buffer& b, double start, size_t length, bool wrap, F value) {
    const size_t n = b.size();
    if (n == 0) return;
    const long s = long(std::floor(start));
    const double frac = start - double(s);
    for (size_t i = 0; i < length; ++i) {
        long pos = s + long(i);
        if (wrap) {
            pos %= long(n);
            if (pos < 0) pos += long(n);
        } else if (pos < 0 || pos >= long(n)) {
            continue;
        }
        b[size_t(pos)] += value(double(i) - frac);
    }
}

inline size_t samplesFor(double seconds, double rate) { return size_t(std::lround(seconds * rate)); }

// Raised-cosine fade in and out over the ends of a one-shot, so it starts and stops without a click.
inline void fadeEnds(Buffer& b, double inSeconds, double outSeconds, double rate) {
    size_t in = std::min(b.size(), samplesFor(inSeconds, rate)), out = std::min(b.size(), samplesFor(outSeconds, rate));
    for (size_t i = 0; i < in; ++i) b[i] *= 0.5 - 0.5 * std::cos(kPi * double(i) / double(in));
    for (size_t i = 0; i < out; ++i) b[b.size() - 1 - i] *= 0.5 - 0.5 * std::cos(kPi * double(i) / double(out));
}

// Adds, from `at` seconds, a decaying sine whose frequency falls from f0 + sweep to f0: a thump.
inline void addThump(Buffer& b, double at, double f0, double sweep, double sweepTau, double tau, double gain, double rate) {
    double phase = 0;
    addEvent(b, at * rate, size_t(8 * tau * rate), false, [&](double i) {
        const double t = std::max(0.0, i) / rate;
        const double f = f0 + sweep * std::exp(-t / sweepTau);
        phase += 2 * kPi * f / rate;
        return gain * std::sin(phase) * std::exp(-t / tau);
    });
}

// Adds, from `at` seconds, a decaying burst of noise through a band-pass filter.
inline void addNoiseBurst(Buffer& b, Rng& rng, double at, double fc, double q, double tau, double gain, double rate) {
    Buffer burst(size_t(8 * tau * rate));
    for (size_t i = 0; i < burst.size(); ++i) burst[i] = rng.bipolar() * std::exp(-double(i) / (tau * rate));
    filter(burst, Biquad::bandpass(fc, q, rate));
    normalisePeak(burst, 1.0);
    const size_t s = size_t(at * rate);
    for (size_t i = 0; i < burst.size() && s + i < b.size(); ++i) b[s + i] += gain * burst[i];
}

// Adds, from `at` seconds, a decaying sine: the ring of struck metal.
inline void addRing(Buffer& b, double at, double f, double tau, double gain, double rate) {
    addEvent(b, at * rate, size_t(6 * tau * rate), false, [&](double i) {
        const double t = std::max(0.0, i) / rate;
        return gain * std::sin(2 * kPi * f * t) * std::exp(-t / tau);
    });
}

// One period of a band-limited waveform, read with linear interpolation.
struct Wavetable {
    std::vector<double> table;
    // harmonic(h) gives the sine amplitude of harmonic h (1-based); harmonics stop at `count`.
    template <class H>
    static Wavetable build(int count, H harmonic, size_t size = 4096) {
        Wavetable w;
        w.table.assign(size + 1, 0.0);
        for (int h = 1; h <= count; ++h) {
            double a = harmonic(h);
            if (a == 0) continue;
            for (size_t i = 0; i < size; ++i) w.table[i] += a * std::sin(2 * kPi * double(h) * double(i) / double(size));
        }
        w.table[size] = w.table[0];
        double p = 0;
        for (double x : w.table) p = std::max(p, std::abs(x));
        if (p > 0)
            for (double& x : w.table) x /= p;
        return w;
    }
    // phase in [0, 1)
    double at(double phase) const {
        const size_t size = table.size() - 1;
        double x = phase * double(size);
        size_t i = size_t(x);
        if (i >= size) i = size - 1;
        double f = x - double(i);
        return table[i] + (table[i + 1] - table[i]) * f;
    }
};

}  // namespace tv::dsp
