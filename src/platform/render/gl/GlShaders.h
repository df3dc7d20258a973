#pragma once
// Shader sources, written once for both GLSL 3.30 core and GLSL ES 3.00; glslPrefix() supplies
// the version line and precision statements that tell them apart.
#include <string>

namespace tv::gl {

std::string glslPrefix(bool es);

extern const char* const kFrameBlock;   // the per-frame uniform block
extern const char* const kCommonLib;    // both stages: sky colour, ambient, tone shoulder
extern const char* const kVertexLib;    // fog and shadow coordinates per vertex
extern const char* const kLightingLib;  // sun, shadow, lamps, sky, tone shoulder

extern const char* const kMeshVs;
extern const char* const kMeshFs;
extern const char* const kTerrainVs;
extern const char* const kTerrainFs;
extern const char* const kSkyVs;
extern const char* const kSkyFs;
extern const char* const kSunVs;
extern const char* const kSunFs;
extern const char* const kShadowVs;
extern const char* const kShadowFs;
extern const char* const kSpriteVs;
extern const char* const kSpriteFs;
extern const char* const kSpriteBoxFs;
extern const char* const kSpriteFlatVs;
extern const char* const kSpriteFlatFs;
extern const char* const kFullScreenVs;
extern const char* const kCopyVs;
extern const char* const kCopyFs;
extern const char* const kGlowBrightFs;
extern const char* const kGlowBlurFs;
extern const char* const kGlowAddFs;
extern const char* const kSpriteBakeVs;
extern const char* const kSpriteBakeFs;

}  // namespace tv::gl
