#pragma once
#include <algorithm>
#include <cmath>

#include "platform/audio/AudioClip.h"

namespace tv {

// The timing of one silent voice: it is "playing" for exactly as long as its clip would sound at
// its pitch. Time played is integrated piecewise, one stretch per pitch change, from the clock
// times the caller passes in. A loop never needs its clip's length until it stops looping, so a
// silent run never has a looping clip made.
struct NullVoice {
    // Frame times add up with rounding error; a clip that lasts exactly 60 frames ends on the 60th.
    static constexpr double kEpsilon = 1e-7;
    bool playing = false;
    bool loop = false;
    float pitch = 1;
    const AudioClip* clip = nullptr;
    double played = 0;  // clip seconds played as of `since`; a loop's are not wrapped
    double since = 0;

    void start(double now, const AudioClip* c, float p, bool looping) {
        clip = c;
        playing = c && !c->knownEmpty() && (looping || c->length() > 0);
        loop = looping;
        pitch = p;
        played = 0;
        since = now;
    }
    void stop() { playing = false; }
    double length() const { return clip ? clip->length() : 0; }
    void advance(double now) {
        if (playing) {
            played += std::max(0.0, now - since) * std::max(0.f, pitch);
            if (!loop && played + kEpsilon >= length()) playing = false;
        }
        since = now;
    }
    // Pitch and looping apply from `now` on.
    void set(double now, float p, bool looping) {
        if (p == pitch && looping == loop) return;
        advance(now);
        if (loop && !looping && playing) {
            const double len = length();
            played = len > 0 ? std::fmod(played, len) : 0;
            if (len <= 0) playing = false;
        }
        pitch = p;
        loop = looping;
    }
    bool isPlaying(double now) {
        advance(now);
        return playing;
    }
    // Where in the clip the voice is (seconds at pitch 1).
    double position() const {
        if (!loop) return played;
        const double len = length();
        return len > 0 ? std::fmod(played, len) : 0;
    }
};

}  // namespace tv
