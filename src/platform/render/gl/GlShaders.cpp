#include "platform/render/gl/GlShaders.h"

namespace tv::gl {

std::string glslPrefix(bool es) {
    if (es)
        return "#version 300 es\n"
               "precision highp float;\n"
               "precision highp int;\n"
               "precision highp sampler2D;\n"
               "precision highp sampler2DShadow;\n";
    return "#version 330 core\n";
}

// std140; the C++ mirror is FrameBlock in GlRenderer.cpp.
const char* const kFrameBlock = R"(
layout(std140) uniform Frame {
    mat4 u_viewProj;
    mat4 u_shadowMatrix;
    vec4 u_cameraPos;
    vec4 u_sunDir;        // xyz: the way sunlight travels; w: 1 with a sun
    vec4 u_sunColor;      // rgb; w: 1 with shadows
    vec4 u_ambientSky;
    vec4 u_ambientGround;
    vec4 u_fogColor;      // rgb; w: 1 with fog
    vec4 u_fogParams;     // start, end, shadow texel size, shadow taps
    vec4 u_skyTop;
    vec4 u_skyHorizon;
    vec4 u_skyGround;
    vec4 u_shadowParams;  // x: metres to push a lookup along the normal (about two texels); y: 1 graded
    ivec4 u_lightCount;
    vec4 u_lightPos[8];   // xyz, w range
    vec4 u_lightColor[8]; // rgb, w type (1 point, 2 spot)
    vec4 u_lightDir[8];   // xyz, w cosine of half the cone
    // The same light in the forms a pixel needs, so no pixel works them out again:
    vec4 u_ambientMid;    // rgb: the ambient light on an upright face
    vec4 u_ambientSlope;  // rgb: what it gains per unit of a normal's upward part
    vec4 u_toSun;         // xyz: towards the sun
    vec4 u_sunLight;      // rgb: the sun's colour, 0 with no sun
};
)";

// Shared by both stages.
const char* const kCommonLib = R"(
#ifndef TV_SHADOW_TAPS
#define TV_SHADOW_TAPS 0
#endif
#ifndef TV_LAMPS
#define TV_LAMPS 0
#endif
#ifndef TV_GRADE
#define TV_GRADE 0
#endif
#ifndef TV_SMOOTH_GROUND
#define TV_SMOOTH_GROUND 0
#endif
#if TV_LAMPS > 0
uniform vec4 u_lampPos[TV_LAMPS];    // xyz, w range
uniform vec4 u_lampColor[TV_LAMPS];  // rgb
uniform vec4 u_lampDir[TV_LAMPS];    // xyz, w cosine of half the cone (-2 for point lamps)
#endif

// The lamps that reach this draw are handed over per draw; a fixed count unrolls the loop, and
// point lamps carry a cone edge that lets everything through, so there is no branch. A spot's
// beam wraps further round a surface than a bare bulb's light, so the pool a head lamp throws
// along the ground at a grazing angle still reads.
vec3 oneLamp(int k, vec3 P, vec3 N) {
#if TV_LAMPS > 0
    vec3 d = u_lampPos[k].xyz - P;
    float dist = length(d);
    vec3 l = d / max(dist, 1e-4);
    float att = max(1.0 - dist / u_lampPos[k].w, 0.0);
    float edge = u_lampDir[k].w;
    float wrap = edge > -1.5 ? 0.5 : 0.15;
    att *= att * smoothstep(edge, mix(edge, 1.0, 0.25), dot(-l, u_lampDir[k].xyz));
    return u_lampColor[k].rgb * ((max(dot(N, l), 0.0) * (1.0 - wrap) + wrap) * att);
#else
    return vec3(0.0);
#endif
}
// Lamps `first` on (all of them from 0).
vec3 lampLight(vec3 P, vec3 N, int first) {
    vec3 light = vec3(0.0);
#if TV_LAMPS > 0
    for (int k = first; k < TV_LAMPS; ++k) light += oneLamp(k, P, N);
#endif
    return light;
}
vec3 lampLight(vec3 P, vec3 N) { return lampLight(P, N, 0); }

