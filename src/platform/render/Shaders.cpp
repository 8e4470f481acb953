// The GLSL ES 3.00 sources of every program the renderer builds: the lit
// meshes (three variants of one source), the sky, the flat lines and
// particles, the 2D layers and the fragment count.
#include "platform/render/Shaders.h"

namespace lap::glsl {

// Meshes are drawn instanced: each instance brings its world matrix, normal
// matrix and material, so many objects of one mesh and texture cost one draw.
// One source makes three programs: matt (the diffuse light worked out per
// vertex), shiny (adds highlights per pixel: car paint) and unlit. The fragment
// stage is where a phone spends its time, so it does as little as it can.
//
// Fragment stages that only shade a surface work at FRAG_PRECISION, which the
// renderer defines per driver: mediump on a GPU (half floats are what a
// phone's GPU runs fastest), highp on a software rasteriser, which lowers
// mediump to half floats and converts every operation to and from single
// precision one lane at a time (Mesa's llvmpipe: the same sky cost 35 core-ms
// a frame at mediump and 16 at highp at 2340x1080). The sky is highp on every
// driver: the sun's disc is a 512th power, which half floats break into streaks.
const char* const kLitVs = R"(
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
layout(location = 11) in vec4 iParams;  // tiling u, tiling v, shine, unlit
uniform mat4 uViewProj;
uniform vec3 uCamPos;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
// From the surface to the camera, worked out here at full precision: world
// positions run to kilometres, far beyond what the fragment stage's mediump holds.
out highp vec3 vToCam;
out vec2 vUv;
out vec3 vLight;  // the material's colour under the sun and the sky's light
flat out float vAlpha;
#ifdef SHINY
out vec3 vNormal;
flat out float vShine;
#endif
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 w = model * vec4(aPos, 1.0);
    vToCam = uCamPos - w.xyz;
    vUv = aUv * iParams.xy;
    vAlpha = iColor.a;
#ifdef UNLIT
    vLight = iColor.rgb;
#else
    vec3 n = normalize(mat3(iNormal0, iNormal1, iNormal2) * aNormal);
    float nd = max(dot(n, -uLightDir), 0.0);
    vec3 hemi = mix(uAmbient * 0.55, uAmbient, n.y * 0.5 + 0.5);
    vLight = iColor.rgb * (hemi + uLightColor * nd);
#endif
#ifdef SHINY
    vNormal = n;
    vShine = iParams.z;
#endif
    gl_Position = uViewProj * w;
}
)";

const char* const kLitFs = R"(
precision FRAG_PRECISION float;
in highp vec3 vToCam;
in vec2 vUv;
in vec3 vLight;
flat in float vAlpha;
#ifdef SHINY
in vec3 vNormal;
flat in float vShine;
uniform highp vec3 uLightDir;  // shared with the vertex stage: the same precision
uniform highp vec3 uLightColor;
uniform vec3 uSky;
#endif
uniform sampler2D uTex;
uniform vec3 uFogColor;
uniform vec2 uFog;  // fog = distance * x + y, clamped to 0..1
out vec4 fragColor;
void main() {
    vec4 tex = texture(uTex, vUv);
    vec3 c = tex.rgb * vLight;
    // Squaring a distance of a few hundred metres overflows mediump: keep it highp.
    highp float dist = length(vToCam);
#ifdef SHINY
    vec3 n = normalize(vNormal);
    vec3 v = vec3(vToCam / max(dist, 1e-4));
    // Powers by squaring: pow() is a slow library call on software GL.
    vec3 h = normalize(v - uLightDir);
    float s = max(dot(n, h), 0.0);
    s *= s; s *= s; s *= s; s *= s; s *= s;  // ^32
    float r = 1.0 - max(dot(n, v), 0.0);
    r *= r; r *= r;                          // ^4
    c += uLightColor * (s * vShine * 1.5) + uSky * (r * vShine * 0.45);
#endif
    float fog = clamp(float(dist) * uFog.x + uFog.y, 0.0, 1.0);
    fragColor = vec4(mix(c, uFogColor, fog), tex.a * vAlpha);
}
)";

// The sky covers only the part of the picture that can show above the ground:
// the renderer clips the screen to it and hands the polygon's corners over.
const char* const kSkyVs = R"(
uniform vec2 uCorners[9];  // up to three triangles, clip space
// The world direction of the view ray through clip-space point p is
// uRay0 + uRayX * p.x + uRayY * p.y: linear across the screen, so it
// interpolates exactly, and about unit length, so mediump cannot overflow.
uniform vec3 uRay0;
uniform vec3 uRayX;
uniform vec3 uRayY;
out vec3 vDir;
void main() {
    vec2 p = uCorners[gl_VertexID];
    vDir = uRay0 + uRayX * p.x + uRayY * p.y;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* const kSkyFs = R"(
precision highp float;
in vec3 vDir;
uniform vec3 uSky;
uniform vec3 uFogColor;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
out vec4 fragColor;
void main() {
    vec3 d = normalize(vDir);
    float up = d.y;
    float t = smoothstep(0.0, 0.6, up);
    vec3 c = mix(uFogColor, uSky, t * (2.0 - t));
    // The sun: a bright disc and a wide glow, powers by squaring (no pow()).
    float s = max(dot(d, -uLightDir), 0.0);
    float s2 = s * s, s4 = s2 * s2, s8 = s4 * s4, s16 = s8 * s8;
    float glow = s8 * s4;
    float disc = s16 * s16; disc *= disc; disc *= disc; disc *= disc; disc *= disc;  // ^512
    c += uLightColor * (disc * 1.2 + glow * 0.12);
    fragColor = vec4(c, 1.0);
}
)";

const char* const kFlatVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aUv;
uniform mat4 uViewProj;
out vec4 vColor;
out vec2 vUv;
void main() {
    vColor = aColor;
    vUv = aUv;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

const char* const kFlatFs = R"(
precision FRAG_PRECISION float;
in vec4 vColor;
in vec2 vUv;
uniform sampler2D uTex;
out vec4 fragColor;
void main() { fragColor = texture(uTex, vUv) * vColor; }
)";

const char* const kUiVs = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

const char* const kUiFs = R"(
precision FRAG_PRECISION float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() { fragColor = texture(uTex, vUv) * vColor; }
)";

// Fragment counting: one full-screen triangle per bit of the stencil count,
// each adding its bit's value to red where that bit is set.
const char* const kCountVs = R"(
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

const char* const kCountFs = R"(
precision highp float;
uniform float uValue;
out vec4 fragColor;
void main() { fragColor = vec4(uValue, 0.0, 0.0, 1.0); }
)";

}  // namespace lap::glsl
