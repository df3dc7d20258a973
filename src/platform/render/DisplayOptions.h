#pragma once

namespace tv {

// The player's display choices, applied on top of the quality level and the scene's environment.
struct DisplayOptions {
    // Off: no haze; only the last stretch before the draw distance fades, so nothing pops in.
    bool fog = true;
    // Metres; lowers the quality level's draw distance (0 keeps it).
    float viewDistance = 0;
    // A soft glow around bright parts of the picture (from quality level kBloomMinQuality up).
    bool bloom = false;
    // A warmer, livelier colour grade.
    bool colourGrade = false;
    // A frame counter at the bottom of the screen.
    bool showFrameRate = false;
};

}  // namespace tv