// Furrows on worked soil: a triangle wave across x, 0 on the ridges to 0.5 in the troughs.
const float kFurrowsPerMetre = 1.6667;
const float kFurrowDepth = 0.4;  // the colour lost per unit of the wave: a fifth at a trough's bottom

vec3 ambientAt(vec3 N) { return mix(u_ambientGround.rgb, u_ambientSky.rgb, N.y * 0.5 + 0.5); }

vec3 skyColor(vec3 dir) {
    float h = dir.y;
    if (h >= 0.0) {
        float k = 1.0 - min(h, 1.0);
        float t = 1.0 - k * k * k;
        return mix(u_skyHorizon.rgb, u_skyTop.rgb, t);
    }
    return mix(u_skyHorizon.rgb, u_skyGround.rgb, min(-h * 6.0, 1.0));
}

// Bright sunlit colours roll off instead of clipping.
vec3 shoulder(vec3 c) {
    vec3 e = max(c - 0.75, 0.0);
    return min(c, 0.75) + e / (1.0 + e * 4.0);
}

// The player's colour grade: livelier colours, a warmer light and a little more contrast.
vec3 grade(vec3 c) {
    if (u_shadowParams.y < 0.5) return c;
    c = clamp(c, 0.0, 1.0);
    float l = dot(c, vec3(0.299, 0.587, 0.114));
    c = clamp(mix(vec3(l), c, 1.3) * vec3(1.06, 1.0, 0.9), 0.0, 1.0);
    return mix(c, c * c * (3.0 - 2.0 * c), 0.4);
}
)";

// Vertex-stage helpers: what is cheap to interpolate is worked out per vertex, as llvmpipe pays for
// every per-pixel instruction. Meshes light by their lamps per vertex too: a pool of light across
// a few flat faces needs no more.
const char* const kVertexLib = R"(
float fogFactor(vec3 P) {
    if (u_fogColor.w < 0.5) return 0.0;
    float dist = length(P - u_cameraPos.xyz);
    return clamp((dist - u_fogParams.x) / max(u_fogParams.y - u_fogParams.x, 1e-3), 0.0, 1.0);
}
// A little push along the normal keeps lit faces from shadowing themselves.
vec3 shadowCoord(vec3 P, vec3 N) { return (u_shadowMatrix * vec4(P + N * u_shadowParams.x, 1.0)).xyz; }

)";

const char* const kLightingLib = R"(
uniform sampler2DShadow u_shadowMap;

// Variants by preprocessor, not by branches: llvmpipe runs both sides of a branch for a batch of
// pixels, so a shadow lookup behind a shadows-on test would be paid for anyway.
float sunShadow(vec3 c) {
#if TV_SHADOW_TAPS == 0
    return 1.0;
#else
    // Outside the map's box: lit. On desktop GL the map's border does that (its far depth, and a
    // reference depth is clamped to the map's range); GL ES has no border, so it is tested.
#ifdef GL_ES
    vec3 inside = step(vec3(0.0), c) * step(c, vec3(1.0));
    float in3 = inside.x * inside.y * inside.z;
#else
    const float in3 = 1.0;
#endif
#if TV_SHADOW_TAPS == 1
    float s = texture(u_shadowMap, c);
#elif TV_SHADOW_TAPS == 4
    float texel = u_fogParams.z;
    float s = 0.25 * (texture(u_shadowMap, c + vec3(-0.5, -0.5, 0.0) * texel) +
                      texture(u_shadowMap, c + vec3(0.5, -0.5, 0.0) * texel) +
                      texture(u_shadowMap, c + vec3(-0.5, 0.5, 0.0) * texel) +
                      texture(u_shadowMap, c + vec3(0.5, 0.5, 0.0) * texel));
#else
    float texel = u_fogParams.z;
    float s = 0.0;
    for (int y = -1; y <= 1; ++y)
        for (int x = -1; x <= 1; ++x) s += texture(u_shadowMap, c + vec3(float(x), float(y), 0.0) * texel);
    s /= 9.0;
#endif
    return mix(1.0, s, in3);
#endif
}
)";

