#pragma once
// The fixed list of graphics quality levels, 0 "Fastest" ... 5 "Fantastic".
//
//   level  name        render scale  shadows (map, filter, reach)  anti-aliasing  draw distance  terrain detail  glow
//   0      Fastest     0.50          off                           off            150 m          0.35            no
//   1      Fast        0.75          off                           off            220 m          0.5             no
//   2      Simple      1.00          off                           off            300 m          0.75            no
//   3      Good        1.00          1024, single tap, 50 m        off            400 m          0.75            GPU only
//   4      Beautiful   1.00          2048, 4-tap PCF, 70 m         2x MSAA        600 m          1.25            yes
//   5      Fantastic   1.00          2048, 9-tap PCF, 90 m         4x MSAA        900 m          2               yes
//
// Render scale shrinks the 3D view only; UI is always drawn at full screen resolution. Draw
// distance clamps every camera's far plane and culls renderers beyond it. Terrain detail is how
// many chunk widths from the camera the terrain keeps its full height-map resolution (it halves
// at 2.5, 5 and beyond that); a software renderer pays for every triangle, so it matters. Glow
// (the player's "Bloom") is drawn only where the level allows it: at Good not on a CPU rasteriser,
// which has no time left for it.
#include <string>
#include <vector>

namespace tv {

struct QualityLevel {
    std::string name;
    float renderScale = 1;
    int shadowMapSize = 0;   // 0: no shadows
    int shadowFilterTaps = 1;
    float shadowDistance = 60;  // metres from the camera covered by the shadow map
    int msaaSamples = 0;     // 0: off
    float drawDistance = 400;
    float terrainDetail = 1;  // chunk widths at full terrain resolution
    enum Glow { kNoGlow, kGlowOnGpu, kGlow };
    int glow = kNoGlow;
};

const std::vector<QualityLevel>& qualityLevels();
// The level a fresh start uses.
inline constexpr int kDefaultQualityLevel = 3;

}  // namespace tv
