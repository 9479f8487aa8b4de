// Shader sources (see shaders.h for the dialect).
#include "backends/shaders.h"

namespace gw::shaders {

const char* const kPrelude = R"(
precision highp float;
precision highp int;
precision highp sampler2DShadow;
)";

// The meshes' surface patterns (stripes, grain, checks, noise; 0 is plain), shared by both
// shadings. Each program is built for one pattern (GW_PATTERN, put in front of the source):
// the software rasteriser would run every branch of a pattern chosen while drawing.
#define GW_SURFACE_PATTERNS                                                                \
    "float hash(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }\n" \
    "float pattern(vec2 uv) {\n"                                                           \
    "#if GW_PATTERN == 1\n"                                                                \
    "    return 0.45 + 0.55 * step(0.45, fract(uv.y * 10.0));\n"                           \
    "#elif GW_PATTERN == 2\n"                                                              \
    "    return 0.85 + 0.15 * sin(uv.x * 25.0 + 3.0 * sin(uv.y * 17.0));\n"                \
    "#elif GW_PATTERN == 3\n"                                                              \
    "    return 0.25 + 0.75 * step(0.5, fract((uv.x + uv.y) * 3.0));\n"                    \
    "#elif GW_PATTERN == 4\n"                                                              \
    "    return 0.7 + 0.3 * mod(floor(uv.x * 4.0) + floor(uv.y * 4.0), 2.0);\n"            \
    "#elif GW_PATTERN == 5\n"                                                              \
    "    return 0.8 + 0.3 * hash(floor(uv * 24.0));\n"                                     \
    "#else\n"                                                                              \
    "    return 1.0;\n"                                                                    \
    "#endif\n"                                                                             \
    "}\n"

// Lighting shared by meshes and terrain: a sun with one shadow map, a second light without
// shadows (the storm's flash), ambient from the sky, and distance fog.
#define GW_LIGHTING                                                                             \
    "uniform vec3 uSunDir;\n"                                                                   \
    "uniform vec3 uSunColor;\n"                                                                 \
    "uniform vec3 uFillDir;\n"                                                                  \
    "uniform vec3 uFillColor;\n"                                                                \
    "uniform vec3 uAmbient;\n"                                                                  \
    "uniform vec3 uFogColor;\n"                                                                 \
    "uniform float uFogDensity;\n"                                                              \
    "uniform vec3 uEye;\n"                                                                      \
    "uniform sampler2DShadow uShadowMap;\n"                                                     \
    "uniform float uShadowOn;\n"                                                                \
    "float shadowAt(vec4 s, float slope) {\n"                                                   \
    "    if (uShadowOn < 0.5) return 1.0;\n"                                                    \
    "    vec3 p = s.xyz / s.w * 0.5 + 0.5;\n"                                                   \
    "    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;\n" \
    "    float bias = 0.0015 + 0.004 * slope;\n"                                                \
    "    return texture(uShadowMap, vec3(p.xy, p.z - bias));\n"                                 \
    "}\n"                                                                                       \
    "vec3 lit(vec3 albedo, vec3 n, vec4 shadowPos) {\n"                                         \
    "    float sunDot = max(dot(n, -uSunDir), 0.0);\n"                                          \
    "    float sh = sunDot > 0.0 ? shadowAt(shadowPos, 1.0 - sunDot) : 1.0;\n"                  \
    "    float fillDot = max(dot(n, -uFillDir), 0.0);\n"                                        \
    "    float sky = 0.6 + 0.4 * n.y;\n"                                                        \
    "    return albedo * (uAmbient * sky + uSunColor * sunDot * sh + uFillColor * fillDot);\n"  \
    "}\n"                                                                                       \
    "vec3 fogged(vec3 c, vec3 world) {\n"                                                       \
    "    float d = length(world - uEye) * uFogDensity;\n"                                       \
    "    return mix(c, uFogColor, 1.0 - exp(-d * d));\n"                                        \
    "}\n"

const char* const kMeshVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 13) in vec4 aColor;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProj;
uniform mat4 uShadowMatrix;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vShadow;
out vec4 vTint;
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vNormal = uNormalMatrix * aNormal;
    vUv = aUv;
    vTint = aColor;
    vShadow = uShadowMatrix * w;
    gl_Position = uViewProj * w;
}
)";

