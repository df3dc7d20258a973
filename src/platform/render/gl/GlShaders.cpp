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
    ivec4 u_lightCount;
    vec4 u_lightPos[8];   // xyz, w range
    vec4 u_lightColor[8]; // rgb, w type (1 point, 2 spot)
    vec4 u_lightDir[8];   // xyz, w cosine of half the cone
};
)";

const char* const kLightingLib = R"(
uniform sampler2DShadow u_shadowMap;

float sunShadow(vec3 P, vec3 N) {
    if (u_sunColor.w < 0.5) return 1.0;
    // A little push along the normal keeps lit faces from shadowing themselves.
    vec4 s = u_shadowMatrix * vec4(P + N * 0.06, 1.0);
    vec3 c = s.xyz / s.w;
    if (c.x <= 0.0 || c.x >= 1.0 || c.y <= 0.0 || c.y >= 1.0 || c.z >= 1.0) return 1.0;
    float texel = u_fogParams.z;
    float taps = u_fogParams.w;
    if (taps < 2.0) return texture(u_shadowMap, c);
    float sum = 0.0;
    if (taps < 5.0) {
        sum += texture(u_shadowMap, c + vec3(-0.5, -0.5, 0.0) * texel);
        sum += texture(u_shadowMap, c + vec3(0.5, -0.5, 0.0) * texel);
        sum += texture(u_shadowMap, c + vec3(-0.5, 0.5, 0.0) * texel);
        sum += texture(u_shadowMap, c + vec3(0.5, 0.5, 0.0) * texel);
        return sum * 0.25;
    }
    for (int y = -1; y <= 1; ++y)
        for (int x = -1; x <= 1; ++x) sum += texture(u_shadowMap, c + vec3(float(x), float(y), 0.0) * texel);
    return sum / 9.0;
}

vec3 shade(vec3 P, vec3 N, vec3 albedo) {
    vec3 light = mix(u_ambientGround.rgb, u_ambientSky.rgb, N.y * 0.5 + 0.5);
    if (u_sunDir.w > 0.5) {
        float ndl = max(dot(N, -u_sunDir.xyz), 0.0);
        if (ndl > 0.0) light += u_sunColor.rgb * ndl * sunShadow(P, N);
    }
    for (int i = 0; i < u_lightCount.x; ++i) {
        vec3 d = u_lightPos[i].xyz - P;
        float range = u_lightPos[i].w;
        float dist2 = dot(d, d);
        if (dist2 >= range * range) continue;
        float dist = sqrt(dist2);
        vec3 l = d / max(dist, 1e-4);
        float att = 1.0 - dist / range;
        att *= att;
        if (u_lightColor[i].w > 1.5) {
            float c = dot(-l, u_lightDir[i].xyz);
            float edge = u_lightDir[i].w;
            att *= smoothstep(edge, mix(edge, 1.0, 0.25), c);
        }
        light += u_lightColor[i].rgb * (max(dot(N, l), 0.0) * 0.85 + 0.15) * att;
    }
    return albedo * light;
}

vec3 skyColor(vec3 dir) {
    float h = dir.y;
    if (h >= 0.0) {
        float t = 1.0 - pow(1.0 - min(h, 1.0), 3.0);
        return mix(u_skyHorizon.rgb, u_skyTop.rgb, t);
    }
    return mix(u_skyHorizon.rgb, u_skyGround.rgb, min(-h * 6.0, 1.0));
}

vec3 applyFog(vec3 color, vec3 P) {
    if (u_fogColor.w < 0.5) return color;
    float dist = length(P - u_cameraPos.xyz);
    float f = clamp((dist - u_fogParams.x) / max(u_fogParams.y - u_fogParams.x, 1e-3), 0.0, 1.0);
    return mix(color, u_fogColor.rgb, f * f * (3.0 - 2.0 * f));
}

// Bright sunlit colours roll off instead of clipping.
vec3 shoulder(vec3 c) {
    vec3 e = max(c - 0.75, 0.0);
    return min(c, 0.75) + e / (1.0 + e * 4.0);
}
)";

const char* const kMeshVs = R"(
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 a_color;
uniform mat4 u_model;
uniform mat4 u_normalMatrix;
uniform vec4 u_color;
out vec3 v_world;
out vec3 v_normal;
out vec4 v_color;
void main() {
    vec4 w = u_model * vec4(a_pos, 1.0);
    v_world = w.xyz;
    v_normal = mat3(u_normalMatrix) * a_normal;
    v_color = a_color * u_color;
    gl_Position = u_viewProj * w;
}
)";

const char* const kMeshFs = R"(
in vec3 v_world;
in vec3 v_normal;
in vec4 v_color;
uniform vec4 u_emissive;
layout(location = 0) out vec4 o_color;
void main() {
    vec3 N = normalize(v_normal);
    vec3 c = shoulder(shade(v_world, N, v_color.rgb)) + u_emissive.rgb;
    o_color = vec4(min(applyFog(c, v_world), vec3(1.0)), v_color.a);
}
)";

const char* const kTerrainVs = R"(
layout(location = 0) in vec3 a_pos;  // metres from the terrain's corner
uniform vec3 u_origin;
uniform vec2 u_size;
out vec3 v_world;
out vec2 v_uv;
void main() {
    v_world = u_origin + a_pos;
    v_uv = a_pos.xz / u_size;
    gl_Position = u_viewProj * vec4(v_world, 1.0);
}
)";

