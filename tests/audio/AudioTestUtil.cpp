/*
 * Builds sine clips of a known pitch and measures sound as level, pitch and spectrum. A stereo mix
 * goes through channel first, since rms and zeroCrossingHz read one channel's samples in sequence.
 * bandShare works on a clip instead and finds its energy with a local radix-2 transform.
 */
#include "AudioTestUtil.h"

#include <cmath>
#include <complex>

namespace tv::test {

std::shared_ptr<AudioClip> sineClip(double hz, double seconds, double amplitude) {
    const int rate = 44100;
    std::vector<float> s(size_t(seconds * rate));
    for (size_t i = 0; i < s.size(); ++i) s[i] = float(amplitude * std::sin(2 * M_PI * hz * double(i) / rate));
    return AudioClip::fromFloats(rate, s);
}

std::vector<float> channel(const std::vector<float>& stereo, int which) {
    std::vector<float> out(stereo.size() / 2);
    for (size_t i = 0; i < out.size(); ++i) out[i] = stereo[2 * i + size_t(which)];
    return out;
}

double zeroCrossingHz(const std::vector<float>& x, double rate) {
    double first = -1, last = -1;
    int count = 0;
    for (size_t i = 1; i < x.size(); ++i) {
        if (x[i - 1] < 0 && x[i] >= 0) {
            // Linear interpolation: -0.25 followed by 0.75 crosses a quarter of a sample after i -
            // 1.
            double t = double(i - 1) + double(-x[i - 1]) / double(x[i] - x[i - 1]);
            if (first < 0) first = t;
            last = t;
            ++count;
        }
    }
    if (count < 2) return 0;
    // N crossings enclose N - 1 periods, so partial cycles at either end don't count.
    return double(count - 1) * rate / (last - first);
}

double rms(const std::vector<float>& x) {
    if (x.empty()) return 0;
    double s = 0;
    for (float v : x) s += double(v) * v;
    return std::sqrt(s / double(x.size()));
}

namespace {
void fft(std::vector<std::complex<double>>& a) {
    const size_t n = a.size();
    // Bit-reversal order: for n = 8, j runs 4, 2, 6, 1, 5, 3, 7, and i < j swaps each pair once. n
    // must be a power of two.
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        const std::complex<double> w = std::polar(1.0, -2 * M_PI / double(len));
        for (size_t i = 0; i < n; i += len) {
            std::complex<double> wk = 1;
            for (size_t k = 0; k < len / 2; ++k, wk *= w) {
                auto u = a[i + k], v = a[i + k + len / 2] * wk;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
            }
        }
    }
}
}  // namespace

double bandShare(const AudioClip& clip, double lo, double hi) {
    size_t n = 1;
    while (n < clip.sampleCount()) n <<= 1;
    // Zeros pad the clip up to the length that fft needs.
    std::vector<std::complex<double>> a(n);
    for (size_t i = 0; i < clip.sampleCount(); ++i) a[i] = clip.samples()[i] / 32768.0;
    fft(a);
    double band = 0, total = 0;
    // Bin 0, the constant offset, and the mirrored upper half stay out of both sums.
    for (size_t k = 1; k < n / 2; ++k) {
        const double f = double(k) * clip.sampleRate() / double(n), e = std::norm(a[k]);
        total += e;
        if (f >= lo && f <= hi) band += e;
    }
    return total > 0 ? band / total : 0;
}

}  // namespace tv::test
