#pragma once

namespace tv {

// The player's display choices, applied on top of the quality level and the scene's environment.
struct DisplayOptions {
    // Off: no haze; only the last stretch before the draw distance fades, so nothing pops in.
    bool fog = true;
    // Metres; lowers the quality level's draw distance (0 keeps it).
    float viewDistance = 0;
    // A glow around the brightest parts of the picture (lamps, the sun), where the quality level
    // allows it: RenderService::bloomAvailable().
    bool bloom = false;
    // A warmer, livelier colour grade.
    bool colourGrade = false;
    // A frame counter at the top of the screen.
    bool showFrameRate = false;
};

}  // namespace tv