const char* const kMeshFragment = GW_LIGHTING GW_SURFACE_PATTERNS R"(
uniform vec4 uColor;
uniform vec2 uTexOffset;
uniform vec2 uTexScale;
uniform vec3 uEmission;
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vShadow;
in vec4 vTint;
layout(location = 0) out vec4 fragColor;
void main() {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 albedo = uColor.rgb * vTint.rgb * pattern(vUv * uTexScale + uTexOffset);
    vec3 c = lit(albedo, n, vShadow) + uEmission;
    fragColor = vec4(fogged(c, vWorld), uColor.a);
}
)";

// Only the position matters here, since the pass exists for its depth. uLightViewProj has to be
// the same transform that the lit passes receive as uShadowMatrix, also when an older map is used
// again; otherwise shadows slide away from their casters. With GL's default depth range the stored
// depth is z / w * 0.5 + 0.5, which is why shadowAt maps its position in the same way before
// comparing.
const char* const kShadowVertex = R"(
layout(location = 0) in vec3 aPos;
uniform mat4 uModel;
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * uModel * vec4(aPos, 1.0); }
)";

const char* const kShadowFragment = R"(
layout(location = 0) out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

// The sky as a dome of directions around the eye, coloured at its vertices by their height
// above the horizon and their nearness to the sun; at the far plane, so it shows only where
// nothing else was drawn.
#define GW_SKY_COLOUR          \
    "uniform vec3 uZenith;\n"  \
    "uniform vec3 uHorizon;\n" \
    "uniform vec3 uGround;\n"  \
    "uniform vec3 uSunDir;\n"  \
    "uniform vec3 uSunGlow;\n" \
    "uniform mat4 uViewRotProj;\n"

const char* const kSkyVertex = GW_SKY_COLOUR R"(
layout(location = 0) in vec3 aDir;
out vec3 vColor;
void main() {
    float up = aDir.y;
    vec3 c = up >= 0.0 ? mix(uHorizon, uZenith, pow(up, 0.6)) : mix(uHorizon, uGround, min(-up * 4.0, 1.0));
    float sun = max(dot(aDir, -uSunDir), 0.0);
    vColor = c + uSunGlow * (pow(sun, 12.0) * 0.25);
    gl_Position = (uViewRotProj * vec4(aDir, 1.0)).xyww;
}
)";

const char* const kSkyFragment = R"(
in vec3 vColor;
layout(location = 0) out vec4 fragColor;
void main() { fragColor = vec4(vColor, 1.0); }
)";

// The sun's disc: a small square of directions around it, added over the dome.
const char* const kSunVertex = GW_SKY_COLOUR R"(
layout(location = 0) in vec3 aDir;
out vec3 vDir;
void main() {
    vDir = aDir;
    gl_Position = (uViewRotProj * vec4(aDir, 1.0)).xyww;
}
)";

const char* const kSunFragment = R"(
uniform vec3 uSunDir;
uniform vec3 uSunGlow;
in vec3 vDir;
layout(location = 0) out vec4 fragColor;
void main() {
    float sun = max(dot(normalize(vDir), -uSunDir), 0.0);
    fragColor = vec4(uSunGlow * (pow(sun, 400.0) * 2.0), 1.0);
}
)";

// A map's straight-down view: the one colour of its one direction, over the whole screen.
const char* const kSkyFlatVertex = R"(
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* const kSkyFlatFragment = R"(
uniform vec3 uColor;
layout(location = 0) out vec4 fragColor;
void main() { fragColor = vec4(uColor, 1.0); }
)";

// Billboards, rain streaks and the widgets: coloured quads, round and soft, plain, or showing
// a texture (the minimap).
const char* const kSpriteVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

const char* const kSpriteFragment = R"(
uniform int uMode;
uniform sampler2D uTexture;
in vec2 vUv;
in vec4 vColor;
layout(location = 0) out vec4 fragColor;
void main() {
    if (uMode == 1) {
        vec2 p = vUv * 2.0 - 1.0;
        float a = 1.0 - dot(p, p);
        if (a <= 0.0) discard;
        fragColor = vec4(vColor.rgb, vColor.a * min(a * 2.0, 1.0));
    } else if (uMode == 2) {
        fragColor = vec4(texture(uTexture, vUv).rgb, 1.0) * vColor;
    } else if (uMode == 3) {
        fragColor = texture(uTexture, vUv) * vColor;
    } else {
        fragColor = vColor;
    }
}
)";

// A picture's quad alone: its texture times its colour.
const char* const kPictureFragment = R"(
uniform sampler2D uTexture;
in vec2 vUv;
in vec4 vColor;
layout(location = 0) out vec4 fragColor;
void main() { fragColor = texture(uTexture, vUv) * vColor; }
)";