// Meshes are flat-shaded (a normal per face), so light per vertex looks the same as per pixel and
// costs far less. Even the sun's shadow only chooses per pixel between two finished colours, lit
// and shadowed, worked out here (a penumbra blends them).
const char* const kMeshVs = R"(
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 a_color;
uniform mat4 u_model;
uniform mat4 u_normalMatrix;
uniform vec4 u_color;
uniform vec4 u_emissive;
out vec4 v_color;  // rgb: the finished colour in sunlight; a: opacity
#if TV_SHADOW_TAPS > 0
out vec3 v_shade;  // the finished colour in the sun's shadow
out vec3 v_shadow;
#endif
vec3 finish(vec3 c, float fog) { return grade(min(mix(shoulder(c) + u_emissive.rgb, u_fogColor.rgb, fog), vec3(1.0))); }
void main() {
    vec4 w = u_model * vec4(a_pos, 1.0);
    vec3 N = normalize(mat3(u_normalMatrix) * a_normal);
    vec4 albedo = a_color * u_color;
    vec3 base = albedo.rgb * (ambientAt(N) + lampLight(w.xyz, N));
    vec3 sun = albedo.rgb * u_sunColor.rgb * (max(dot(N, -u_sunDir.xyz), 0.0) * u_sunDir.w);
    float fog = fogFactor(w.xyz);
    v_color = vec4(finish(base + sun, fog), albedo.a);
#if TV_SHADOW_TAPS > 0
    v_shade = finish(base, fog);
    v_shadow = shadowCoord(w.xyz, N);
#endif
    gl_Position = u_viewProj * w;
}
)";

const char* const kMeshFs = R"(
in vec4 v_color;
#if TV_SHADOW_TAPS > 0
in vec3 v_shade;
in vec3 v_shadow;
#endif
layout(location = 0) out vec4 o_color;
void main() {
#if TV_SHADOW_TAPS == 0
    o_color = v_color;
#else
    o_color = vec4(mix(v_shade, v_color.rgb, sunShadow(v_shadow)), v_color.a);
#endif
}
)";

// The ground comes in two looks. Faceted (the levels with shadows): one normal per triangle, lit
// per pixel like the rest of the scenery. Smooth (TV_SMOOTH_GROUND, the levels without shadows):
// lit per vertex from the smooth normal, since most of the screen is ground and a CPU rasteriser
// pays for every instruction of its pixels; a pixel only lays the furrows over two finished
// colours, and shades the first lamp, whose cone has an edge a vertex grid would blur away.
const char* const kTerrainVs = R"(
layout(location = 0) in vec3 a_pos;     // metres from the terrain's corner
layout(location = 1) in vec4 a_normal;  // smooth
layout(location = 2) in vec4 a_color;   // blended layers; alpha: worked soil
uniform vec3 u_origin;
#if TV_SMOOTH_GROUND && TV_LAMPS == 0
out vec4 v_ridge;  // rgb: the finished colour off the furrows and on their ridges; a: x in furrows
out vec3 v_drop;   // what a furrow's trough takes from it, per unit of the triangle wave
#else
out vec3 v_world;
out vec4 v_color;
out float v_fog;
#if TV_SMOOTH_GROUND
out vec3 v_normal;
out vec3 v_light;  // all of it but the first lamp
#elif TV_LAMPS > 1
out vec3 v_lamps;  // every lamp but the first
#endif
#if TV_SHADOW_TAPS > 0
out vec3 v_shadow;
#endif
#endif
void main() {
    vec3 world = u_origin + a_pos;
#if TV_SMOOTH_GROUND
    vec3 N = normalize(a_normal.xyz);
    vec3 light = u_ambientMid.rgb + u_ambientSlope.rgb * N.y + u_sunLight.rgb * max(dot(N, u_toSun.xyz), 0.0);
#if TV_LAMPS == 0
    // Finished at both ends of the furrows' wave, shoulder, fog and grade included; the pixel
    // blends between them along the wave.
    float fog = fogFactor(world);
    vec3 ridge = mix(shoulder(a_color.rgb * light), u_fogColor.rgb, fog);
    vec3 trough = mix(shoulder(a_color.rgb * (1.0 - a_color.a * kFurrowDepth * 0.5) * light), u_fogColor.rgb, fog);
#if TV_GRADE
    ridge = grade(ridge);
    trough = grade(trough);
#endif
    v_ridge = vec4(ridge, world.x * kFurrowsPerMetre);
    v_drop = (ridge - trough) * 2.0;
#else
    v_world = world;
    v_color = a_color;
    v_fog = fogFactor(world);
    v_normal = N;
    v_light = light + lampLight(world, N, 1);
#endif
#else
    v_world = world;
    v_color = a_color;
#if TV_LAMPS > 1
    v_lamps = lampLight(v_world, normalize(a_normal.xyz), 1);
#endif
#if TV_SHADOW_TAPS > 0
    v_shadow = shadowCoord(v_world, normalize(a_normal.xyz));
#endif
    v_fog = fogFactor(v_world);
#endif
    gl_Position = u_viewProj * vec4(world, 1.0);
}
)";

