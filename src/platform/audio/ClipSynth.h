#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace tv {

/// The game's sounds, made by our own recipes instead of shipped files. Every recipe is seeded,
/// so a name always gives the same samples on one build.
///
/// Names: "engine1" ... "engine19" (diesel loops; 1-18 are distinct engines, one per tractor
/// model, 19 a retuned copy of the first; "engine" = "engine1"), "horn1" ... "horn4"
/// ("horn" = "horn1"), "airbrake", "gearshift", "crash", "reversebeep" (a one-second loop: beep
/// then gap), "ambience" (an eight-second field loop).
class ClipSynth {
public:
    static constexpr int kSampleRate = 44100;

    /// A new clip for `name`, or nullptr if no recipe has that name.
    static std::shared_ptr<AudioClip> make(std::string_view name);
    /// Every name `make` accepts, aliases excluded.
    static const std::vector<std::string>& names();
    /// Whether the clip is built to loop seamlessly (engines, reversing beep, ambience).
    static bool isLoop(std::string_view name);
};

}  // namespace tv