// The simple shading of a lower quality tier (the browser while frames are slow): light and fog
// worked out at the vertices, the pixels add only the shadow and the surface's own grain.
#define GW_VERTEX_LIGHTING                                                                    \
    "uniform vec3 uSunDir;\n"                                                                 \
    "uniform vec3 uSunColor;\n"                                                               \
    "uniform vec3 uFillDir;\n"                                                                \
    "uniform vec3 uFillColor;\n"                                                              \
    "uniform vec3 uAmbient;\n"                                                                \
    "uniform float uFogDensity;\n"                                                            \
    "uniform vec3 uEye;\n"                                                                    \
    "uniform mat4 uShadowMatrix;\n"                                                           \
    "out vec4 vSun;\n"                                                                        \
    "out vec3 vShade;\n"                                                                      \
    "out float vFog;\n"                                                                       \
    "out vec3 vShadow;\n"                                                                     \
    "void lightVertex(vec3 world, vec3 n) {\n"                                                \
    "    float sunDot = max(dot(n, -uSunDir), 0.0);\n"                                        \
    "    vSun = vec4(uSunColor * sunDot, sunDot);\n"                                          \
    "    vShade = uAmbient * (0.6 + 0.4 * n.y) + uFillColor * max(dot(n, -uFillDir), 0.0);\n" \
    "    float d = length(world - uEye) * uFogDensity;\n"                                     \
    "    vFog = 1.0 - exp(-d * d);\n"                                                         \
    "    vec4 s = uShadowMatrix * vec4(world, 1.0);\n"                                        \
    "    vShadow = s.xyz / s.w * 0.5 + 0.5;\n"                                                \
    "}\n"

// Wet ground (uWet 0 dry to 1 soaked) mirrors the sky where it is seen at a grazing angle and
// glints towards the sun; worked out at the vertices, added to the lit paint (fog included).
#define GW_WET_SHEEN                                                                         \
    "uniform float uWet;\n"                                                                  \
    "out vec3 vSheen;\n"                                                                     \
    "void wetSheen(vec3 world, vec3 n) {\n"                                                  \
    "    vec3 toEye = normalize(uEye - world);\n"                                            \
    "    float grazing = pow(1.0 - max(dot(n, toEye), 0.0), 4.0);\n"                         \
    "    float glint = pow(max(dot(reflect(uSunDir, n), toEye), 0.0), 12.0);\n"              \
    "    vec3 sky = uAmbient * 1.5 + uFillColor * 0.5;\n"                                    \
    "    vSheen = uWet * (0.7 * grazing * sky + 0.35 * glint * uSunColor) * (1.0 - vFog);\n" \
    "}\n"

#define GW_PIXEL_LIGHTING                                                                      \
    "uniform sampler2DShadow uShadowMap;\n"                                                    \
    "uniform float uShadowOn;\n"                                                               \
    "uniform vec3 uFogColor;\n"                                                                \
    "in vec4 vSun;\n"                                                                          \
    "in vec3 vShade;\n"                                                                        \
    "in float vFog;\n"                                                                         \
    "in vec3 vShadow;\n"                                                                       \
    "float sunShadow() {\n"                                                                    \
    "    vec3 p = vShadow;\n"                                                                  \
    "    if (uShadowOn > 0.5 && vSun.a > 0.0 && p.x > 0.0 && p.x < 1.0 && p.y > 0.0 &&\n"      \
    "        p.y < 1.0 && p.z < 1.0)\n"                                                        \
    "        return texture(uShadowMap, vec3(p.xy, p.z - 0.0015 - 0.004 * (1.0 - vSun.a)));\n" \
    "    return 1.0;\n"                                                                        \
    "}\n"                                                                                      \
    "vec3 litSimple(vec3 albedo) {\n"                                                          \
    "    return mix(albedo * (vShade + vSun.rgb * sunShadow()), uFogColor, vFog);\n"           \
    "}\n"

