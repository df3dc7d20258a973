#include "game/audio/GameSounds.h"

#include <array>
#include <cmath>
#include <string>

#include "platform/audio/ClipBook.h"
#include "platform/audio/synth/Dsp.h"

namespace tv {

using namespace dsp;

namespace {

constexpr double R = ClipBook::kSampleRate;

size_t samplesFor(double seconds) { return dsp::samplesFor(seconds, R); }
void fadeEnds(Buffer& b, double inSeconds, double outSeconds) { dsp::fadeEnds(b, inSeconds, outSeconds, R); }
void addThump(Buffer& b, double at, double f0, double sweep, double sweepTau, double tau, double gain) {
    dsp::addThump(b, at, f0, sweep, sweepTau, tau, gain, R);
}
void addNoiseBurst(Buffer& b, Rng& rng, double at, double fc, double q, double tau, double gain) {
    dsp::addNoiseBurst(b, rng, at, fc, q, tau, gain, R);
}
void addRing(Buffer& b, double at, double f, double tau, double gain) { dsp::addRing(b, at, f, tau, gain, R); }

// ---- engines --------------------------------------------------------------------------------
//
// A diesel at idle is a train of combustion pulses, one per cylinder every two turns of the
// crank. Each pulse excites the exhaust (a resonant band), carries some roar (low noise) and a
// knock (a short bright click). Cylinders that fire a little unevenly give the lope. The loop is a
// whole number of engine cycles and every filter runs round the loop, so it repeats without a seam.

struct EngineVoice {
    int cylinders;
    double rpm;
    double exhaustHz, exhaustQ;
    double thump, resonance, roar, knock, mech;
    double imbalance;
    double whineHz, whine;  // turbo whistle, 0 for none
};

// One voice per tractor model: cylinder count, idle speed, exhaust note and how much clatter,
// roar and turbo whistle each carries, so no two models sound alike.
constexpr std::array<EngineVoice, 18> kEngines{{
    //cyl  rpm  exhHz  Q    thump res   roar  knock mech  imbal whineHz whine
    {4, 800, 180, 2.5, 0.70, 1.00, 0.45, 0.25, 0.12, 0.10, 0, 0},        // plain four
    {3, 720, 150, 3.0, 0.80, 1.00, 0.40, 0.35, 0.10, 0.18, 0, 0},        // lumpy three
    {4, 950, 240, 2.0, 0.60, 1.00, 0.55, 0.15, 0.15, 0.06, 1900, 0.03},  // turbo four
    {3, 850, 200, 2.2, 0.60, 0.90, 0.50, 0.45, 0.12, 0.12, 0, 0},        // clattery three
    {4, 700, 130, 3.5, 0.90, 1.10, 0.40, 0.20, 0.08, 0.08, 0, 0},        // big slow four
    {6, 780, 170, 2.5, 0.60, 1.00, 0.50, 0.20, 0.12, 0.05, 2400, 0.02},  // six
    {2, 900, 210, 2.8, 0.85, 0.90, 0.35, 0.40, 0.10, 0.20, 0, 0},        // thumping twin
    {4, 1050, 260, 1.8, 0.55, 0.95, 0.60, 0.18, 0.18, 0.05, 2100, 0.025}, // high-revving turbo four
    {3, 650, 120, 3.8, 1.00, 1.10, 0.35, 0.30, 0.08, 0.22, 0, 0},        // old slow three
    {4, 880, 300, 1.5, 0.50, 0.85, 0.70, 0.22, 0.14, 0.09, 0, 0},        // raspy four, open pipe
    {3, 980, 230, 2.4, 0.55, 1.00, 0.45, 0.55, 0.16, 0.10, 0, 0},        // busy rattling three
    {4, 760, 160, 3.2, 0.80, 1.05, 0.42, 0.12, 0.06, 0.04, 0, 0},        // smooth, muffled four
    {6, 700, 140, 3.0, 0.75, 1.10, 0.45, 0.15, 0.10, 0.04, 2700, 0.015}, // deep six
    {4, 820, 200, 2.6, 0.65, 1.00, 0.52, 0.28, 0.13, 0.14, 1600, 0.035}, // whistling four
    {3, 780, 175, 2.9, 0.70, 0.95, 0.60, 0.25, 0.20, 0.15, 0, 0},        // breathy three, loud valves
    {6, 900, 210, 2.1, 0.55, 1.00, 0.55, 0.18, 0.14, 0.06, 3000, 0.02},  // quick six
    {4, 680, 115, 4.0, 0.95, 1.15, 0.38, 0.22, 0.07, 0.12, 0, 0},        // heavy four, long stroke
    {2, 760, 190, 3.0, 0.90, 1.00, 0.40, 0.35, 0.12, 0.25, 0, 0},        // slow, uneven twin
}};

Buffer engineLoop(int index) {
    // 1-18 are the voices above; a higher number retunes one of them so that it stays its own.
    const int base = (index - 1) % int(kEngines.size());
    const int round = (index - 1) / int(kEngines.size());
    EngineVoice v = kEngines[size_t(base)];
    const double detune = round == 0 ? 0.0 : (round % 2 ? 1.0 : -1.0) * 0.07 * double((round + 1) / 2);
    v.rpm *= 1 + detune;
    v.exhaustHz *= 1 - 0.6 * detune;
    v.knock *= 1 + 0.8 * detune;
    Rng rng(0xE9619E00ull + uint64_t(index));

    const size_t cycle = size_t(std::lround(R * 120.0 / v.rpm));  // two crank turns
    const size_t cycles = std::max<size_t>(4, size_t(std::lround(1.5 * R / double(cycle))));
    const size_t n = cycle * cycles;
    const double firing = double(cycle) / v.cylinders;

    Buffer pulses(n, 0.0), roar(n, 0.0), knock(n, 0.0), mech(n, 0.0);
    std::array<double, 8> cylGain{};
    for (int k = 0; k < v.cylinders; ++k) cylGain[size_t(k)] = 1 + v.imbalance * rng.bipolar();

    const double tauPulse = 0.0016 * R, tauRoar = 0.005 * R, tauKnock = 0.0007 * R;
    for (size_t c = 0; c < cycles; ++c) {
        for (int k = 0; k < v.cylinders; ++k) {
            const double at = double(c * cycle) + k * firing + rng.bipolar() * 0.0004 * R;
            const double g = cylGain[size_t(k)] * (1 + 0.06 * rng.bipolar());
            addEvent(pulses, at, size_t(12 * tauPulse), true, [&](double t) {
                t = std::max(0.0, t);
                return g * (t / tauPulse) * std::exp(1 - t / tauPulse);
            });
            Rng noise(rng.next());
            addEvent(roar, at, size_t(6 * tauRoar), true,
                     [&](double t) { return g * noise.bipolar() * std::exp(-std::max(0.0, t) / tauRoar); });
            const double knockAt = at + 0.0015 * R;
            const double kg = g * (0.7 + 0.3 * rng.uniform());
            addEvent(knock, knockAt, size_t(8 * tauKnock), true,
                     [&](double t) { return kg * noise.bipolar() * std::exp(-std::max(0.0, t) / tauKnock); });
        }
    }
    // Valve-train and injector chatter: steady noise that swells with each firing.
    for (size_t i = 0; i < n; ++i) {
        double phase = std::fmod(double(i), firing) / firing;
        mech[i] = rng.bipolar() * (0.6 + 0.4 * std::cos(2 * kPi * phase));
    }

    // The pipe's first two modes carry most of what a small loudspeaker can play; the thump
    // below them is felt more than heard.
    Buffer thump = pulses, res = pulses, res2 = pulses;
    filterLoop(thump, Biquad::lowpass(250, 0.707, R));
    filterLoop(res, Biquad::bandpass(v.exhaustHz, v.exhaustQ, R));
    filterLoop(res2, Biquad::bandpass(v.exhaustHz * 2.7, v.exhaustQ * 1.5, R));
    filterLoop(roar, Biquad::lowpass(1500, 0.707, R));
    filterLoop(roar, Biquad::highpass(60, 0.707, R));
    filterLoop(knock, Biquad::bandpass(2800, 1.2, R));
    filterLoop(mech, Biquad::bandpass(1100, 0.8, R));
    for (Buffer* b : {&thump, &res, &res2, &roar, &knock, &mech}) normaliseRms(*b, 1.0);

    Buffer out(n, 0.0);
    mix(out, thump, v.thump);
    mix(out, res, v.resonance);
    mix(out, res2, 0.5 * v.resonance);
    mix(out, roar, v.roar);
    mix(out, knock, v.knock);
    mix(out, mech, v.mech);
    if (v.whine > 0) {
        // A whole number of whistle periods per loop keeps the seam clean.
        const double f = std::max(1.0, std::round(v.whineHz * double(n) / R)) * R / double(n);
        for (size_t i = 0; i < n; ++i) out[i] += v.whine * 3.0 * std::sin(2 * kPi * f * double(i) / R);
    }
    filterLoop(out, Biquad::highpass(20, 0.707, R));
    normalisePeak(out, 1.0);
    softClip(out, 1.4);
    normalisePeak(out, 0.8);
    // Few cylinders at a low idle leave long gaps between the pulses; squeeze the peaks a little
    // more so every engine is about as loud as the rest on a small speaker.
    for (int pass = 0; pass < 3 && rms(out) < 0.11; ++pass) {
        normalisePeak(out, 1.0);
        softClip(out, 1.8);
        normalisePeak(out, 0.8);
    }
    return out;
}

// ---- horns ----------------------------------------------------------------------------------

enum class Wave { Square, Saw, Pulse30 };

struct HornVoice {
    std::array<double, 3> tones;  // 0 for unused
    Wave wave;
    double attack, duration;
    double bendCents;  // starts this far below pitch and rises during the attack (air horns)
    double formant1, formant2;
    double drive;
};

constexpr std::array<HornVoice, 4> kHorns{{
    {{415, 498, 0}, Wave::Square, 0.012, 1.3, 0, 1300, 2700, 2.0},     // electric two-tone
    {{277, 349, 415}, Wave::Saw, 0.050, 1.5, -40, 900, 2200, 1.2},     // air-horn chord
    {{330, 333, 0}, Wave::Pulse30, 0.020, 1.2, 0, 1600, 3100, 1.6},    // single nasal note
    {{587, 698, 0}, Wave::Square, 0.008, 1.0, 0, 1800, 3500, 2.2},     // small high horn
}};

double harmonicAmp(Wave w, int h) {
    switch (w) {
    case Wave::Square: return (h % 2 ? 1.0 : 0.15) / h;  // a real diaphragm is never quite symmetric
    case Wave::Saw: return 1.0 / h;
    case Wave::Pulse30: return std::abs(std::sin(kPi * h * 0.3)) / h;
    }
    return 0;
}

Buffer horn(int index) {
    const HornVoice& v = kHorns[size_t(index - 1)];
    Rng rng(0x40A11ull + uint64_t(index));
    const size_t n = samplesFor(v.duration);
    Buffer raw(n, 0.0);
    int voices = 0;
    for (double f0 : v.tones) {
        if (f0 <= 0) continue;
        ++voices;
        const int count = std::max(1, int(9000.0 / f0));
        Wavetable table = Wavetable::build(count, [&](int h) { return harmonicAmp(v.wave, h); });
        double phase = rng.uniform();
        const double vibRate = 5.0 + rng.uniform(), vibDepth = 0.003;
        for (size_t i = 0; i < n; ++i) {
            const double t = double(i) / R;
            double cents = v.bendCents * std::exp(-t / std::max(v.attack, 1e-3) * 2.0);
            double f = f0 * std::pow(2.0, cents / 1200.0) * (1 + vibDepth * std::sin(2 * kPi * vibRate * t));
            raw[i] += table.at(phase);
            phase += f / R;
            phase -= std::floor(phase);
        }
    }
    scale(raw, 1.0 / voices);
    Buffer f1 = raw, f2 = raw;
    filter(f1, Biquad::bandpass(v.formant1, 2.0, R));
    filter(f2, Biquad::bandpass(v.formant2, 3.0, R));
    Buffer out(n, 0.0);
    mix(out, raw, 0.6);
    mix(out, f1, 0.9);
    mix(out, f2, 0.6);
    // Attack, a slight tremor of the diaphragm, release.
    for (size_t i = 0; i < n; ++i) {
        const double t = double(i) / R;
        const double a = 1 - std::exp(-t / v.attack);
        out[i] *= a * (1 + 0.02 * std::sin(2 * kPi * 11.0 * t));
    }
    normalisePeak(out, 1.0);
    softClip(out, v.drive);
    fadeEnds(out, 0.002, 0.06);
    normalisePeak(out, 0.85);  // under -1 dBFS after resampling
    return out;
}

// ---- one-shots ------------------------------------------------------------------------------

// Release of compressed air: a valve tick, then a bright hiss that holds and fades, fluttering.
constexpr double kAirbrakeSeconds = 1.1, kGearshiftSeconds = 0.45, kCrashSeconds = 1.8;

Buffer airbrake() {
    Rng rng(0xA1B8A4Eull);
    const size_t n = samplesFor(kAirbrakeSeconds);
    Buffer hiss(n), flutter(n), thud(n, 0.0);
    for (double& x : hiss) x = rng.bipolar();
    for (double& x : flutter) x = rng.bipolar();
    filter(hiss, Biquad::highpass(1500, 0.707, R));
    filter(hiss, Biquad::highpass(1500, 0.707, R));
    filter(hiss, Biquad::peaking(5000, 1.0, 6.0, R));
    filter(flutter, Biquad::lowpass(12, 0.707, R));
    normalisePeak(flutter, 1.0);
    for (size_t i = 0; i < n; ++i) {
        const double t = double(i) / R;
        double env = t < 0.13 ? 1 - std::exp(-t / 0.008) : std::exp(-(t - 0.13) / 0.22);
        if (t < 0.04) env *= 1.3;  // the first burst as the valve opens
        hiss[i] *= env * (1 + 0.15 * flutter[i]);
    }
    normaliseRms(hiss, 0.25);
    // The valve's tick and the chuff of air leaving the line.
    addEvent(thud, 0, samplesFor(0.2), false,
             [&](double t) { return rng.bipolar() * std::exp(-t / (0.06 * R)); });
    filter(thud, Biquad::lowpass(300, 0.707, R));
    normalisePeak(thud, 0.2);
    Buffer out = hiss;
    mix(out, thud, 1.0);
    fadeEnds(out, 0.001, 0.04);
    normalisePeak(out, 0.85);
    return out;
}

// Dog teeth meeting: a low clunk with a metallic edge, then the click of engagement.
Buffer gearshift() {
    Rng rng(0x6EA25ull);
    Buffer out(samplesFor(kGearshiftSeconds), 0.0);
    addThump(out, 0, 130, 70, 0.015, 0.045, 1.0);
    addNoiseBurst(out, rng, 0, 1800, 1.5, 0.005, 0.6);
    addRing(out, 0, 1240, 0.025, 0.25);
    addRing(out, 0, 2790, 0.020, 0.15);
    addNoiseBurst(out, rng, 0.075, 2500, 2.0, 0.003, 0.45);
    addThump(out, 0.075, 160, 0, 0.01, 0.020, 0.4);
    fadeEnds(out, 0.0005, 0.03);
    normalisePeak(out, 0.85);
    return out;
}

// A heavy impact: body thump, crunch, ringing panels, a second knock and falling debris.
Buffer crash() {
    Rng rng(0xC2A54ull);
    const size_t n = samplesFor(kCrashSeconds);
    Buffer out(n, 0.0), crunch(n, 0.0), roar(n, 0.0);
    addThump(out, 0, 35, 55, 0.04, 0.18, 0.8);
    addThump(out, 0.16, 45, 40, 0.03, 0.10, 0.5);
    for (size_t i = 0; i < n; ++i) {
        const double t = double(i) / R;
        roar[i] = rng.bipolar() * (std::exp(-t / 0.14) + (t > 0.16 ? 0.5 * std::exp(-(t - 0.16) / 0.1) : 0));
        crunch[i] = rng.bipolar() * std::exp(-t / 0.3);
    }
    filter(roar, Biquad::lowpass(3500, 0.707, R));
    filter(crunch, Biquad::bandpass(900, 0.8, R));
    normalisePeak(roar, 0.8);
    normalisePeak(crunch, 0.4);
    mix(out, roar, 1.0);
    mix(out, crunch, 1.0);
    constexpr std::array<std::array<double, 3>, 6> partials{{
        {287, 0.50, 0.50}, {651, 0.40, 0.40}, {1133, 0.35, 0.35}, {1720, 0.25, 0.30}, {2466, 0.20, 0.25}, {3311, 0.15, 0.20}}};
    for (auto& p : partials) addRing(out, 0, p[0] * (1 + 0.01 * rng.bipolar()), p[2], p[1]);
    for (int k = 0; k < 30; ++k) {
        const double u = rng.uniform();
        const double t = 0.05 + 0.9 * u * u;  // debris thins out as it settles
        addNoiseBurst(out, rng, t, rng.range(1500, 6000), 3.0, rng.range(0.002, 0.006),
                      rng.range(0.25, 0.6) * (1 - t / 1.2));
    }
    normalisePeak(out, 1.0);
    softClip(out, 1.5);
    fadeEnds(out, 0.0005, 0.1);
    normalisePeak(out, 0.85);
    return out;
}

// Reversing alarm: half a second of a square-ish 1.12 kHz tone, half a second of quiet.
Buffer reverseBeep() {
    const size_t n = samplesFor(1.0), on = samplesFor(0.5), fade = samplesFor(0.004);
    Buffer out(n, 0.0);
    const double f = 1120;
    for (size_t i = 0; i < on; ++i) {
        const double w = 2 * kPi * f * double(i) / R;
        double x = std::sin(w) + 0.3 * std::sin(3 * w) + 0.12 * std::sin(5 * w);
        double env = 1;
        if (i < fade) env = double(i) / double(fade);
        if (on - i < fade) env = double(on - i) / double(fade);
        out[i] = x * env;
    }
    normalisePeak(out, 0.7);
    return out;
}

// Open field: gusting wind, a breeze in the leaves and distant birds. Eight seconds that loop.
Buffer ambience() {
    Rng rng(0xF1E1Dull);
    const size_t n = samplesFor(8.0);
    const double T = double(n) / R;
    Buffer wind(n), leaves(n), birds(n, 0.0);
    for (double& x : wind) x = rng.bipolar();
    for (double& x : leaves) x = rng.bipolar();
    filterLoop(wind, Biquad::lowpass(350, 0.707, R));
    filterLoop(wind, Biquad::lowpass(350, 0.707, R));
    filterLoop(leaves, Biquad::bandpass(2200, 0.7, R));
    normaliseRms(wind, 1.0);
    normaliseRms(leaves, 1.0);
    const double p1 = rng.uniform() * 2 * kPi, p2 = rng.uniform() * 2 * kPi, p3 = rng.uniform() * 2 * kPi;
    for (size_t i = 0; i < n; ++i) {
        const double t = double(i) / R;
        // Whole cycles per loop, so the gusts meet themselves at the seam.
        const double gust = 0.55 + 0.25 * std::sin(2 * kPi * t / T + p1) + 0.15 * std::sin(2 * kPi * 3 * t / T + p2) +
                            0.05 * std::sin(2 * kPi * 7 * t / T + p3);
        wind[i] *= gust;
        leaves[i] *= 0.12 * gust * gust;
    }
    for (int phrase = 0; phrase < 5; ++phrase) {
        double at = rng.uniform() * T;
        const int chirps = 2 + int(rng.uniform() * 5);
        const double f0 = rng.range(2800, 4200), sweep = rng.range(-800, 800), gain = rng.range(0.05, 0.12);
        for (int c = 0; c < chirps; ++c) {
            const double d = rng.range(0.04, 0.09);
            double phase = 0;
            addEvent(birds, at * R, size_t(d * R), true, [&](double i) {
                const double t = std::max(0.0, i) / R, u = t / d;
                const double f = f0 + sweep * u + 150 * std::sin(2 * kPi * 25 * t);
                phase += 2 * kPi * f / R;
                const double env = std::sin(kPi * u);
                return gain * std::sin(phase) * env * env;
            });
            at += d + rng.range(0.05, 0.07);
        }
    }
    Buffer out(n, 0.0);
    mix(out, wind, 0.3);
    mix(out, leaves, 1.0);
    mix(out, birds, 1.0);
    normalisePeak(out, 0.5);
    return out;
}

constexpr int kEngineCount = 19;
constexpr int kHornCount = int(kHorns.size());

}  // namespace

std::shared_ptr<const ClipBook> gameSounds() {
    static const std::shared_ptr<const ClipBook> book = [] {
        auto b = std::make_shared<ClipBook>();
        for (int i = 1; i <= kEngineCount; ++i) b->add("engine" + std::to_string(i), [i] { return engineLoop(i); }, true);
        // One-shots say their length, so a run without sound times them without making them.
        for (int i = 1; i <= kHornCount; ++i)
            b->addOneShot("horn" + std::to_string(i), kHorns[size_t(i - 1)].duration, [i] { return horn(i); });
        b->addOneShot("airbrake", kAirbrakeSeconds, airbrake);
        b->addOneShot("gearshift", kGearshiftSeconds, gearshift);
        b->addOneShot("crash", kCrashSeconds, crash);
        b->add("reversebeep", reverseBeep, true);
        b->add("ambience", ambience, true);
        b->alias("engine", "engine1");
        b->alias("horn", "horn1");
        return b;
    }();
    return book;
}

}  // namespace tv
