#pragma once
#include <cstdint>

namespace tv {

// Game time as behaviours read it. Time advances by whole frames; waits compare against it with a
// small tolerance so that 120 frames of 1/60 s are exactly 2 s.
struct Time {
    double time = 0;            // game time at the start of this frame's updates (s)
    double deltaTime = 0;       // this frame's game time step (s); 0 while paused
    double fixedDeltaTime = 0.02;
    double fixedTime = 0;       // game time of the current/last fixed step
    double unscaledTime = 0;
    double timeScale = 1;       // 0 pauses game time (e.g. while an advert covers the screen)
    // The player paused the game: game time stands still whatever the time scale, and a time scale
    // restored meanwhile (an advert closing) does not start it again.
    bool paused = false;
    double effectiveScale() const { return paused ? 0.0 : timeScale; }
    double maxOwed = 1.0 / 3.0; // at most this much fixed-step time is caught up in one frame
    int64_t frameCount = 0;
    bool inFixedStep = false;
    bool developmentBuild = false;

    // Tolerance for "has game time reached t".
    static constexpr double kEpsilon = 1e-7;
};

}  // namespace tv