// Meshes drawn as instances of their shape: each instance brings its model and normal matrices,
// colour, pattern placement (offset, scale) and glow (the pattern is the program's).
const char* const kSimpleMeshVertex = GW_VERTEX_LIGHTING R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in vec3 iNormal0;
layout(location = 8) in vec3 iNormal1;
layout(location = 9) in vec3 iNormal2;
layout(location = 10) in vec4 iColor;
layout(location = 11) in vec4 iTex;
layout(location = 12) in vec4 iGlow;
uniform mat4 uViewProj;
uniform int uTwoSided;
out vec2 vUv;
flat out vec4 vColor;
flat out vec3 vEmission;
void main() {
    vec4 w = mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPos, 1.0);
    vec3 n = normalize(mat3(iNormal0, iNormal1, iNormal2) * aNormal);
    // A face seen from both sides is lit on the side the eye sees.
    if (uTwoSided != 0 && dot(n, uEye - w.xyz) < 0.0) n = -n;
    lightVertex(w.xyz, n);
    vUv = aUv * iTex.zw + iTex.xy;
    vColor = iColor;
    vEmission = iGlow.rgb;
    gl_Position = uViewProj * w;
}
)";

const char* const kSimpleMeshFragment = GW_PIXEL_LIGHTING GW_SURFACE_PATTERNS R"(
in vec2 vUv;
flat in vec4 vColor;
flat in vec3 vEmission;
layout(location = 0) out vec4 fragColor;
void main() {
    vec3 albedo = vColor.rgb * pattern(vUv);
    fragColor = vec4(litSimple(albedo) + vEmission * (1.0 - vFog), vColor.a);
}
)";

// A faceted mesh (each triangle's corners share one normal) with the full shading: the light of
// its vertices is the light of its every pixel, so it is worked out there; the pixels add the
// pattern, the shadow and the fog (which is not linear across a big triangle).
const char* const kFacetedMeshVertex = GW_VERTEX_LIGHTING R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 13) in vec4 aColor;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProj;
uniform vec4 uColor;
uniform vec2 uTexOffset;
uniform vec2 uTexScale;
uniform int uTwoSided;
out vec2 vUv;
out vec3 vAlbedo;
out vec3 vWorld;
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
    vec3 n = normalize(uNormalMatrix * aNormal);
    if (uTwoSided != 0 && dot(n, uEye - w.xyz) < 0.0) n = -n;
    lightVertex(w.xyz, n);
    vWorld = w.xyz;
    vUv = aUv * uTexScale + uTexOffset;
    vAlbedo = uColor.rgb * aColor.rgb;
    gl_Position = uViewProj * w;
}
)";

const char* const kFacetedMeshFragment = GW_PIXEL_LIGHTING GW_SURFACE_PATTERNS R"(
uniform vec4 uColor;
uniform vec3 uEmission;
uniform vec3 uEye;
uniform float uFogDensity;
in vec2 vUv;
in vec3 vAlbedo;
in vec3 vWorld;
layout(location = 0) out vec4 fragColor;
void main() {
    vec3 albedo = vAlbedo * pattern(vUv);
    vec3 c = albedo * (vShade + vSun.rgb * sunShadow()) + uEmission;
    float d = length(vWorld - uEye) * uFogDensity;
    fragColor = vec4(mix(c, uFogColor, 1.0 - exp(-d * d)), uColor.a);
}
)";

// The shadow casters as instances (the model matrix as above).
const char* const kSimpleShadowVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPos, 1.0); }
)";

// The terrain, lit at its vertices (its tiles are as fine as the ground's shape needs, and a
// smooth ground's light changes little between them). Near ground: the baked paint, the fine
// grain as strong as the paint says (fading out towards uGrainReach, beyond which the far
// ground goes without it) and the sun's shadow.
const char* const kTerrainVertex = GW_VERTEX_LIGHTING GW_WET_SHEEN R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
uniform vec3 uCorner;
uniform mat4 uViewProj;
uniform vec3 uSize;
uniform float uGrainReach;
out vec2 vPaintUv;
out vec2 vGrainUv;
out float vGrainFade;
void main() {
    vec3 w = aPos + uCorner;
    lightVertex(w, normalize(aNormal));
    wetSheen(w, normalize(aNormal));
    vPaintUv = aPos.xz / uSize.xz;
    vGrainUv = aPos.xz * 0.21;
    vGrainFade = clamp((uGrainReach - length(w - uEye)) / (0.3 * uGrainReach), 0.0, 1.0);
    gl_Position = uViewProj * vec4(w, 1.0);
}
)";