const char* const kTerrainFs = R"(
// Every varying costs each triangle's set-up on a software renderer, so unused ones are left out.
layout(location = 0) out vec4 o_color;
#if TV_SMOOTH_GROUND && TV_LAMPS == 0
in vec4 v_ridge;
in vec3 v_drop;
void main() { o_color = vec4(v_ridge.rgb - v_drop * abs(fract(v_ridge.a) - 0.5), 1.0); }
#else
in vec3 v_world;
in vec4 v_color;
in float v_fog;
#if TV_SMOOTH_GROUND
in vec3 v_normal;
in vec3 v_light;
#elif TV_LAMPS > 1
in vec3 v_lamps;
#else
const vec3 v_lamps = vec3(0.0);
#endif
#if TV_SHADOW_TAPS > 0
in vec3 v_shadow;
#else
const vec3 v_shadow = vec3(0.0);
#endif
void main() {
    float furrow = abs(fract(v_world.x * kFurrowsPerMetre) - 0.5);
    vec3 base = v_color.rgb * (1.0 - v_color.a * kFurrowDepth * furrow);
#if TV_SMOOTH_GROUND
    // The interpolated normal is a little short of unit length between vertices; on ground this
    // even, that is not worth a pixel's normalisation.
    vec3 light = v_light + oneLamp(0, v_world, v_normal);
#else
    // Faceted like the rest of the scenery: one normal per triangle, from the screen derivatives,
    // turned to face up. Each instruction here is paid for by most of the screen's pixels on a
    // CPU rasteriser: the normal is scaled only into what the light needs of it.
    vec3 n = cross(dFdx(v_world), dFdy(v_world));
    float s = inversesqrt(dot(n, n));
    s = n.y < 0.0 ? -s : s;
    vec3 light = u_ambientMid.rgb + u_ambientSlope.rgb * (n.y * s) + v_lamps;
#if TV_LAMPS > 0
    // The first lamp per pixel (the chunk's spot, when one reaches it): a head lamp's cone has
    // an edge a vertex grid would blur away. The others per vertex: per pixel each costs a CPU
    // rasteriser as much as the rest of the ground's shading.
    light += oneLamp(0, v_world, n * s);
#endif
    light += u_sunLight.rgb * (max(dot(n, u_toSun.xyz) * s, 0.0) * sunShadow(v_shadow));
#endif
    vec3 c = mix(shoulder(base * light), u_fogColor.rgb, v_fog);
#if TV_GRADE
    c = grade(c);
#endif
    o_color = vec4(c, 1.0);
}
#endif
)";

