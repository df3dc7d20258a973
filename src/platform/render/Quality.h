#pragma once
// The fixed list of graphics quality levels, 0 "Fastest" ... 5 "Fantastic".
//
//   level  name        render scale  shadows (map, filter)   anti-aliasing  draw distance
//   0      Fastest     0.50          off                     off            150 m
//   1      Fast        0.75          off                     off            220 m
//   2      Simple      1.00          off                     off            300 m
//   3      Good        1.00          1024, single tap        off            400 m
//   4      Beautiful   1.00          2048, 4-tap PCF         2x MSAA        600 m
//   5      Fantastic   1.00          2048, 9-tap PCF         4x MSAA        900 m
//
// Render scale shrinks the 3D view only; UI is always drawn at full screen resolution. Draw
// distance clamps every camera's far plane and culls renderers beyond it.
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
};

const std::vector<QualityLevel>& qualityLevels();
// The level a fresh start uses.
inline constexpr int kDefaultQualityLevel = 3;

}  // namespace tv