const char* const kTerrainFs = R"(
in vec3 v_world;
in vec2 v_uv;
uniform sampler2D u_alpha0;
uniform sampler2D u_alpha1;
uniform vec4 u_layers[8];
uniform int u_layerCount;
layout(location = 0) out vec4 o_color;

float hash(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }

void main() {
    // Faceted like the rest of the scenery: one normal per triangle, from the screen derivatives.
    vec3 N = normalize(cross(dFdx(v_world), dFdy(v_world)));
    if (N.y < 0.0) N = -N;
    vec4 a = texture(u_alpha0, v_uv);
    vec4 b = u_layerCount > 4 ? texture(u_alpha1, v_uv) : vec4(0.0);
    float wsum = dot(a, vec4(1.0)) + dot(b, vec4(1.0));
    vec3 base = a.x * u_layers[0].rgb + a.y * u_layers[1].rgb + a.z * u_layers[2].rgb + a.w * u_layers[3].rgb
              + b.x * u_layers[4].rgb + b.y * u_layers[5].rgb + b.z * u_layers[6].rgb + b.w * u_layers[7].rgb;
    base = wsum > 1e-3 ? base / wsum : u_layers[0].rgb;
    // Cheap life in the ground: patchy brightness, and furrows on worked soil.
    float mottle = hash(floor(v_world.xz * 0.5)) * 0.5 + hash(floor(v_world.xz * 2.0)) * 0.5;
    base *= 0.94 + 0.1 * mottle;
    float worked = wsum > 1e-3 ? a.z / wsum : 0.0;
    float furrow = 0.5 + 0.5 * sin(v_world.x * 10.47);
    base *= 1.0 - worked * 0.16 * furrow;
    vec3 c = shade(v_world, N, base);
    o_color = vec4(shoulder(applyFog(c, v_world)), 1.0);
}
)";

const char* const kSkyVs = R"(
out vec2 v_ndc;
void main() {
    // One triangle covering the screen, at the far plane so the depth test skips covered pixels.
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    v_ndc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* const kSkyFs = R"(
in vec2 v_ndc;
uniform mat4 u_invViewProj;
layout(location = 0) out vec4 o_color;
void main() {
    vec4 far = u_invViewProj * vec4(v_ndc, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - u_cameraPos.xyz);
    vec3 c = skyColor(dir);
    if (u_sunDir.w > 0.5) {
        float s = max(dot(dir, -u_sunDir.xyz), 0.0);
        c += u_sunColor.rgb * (pow(s, 600.0) * 0.8 + pow(s, 12.0) * 0.08);
    }
    o_color = vec4(min(c, vec3(1.0)), 1.0);
}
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
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec4 a_params;  // sprite id, width px, height px, glyph scale
uniform vec2 u_screen;
out vec2 v_uv;
out vec4 v_color;
flat out vec4 v_params;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    v_params = a_params;
    gl_Position = vec4(a_pos / u_screen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Sprite shapes as signed distances: negative inside, in pixels for the edge's antialiasing.
const char* const kSpriteFs = R"(
in vec2 v_uv;
in vec4 v_color;
flat in vec4 v_params;
uniform sampler2D u_atlas;
uniform vec2 u_sdf;  // edge value, levels per pixel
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
    if (id == 10) {                                                   // GearKnob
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
    if (id == 14) {                                                   // Horn
        float flare = max(max(-q.x - 0.25, q.x - 0.8), abs(q.y) - (0.14 + (q.x + 0.25) * 0.55));
        float pipe = sdBox(q - vec2(-0.55, 0.0), vec2(0.32, 0.11));
        float mouth = length(q - vec2(-0.88, 0.0)) - 0.16;
        return min(min(flare, pipe), mouth);
    }
    if (id == 15) {                                                   // Check
        return min(sdSegment(q, vec2(-0.62, 0.02), vec2(-0.18, -0.46), 0.14),
                   sdSegment(q, vec2(-0.18, -0.46), vec2(0.68, 0.52), 0.14));
    }
    return -1.0;
}

void main() {
    int id = int(v_params.x + 0.5);
    vec2 size = v_params.yz;
    float alpha;
    if (id == 255) {
        float dist = (texture(u_atlas, v_uv).r * 255.0 - u_sdf.x) / u_sdf.y;  // atlas pixels, + inside
        alpha = clamp(dist * v_params.w + 0.5, 0.0, 1.0);
    } else if (id <= 1) {                                             // Rect (and None)
        alpha = 1.0;
    } else {
        vec2 p = (v_uv - 0.5) * size;  // pixels from the centre
        float d;
        if (id == 2) {                                                // RoundedRect
            float r = min(size.x, size.y) * 0.24;
            d = sdBox(p, size * 0.5 - r) - r;
        } else if (id == 9) {                                         // Pedal
            float r = min(size.x, size.y) * 0.18;
            d = sdBox(p, size * 0.5 - r) - r;
            float period = size.y / 6.0;
            float rib = abs(mod(p.y + period * 0.5, period) - period * 0.5) - period * 0.14;
            float inner = sdBox(p, size * vec2(0.34, 0.38));
            d = max(d, -max(rib, inner));
        } else {
            float unit = min(size.x, size.y) * 0.5;
            d = icon(id, p / unit) * unit;
        }
        alpha = clamp(0.5 - d, 0.0, 1.0);
    }
    o_color = vec4(v_color.rgb, v_color.a * alpha);
    if (o_color.a <= 0.0) discard;
}
)";

}  // namespace tv::gl