const char* const kTerrainFragment = GW_PIXEL_LIGHTING R"(
uniform sampler2D uPaint;
uniform sampler2D uDetail;
in vec3 vSheen;
in vec2 vPaintUv;
in vec2 vGrainUv;
in float vGrainFade;
layout(location = 0) out vec4 fragColor;
void main() {
    vec4 paint = texture(uPaint, vPaintUv);
    float grain = texture(uDetail, vGrainUv).r;
    vec3 albedo = paint.rgb * (1.0 + paint.a * vGrainFade * (grain - 0.5));
    fragColor = vec4(litSimple(albedo) + vSheen, 1.0);
}
)";

// Far ground (and the maps' views): the paint alone, without grain or shadow. Its vertex stage
// is the simple terrain's.
const char* const kTerrainFarFragment = R"(
uniform sampler2D uPaint;
uniform vec3 uFogColor;
in vec4 vSun;
in vec3 vShade;
in float vFog;
in vec2 vPaintUv;
in vec3 vSheen;
layout(location = 0) out vec4 fragColor;
void main() {
    vec3 paint = texture(uPaint, vPaintUv).rgb;
    fragColor = vec4(mix(paint * (vShade + vSun.rgb), uFogColor, vFog) + vSheen, 1.0);
}
)";

// The terrain's paint without the fine grain.
const char* const kSimpleTerrainVertex = GW_VERTEX_LIGHTING GW_WET_SHEEN R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
uniform vec3 uCorner;
uniform mat4 uViewProj;
uniform vec3 uSize;
out vec2 vPaintUv;
void main() {
    vec3 w = aPos + uCorner;
    lightVertex(w, normalize(aNormal));
    wetSheen(w, normalize(aNormal));
    vPaintUv = aPos.xz / uSize.xz;
    gl_Position = uViewProj * vec4(w, 1.0);
}
)";

const char* const kSimpleTerrainFragment = GW_PIXEL_LIGHTING R"(
uniform sampler2D uPaint;
in vec2 vPaintUv;
in vec3 vSheen;
layout(location = 0) out vec4 fragColor;
void main() {
    fragColor = vec4(litSimple(texture(uPaint, vPaintUv).rgb) + vSheen, 1.0);
}
)";

// The widget pass of the simpler tier in few draws: each vertex says how its quad is drawn
// (kind = mode * 8 + texture slot; the modes as the sprite shader's uMode) and which of eight
// textures it shows.
const char* const kUiBatchVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aKind;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
flat out int vKind;
void main() {
    vUv = aUv;
    vColor = aColor;
    vKind = int(aKind + 0.5);
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// A kind of 19 is mode 2 with slot 3: the shift by 3 gives the mode, the low three bits the slot.
// A slot must stay within 0 to 7, since 8 would carry into the mode and turn mode 2 into mode 3
// with slot 0. GLSL ES 3.0 allows only constant indices into sampler arrays, hence eight separate
// samplers and a chain of tests. Modes 0 and 1 read no texture, so their slot does not matter.
// Unlike the sprite shader, modes above 3 are drawn as mode 3 here, not as plain colour.
const char* const kUiBatchFragment = R"(
uniform sampler2D uTex0;
uniform sampler2D uTex1;
uniform sampler2D uTex2;
uniform sampler2D uTex3;
uniform sampler2D uTex4;
uniform sampler2D uTex5;
uniform sampler2D uTex6;
uniform sampler2D uTex7;
in vec2 vUv;
in vec4 vColor;
flat in int vKind;
layout(location = 0) out vec4 fragColor;
// The branches follow a flat input only, so the four pixels of a quad (one primitive's) take the
// same one and the lookups' implicit gradients hold.
vec4 fetch(int slot) {
    if (slot == 0) return texture(uTex0, vUv);
    if (slot == 1) return texture(uTex1, vUv);
    if (slot == 2) return texture(uTex2, vUv);
    if (slot == 3) return texture(uTex3, vUv);
    if (slot == 4) return texture(uTex4, vUv);
    if (slot == 5) return texture(uTex5, vUv);
    if (slot == 6) return texture(uTex6, vUv);
    return texture(uTex7, vUv);
}
void main() {
    int mode = vKind >> 3;
    if (mode == 0) {
        fragColor = vColor;
    } else if (mode == 1) {
        vec2 p = vUv * 2.0 - 1.0;
        float a = 1.0 - dot(p, p);
        if (a <= 0.0) discard;
        fragColor = vec4(vColor.rgb, vColor.a * min(a * 2.0, 1.0));
    } else {
        vec4 t = fetch(vKind & 7);
        fragColor = mode == 2 ? vec4(t.rgb, 1.0) * vColor : t * vColor;
    }
}
)";

}  // namespace gw::shaders