// The sky is a dome around the camera with its colours worked out per vertex (rings crowd the
// horizon, where the gradient turns), drawn last at the far plane so only open sky is shaded.
const char* const kSkyVs = R"(
layout(location = 0) in vec3 a_pos;  // unit direction
uniform float u_radius;
uniform float u_lowest;  // sine of the lowest elevation where open sky can show
out vec3 v_color;
void main() {
#ifndef GL_ES
    gl_ClipDistance[0] = a_pos.y - u_lowest;
#endif
    vec3 c = skyColor(a_pos);
    float s = max(dot(a_pos, -u_sunDir.xyz), 0.0) * u_sunDir.w;
    float halo = s * s;
    halo *= halo;
    halo *= halo;
    v_color = grade(min(c + u_sunColor.rgb * (halo * halo * 0.1), vec3(1.0)));
    vec4 p = u_viewProj * vec4(u_cameraPos.xyz + a_pos * u_radius, 1.0);
    gl_Position = vec4(p.xy, p.w * 0.99999, p.w);
}
)";

const char* const kSkyFs = R"(
in vec3 v_color;
layout(location = 0) out vec4 o_color;
void main() { o_color = vec4(v_color, 1.0); }
)";

// The sun's disc: a small billboard, added over the sky.
const char* const kSunVs = R"(
layout(location = 0) in vec3 a_pos;  // x, y corner -1...1
uniform float u_radius;
uniform float u_size;
out vec2 v_local;
void main() {
    vec3 f = -u_sunDir.xyz;
    vec3 r = normalize(cross(abs(f.y) > 0.99 ? vec3(1.0, 0.0, 0.0) : vec3(0.0, 1.0, 0.0), f));
    vec3 u = cross(f, r);
    v_local = a_pos.xy;
    vec3 world = u_cameraPos.xyz + (f + (r * a_pos.x + u * a_pos.y) * u_size) * u_radius;
    vec4 p = u_viewProj * vec4(world, 1.0);
    gl_Position = vec4(p.xy, p.w * 0.99999, p.w);
}
)";

const char* const kSunFs = R"(
in vec2 v_local;
layout(location = 0) out vec4 o_color;
void main() {
    float d = length(v_local);
    o_color = vec4(u_sunColor.rgb, smoothstep(1.0, 0.7, d) * 0.85);
}
)";

// The glow: a triangle over the whole target, its texture coordinates 0...1 across the screen.
const char* const kFullScreenVs = R"(
out vec2 v_uv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    v_uv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The copy's two triangles over the whole target: a software rasteriser recognises a pair that
// makes an axis-aligned rectangle and fills it row by row instead of shading it in quads. It
// does so only for a texture coordinate it sees built from an input's components, hence the
// vec4 sampled by .xy.
const char* const kCopyVs = R"(
out vec4 v_uv;
const vec2 kCorner[6] = vec2[6](vec2(0.0, 0.0), vec2(1.0, 0.0), vec2(1.0, 1.0),
                                vec2(0.0, 0.0), vec2(1.0, 1.0), vec2(0.0, 1.0));
void main() {
    vec2 p = kCorner[gl_VertexID];
    v_uv = vec4(p, 0.0, 0.0);
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// A picture copied onto a target of its own or another size (the half-size view up to the
// screen, the screen onto the window): the sampler's filter does the scaling. The driver's own
// framebuffer copy would build its shaders afresh at every start; this one is cached with ours.
const char* const kCopyFs = R"(
in vec4 v_uv;
uniform sampler2D u_src;
layout(location = 0) out vec4 o_color;
void main() { o_color = texture(u_src, v_uv.xy); }
)";

