#pragma once
#include <memory>

namespace tv {

class ClipBook;

/// The game's sounds, made by our own recipes instead of shipped files. Every recipe is seeded,
/// so a name always gives the same samples on one build.
///
/// Names: "engine1" ... "engine19" (diesel loops; 1-18 are distinct engines, one per tractor
/// model, 19 a retuned copy of the first; "engine" = "engine1"), "horn1" ... "horn4"
/// ("horn" = "horn1"), "airbrake", "gearshift", "crash", "reversebeep" (a one-second loop: beep
/// then gap), "ambience" (an eight-second field loop).
std::shared_ptr<const ClipBook> gameSounds();

}  // namespace tv
