#pragma once
#include <algorithm>
#include <cmath>

namespace tv {

// The timing of one silent voice: it is "playing" for exactly as long as its clip would sound at
// its pitch. Time played is integrated piecewise, one stretch per pitch change, from the clock
// times the caller passes in.
struct NullVoice {
    // Frame times add up with rounding error; a clip that lasts exactly 60 frames ends on the 60th.
    static constexpr double kEpsilon = 1e-7;
    bool playing = false;
    bool loop = false;
    float pitch = 1;
    double length = 0;    // clip seconds at pitch 1
    double position = 0;  // clip seconds played as of `since`
    double since = 0;

    void start(double now, double clipLength, float p, bool looping) {
        playing = clipLength > 0;
        loop = looping;
        pitch = p;
        length = clipLength;
        position = 0;
        since = now;
    }
    void stop() { playing = false; }
    void advance(double now) {
        if (playing) {
            position += std::max(0.0, now - since) * std::max(0.f, pitch);
            if (loop && length > 0) position = std::fmod(position, length);
            else if (position + kEpsilon >= length) playing = false;
        }
        since = now;
    }
    // Pitch and looping apply from `now` on.
    void set(double now, float p, bool looping) {
        if (p == pitch && looping == loop) return;
        advance(now);
        pitch = p;
        loop = looping;
    }
    bool isPlaying(double now) {
        advance(now);
        return playing;
    }
};

}  // namespace tv