// Only what is close to white in some channel glows (lamps, the sun, emissive paint); lit
// surfaces and the sky stay under the knee. Each pixel sums the 2 x 2 source texels it covers,
// each thresholded on its own so a small bright lens is not averaged away first.
const char* const kGlowBrightFs = R"(
in vec2 v_uv;
uniform sampler2D u_src;
layout(location = 0) out vec4 o_color;
vec3 bright(ivec2 p) {
    vec3 c = texelFetch(u_src, p, 0).rgb;
    return c * smoothstep(0.975, 1.0, max(c.r, max(c.g, c.b)));
}
void main() {
    ivec2 p = ivec2(gl_FragCoord.xy) * 2;
    vec3 s = bright(p) + bright(p + ivec2(1, 0)) + bright(p + ivec2(0, 1)) + bright(p + ivec2(1, 1));
    o_color = vec4(s * 0.25, 1.0);
}
)";

// Nine-texel Gaussian along one axis in five filtered taps.
const char* const kGlowBlurFs = R"(
in vec2 v_uv;
uniform sampler2D u_src;
uniform vec2 u_step;  // one texel along the blur's axis, in texture coordinates
layout(location = 0) out vec4 o_color;
void main() {
    vec3 c = texture(u_src, v_uv).rgb * 0.2270;
    c += (texture(u_src, v_uv + u_step * 1.3846).rgb + texture(u_src, v_uv - u_step * 1.3846).rgb) * 0.3162;
    c += (texture(u_src, v_uv + u_step * 3.2308).rgb + texture(u_src, v_uv - u_step * 3.2308).rgb) * 0.0703;
    o_color = vec4(c, 1.0);
}
)";

// Added over the picture.
const char* const kGlowAddFs = R"(
in vec2 v_uv;
uniform sampler2D u_src;
uniform float u_strength;
layout(location = 0) out vec4 o_color;
void main() { o_color = vec4(texture(u_src, v_uv).rgb * u_strength, 0.0); }
)";

const char* const kShadowVs = R"(
layout(location = 0) in vec3 a_pos;
uniform mat4 u_lightModel;
void main() { gl_Position = u_lightModel * vec4(a_pos, 1.0); }
)";

const char* const kShadowFs = R"(
layout(location = 0) out vec4 o_color;
void main() { o_color = vec4(1.0); }
)";

const char* const kSpriteVs = R"(
layout(location = 0) in vec2 a_pos;
layout(location = 1) in vec2 a_uv;      // in the atlas
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec4 a_params;  // 1 on a box, width px, height px, corner radius or atlas scale
layout(location = 4) in vec2 a_local;   // 0...1 across the quad
uniform vec2 u_screen;
out vec2 v_uv;
out vec2 v_local;
out vec4 v_color;
flat out vec4 v_params;
void main() {
    v_uv = a_uv;
    v_local = a_local;
    v_color = a_color;
    v_params = a_params;
    gl_Position = vec4(a_pos / u_screen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Glyphs and baked icons: the distance comes from the atlas.
const char* const kSpriteFs = R"(
in vec2 v_uv;
in vec4 v_color;
flat in vec4 v_params;
uniform sampler2D u_atlas;
uniform vec2 u_sdf;  // edge value, levels per pixel
layout(location = 0) out vec4 o_color;
void main() {
    float inside = (texture(u_atlas, v_uv).r * 255.0 - u_sdf.x) / u_sdf.y;  // atlas pixels
    float d = -inside * v_params.w;
    o_color = vec4(v_color.rgb, v_color.a * clamp(0.5 - d, 0.0, 1.0));
}
)";

// The rims of rounded boxes: the distance worked out here. A shader of their own, so a rim pixel
// pays for no texture read and a glyph's for no box (a CPU rasteriser runs every line of both).
const char* const kSpriteBoxFs = R"(
in vec2 v_local;
in vec4 v_color;
flat in vec4 v_params;
layout(location = 0) out vec4 o_color;
void main() {
    vec2 size = v_params.yz;
    float r = min(v_params.w, min(size.x, size.y) * 0.5);
    vec2 q = abs((v_local - 0.5) * size) - (size * 0.5 - r);
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
    o_color = vec4(v_color.rgb, v_color.a * clamp(0.5 - d, 0.0, 1.0));
}
)";

// The inside of a box, where the distance shader would give full cover: its colour, nothing else.
// The colour is the same at every corner, so it is taken from one (a CPU rasteriser then works
// out nothing per pixel before blending).
const char* const kSpriteFlatVs = R"(
layout(location = 0) in vec2 a_pos;
layout(location = 2) in vec4 a_color;
uniform vec2 u_screen;
flat out vec4 v_color;
void main() {
    v_color = a_color;
    gl_Position = vec4(a_pos / u_screen * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* const kSpriteFlatFs = R"(
flat in vec4 v_color;
layout(location = 0) out vec4 o_color;
void main() { o_color = v_color; }
)";

const char* const kSpriteBakeVs = R"(
out vec2 v_q;
void main() {
    // The cell's square, 1.2 units from its centre to each side.
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    v_q = p * 1.2;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

// Sprite shapes as signed distances (negative inside) in a unit space q, -1...1 across the
// shorter side, baked once into the atlas with the glyphs' encoding.
const char* const kSpriteBakeFs = R"(
in vec2 v_q;
uniform int u_id;
uniform float u_unit;  // atlas pixels per unit
uniform vec2 u_sdf;
layout(location = 0) out vec4 o_color;

float sdBox(vec2 p, vec2 b) {
    vec2 d = abs(p) - b;
    return length(max(d, 0.0)) + min(max(d.x, d.y), 0.0);
}
float sdSegment(vec2 p, vec2 a, vec2 b, float r) {
    vec2 pa = p - a, ba = b - a;
    float h = clamp(dot(pa, ba) / dot(ba, ba), 0.0, 1.0);
    return length(pa - ba * h) - r;
}
float sdTriangle(vec2 p, vec2 p0, vec2 p1, vec2 p2) {
    vec2 e0 = p1 - p0, e1 = p2 - p1, e2 = p0 - p2;
    vec2 v0 = p - p0, v1 = p - p1, v2 = p - p2;
    vec2 pq0 = v0 - e0 * clamp(dot(v0, e0) / dot(e0, e0), 0.0, 1.0);
    vec2 pq1 = v1 - e1 * clamp(dot(v1, e1) / dot(e1, e1), 0.0, 1.0);
    vec2 pq2 = v2 - e2 * clamp(dot(v2, e2) / dot(e2, e2), 0.0, 1.0);
    float s = sign(e0.x * e2.y - e0.y * e2.x);
    vec2 d = min(min(vec2(dot(pq0, pq0), s * (v0.x * e0.y - v0.y * e0.x)),
                     vec2(dot(pq1, pq1), s * (v1.x * e1.y - v1.y * e1.x))),
                 vec2(dot(pq2, pq2), s * (v2.x * e2.y - v2.y * e2.x)));
    return -sqrt(d.x) * sign(d.y);
}
float sdArrow(vec2 q) {  // pointing right
    float head = sdTriangle(q, vec2(0.0, -0.8), vec2(0.9, 0.0), vec2(0.0, 0.8));
    float shaft = sdBox(q - vec2(-0.42, 0.0), vec2(0.44, 0.24));
    return min(head, shaft);
}

// Shapes in a unit square space q (-1...1 across the shorter side).
float icon(int id, vec2 q) {
    if (id == 3) return length(q) - 1.0;                              // Circle
    if (id == 4) return abs(length(q) - 0.82) - 0.16;                 // Ring
    if (id == 5) return sdArrow(vec2(-q.x, q.y));                     // ArrowLeft
    if (id == 6) return sdArrow(q);                                   // ArrowRight
    if (id == 7) return sdArrow(vec2(q.y, q.x));                      // ArrowUp
    if (id == 8) return sdArrow(vec2(-q.y, q.x));                     // ArrowDown
    if (id == 10) {                                                   // Knob
        float knob = length(q - vec2(0.0, 0.42)) - 0.46;
        float stick = sdSegment(q, vec2(0.0, 0.3), vec2(0.0, -0.78), 0.12);
        float base = sdBox(q - vec2(0.0, -0.86), vec2(0.42, 0.1)) - 0.04;
        return min(min(knob, stick), base);
    }
    if (id == 11) {                                                   // Wheel
        float rim = abs(length(q) - 0.84) - 0.13;
        float hub = length(q) - 0.22;
        float spokes = min(sdSegment(q, vec2(0.0), vec2(-0.8, 0.08), 0.09),
                           min(sdSegment(q, vec2(0.0), vec2(0.8, 0.08), 0.09), sdSegment(q, vec2(0.0), vec2(0.0, -0.8), 0.09)));
        return min(min(rim, hub), spokes);
    }
    if (id == 12) {                                                   // Lamp
        float bulb = max(length(q - vec2(0.02, 0.0)) - 0.6, q.x - 0.02);
        float rays = min(sdSegment(q, vec2(0.22, 0.0), vec2(0.9, 0.0), 0.07),
                         min(sdSegment(q, vec2(0.22, 0.42), vec2(0.9, 0.5), 0.07), sdSegment(q, vec2(0.22, -0.42), vec2(0.9, -0.5), 0.07)));
        return min(bulb, rays);
    }
    if (id == 13) {                                                   // Camera
        vec2 c = q - vec2(0.0, -0.1);
        float body = sdBox(c, vec2(0.78, 0.5)) - 0.12;
        float hole = length(c) - 0.4;
        float lens = length(c) - 0.25;
        float bump = sdBox(q - vec2(-0.32, 0.56), vec2(0.22, 0.12)) - 0.04;
        return min(min(max(body, -hole), lens), bump);
    }
    if (id == 14) {                                                   // Trumpet
        float flare = max(max(-q.x - 0.25, q.x - 0.8), abs(q.y) - (0.14 + (q.x + 0.25) * 0.55));
        float pipe = sdBox(q - vec2(-0.55, 0.0), vec2(0.32, 0.11));
        float mouth = length(q - vec2(-0.88, 0.0)) - 0.16;
        return min(min(flare, pipe), mouth);
    }
    if (id == 15) {                                                   // Check
        return min(sdSegment(q, vec2(-0.62, 0.02), vec2(-0.18, -0.46), 0.14),
                   sdSegment(q, vec2(-0.18, -0.46), vec2(0.68, 0.52), 0.14));
    }
    if (id == 16) {                                                   // Cross
        return min(sdSegment(q, vec2(-0.6, -0.6), vec2(0.6, 0.6), 0.15),
                   sdSegment(q, vec2(-0.6, 0.6), vec2(0.6, -0.6), 0.15));
    }
    if (id == 17 || id == 18) {                                       // TurnLeft, TurnRight
        vec2 p = id == 17 ? q : vec2(-q.x, q.y);
        // Three quarters of a ring open at the top left, with the arrow head at its end.
        float ring = abs(length(p) - 0.62) - 0.13;
        float gap = max(p.x, -p.y);
        float arc = max(ring, -gap);
        float head = sdTriangle(p, vec2(-0.34, 0.62), vec2(0.06, 1.0), vec2(0.06, 0.24));
        return min(arc, head);
    }
    if (id == 19) {                                                   // Pause
        return min(sdBox(q - vec2(-0.36, 0.0), vec2(0.18, 0.7)), sdBox(q - vec2(0.36, 0.0), vec2(0.18, 0.7))) - 0.04;
    }
    return -1.0;
}

void main() {
    float d = icon(u_id, vec2(v_q.x, v_q.y)) * u_unit;  // atlas pixels
    o_color = vec4(clamp((u_sdf.x - d * u_sdf.y) / 255.0, 0.0, 1.0));
}
)";

}  // namespace tv::gl
