// Drawing with OpenGL ES 3.0. The game's frame is left-handed (+Z forward,
// +X right, Y up); the view matrix mirrors Z into GL's right-handed clip
// space, which is also why front faces wind clockwise on screen.
#include "platform/render/Renderer.h"
#include "platform/render/MeshLibrary.h"

#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Paths.h"
#include "platform/render/Camera.h"
#include "platform/render/ComponentIndex.h"
#include "platform/render/Gl.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/StbImage.h"

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace lap {

namespace {

// Meshes are drawn instanced: each instance brings its world matrix, normal
// matrix and material, so many objects of one mesh and texture cost one draw.
// One source makes three programs: matt (the diffuse light worked out per
// vertex), shiny (adds highlights per pixel: car paint) and unlit. The fragment
// stage is where a phone spends its time, so it does as little as it can.
const char* kLitVs = R"(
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

const char* kLitFs = R"(
precision mediump float;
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
const char* kSkyVs = R"(#version 300 es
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

const char* kSkyFs = R"(#version 300 es
precision mediump float;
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

const char* kFlatVs = R"(#version 300 es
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

const char* kFlatFs = R"(#version 300 es
precision mediump float;
in vec4 vColor;
in vec2 vUv;
uniform sampler2D uTex;
out vec4 fragColor;
void main() { fragColor = texture(uTex, vUv) * vColor; }
)";

const char* kUiVs = R"(#version 300 es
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

const char* kUiFs = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() { fragColor = texture(uTex, vUv) * vColor; }
)";

// Fragment counting: one full-screen triangle per bit of the stencil count,
// each adding its bit's value to red where that bit is set.
const char* kCountVs = R"(#version 300 es
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

const char* kCountFs = R"(#version 300 es
precision mediump float;
uniform float uValue;
out vec4 fragColor;
void main() { fragColor = vec4(uValue, 0.0, 0.0, 1.0); }
)";

// `header` goes before `src` (the version line and defines of a variant).
unsigned compile(GLenum type, const char* header, const char* src) {
    unsigned s = glCreateShader(type);
    const char* parts[] = {header, src};
    glShaderSource(s, 2, parts, nullptr);
    glCompileShader(s);
    return s;
}

// The compile log of a shader that failed, else empty.
std::string compileError(unsigned shader) {
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok) return {};
    char log[1024] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    return std::string("a shader does not compile: ") + log;
}

// The view matrix: the inverse of the camera's world pose, with Z mirrored.
Mat4 viewMatrix(const Vec3& pos, const Quat& rot) {
    Mat4 world = glm::translate(Mat4(1), pos) * glm::mat4_cast(rot);
    return glm::scale(Mat4(1), Vec3(1, 1, -1)) * glm::inverse(world);
}

struct Frustum {
    Vec4 planes[6];
    explicit Frustum(const Mat4& m) {
        Mat4 t = glm::transpose(m);
        planes[0] = t[3] + t[0];
        planes[1] = t[3] - t[0];
        planes[2] = t[3] + t[1];
        planes[3] = t[3] - t[1];
        planes[4] = t[3] + t[2];
        planes[5] = t[3] - t[2];
        for (auto& p : planes) p /= glm::length(Vec3(p));
    }
    bool sees(const Vec3& c, float r) const {
        for (auto& p : planes)
            if (glm::dot(Vec3(p), c) + p.w < -r) return false;
        return true;
    }
};

// Streams `bytes` into a buffer that keeps its storage from frame to frame:
// re-allocating it every frame costs the driver far more than overwriting it.
void streamBuffer(unsigned buffer, size_t& capacity, const void* data, size_t bytes) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    if (bytes > capacity) {
        capacity = std::max(bytes, capacity * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_DYNAMIC_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
}

float maxScale(const Mat4& m) {
    return std::sqrt(std::max(
        {glm::dot(Vec3(m[0]), Vec3(m[0])), glm::dot(Vec3(m[1]), Vec3(m[1])), glm::dot(Vec3(m[2]), Vec3(m[2]))}));
}

Vec3 rgb(const Color& c) { return {c.r, c.g, c.b}; }

// How far a transform spreads a mesh over its two widest axes (square metres
// per unit of the mesh): a long narrow road tile against a wide field.
float spreadOf(const Mat4& m) {
    float a = glm::length(Vec3(m[0])), b = glm::length(Vec3(m[1])), c = glm::length(Vec3(m[2]));
    return a * b * c / std::max(std::min({a, b, c}), 1e-6f);
}

}  // namespace

Renderer::Renderer() = default;
Renderer::~Renderer() { shutdown(); }

void Renderer::removeLayer(RenderLayer* layer) {
    layers_.erase(std::remove(layers_.begin(), layers_.end(), layer), layers_.end());
}

void Renderer::logOnce(const std::string& line) {
    if (std::find(logged_.begin(), logged_.end(), line) != logged_.end()) return;
    logged_.push_back(line);
    if (engine_)
        engine_->log(line);
    else
        std::fprintf(stderr, "lapline: %s\n", line.c_str());
}

// Compiling and linking are only started here: a driver that builds programs
// on threads of its own works on all of them at once until finish() asks.
void Renderer::startProgram(Program& p, const char* vs, const char* fs, const char* defines) {
    std::string header;
    if (defines) header = std::string("#version 300 es\n") + defines;
    p.vs = compile(GL_VERTEX_SHADER, header.c_str(), vs);
    p.fs = compile(GL_FRAGMENT_SHADER, header.c_str(), fs);
    p.id = glCreateProgram();
    glAttachShader(p.id, p.vs);
    glAttachShader(p.id, p.fs);
    glLinkProgram(p.id);
}

bool Renderer::finishProgram(Program& p, std::string& error) {
    std::string why = compileError(p.vs);
    if (why.empty()) why = compileError(p.fs);
    glDeleteShader(p.vs);
    glDeleteShader(p.fs);
    p.vs = p.fs = 0;
    GLint ok = 0;
    glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
    if (why.empty() && !ok) {
        char log[1024] = {};
        glGetProgramInfoLog(p.id, sizeof log, nullptr, log);
        why = std::string("a shader program does not link: ") + log;
    }
    if (!why.empty()) {
        error = why;
        return false;
    }
    GLint count = 0;
    glGetProgramiv(p.id, GL_ACTIVE_UNIFORMS, &count);
    for (GLint i = 0; i < count; ++i) {
        char name[128];
        GLint size;
        GLenum type;
        glGetActiveUniform(p.id, static_cast<GLuint>(i), sizeof name, nullptr, &size, &type, name);
        p.at[name] = glGetUniformLocation(p.id, name);
    }
    return true;
}

bool Renderer::init(std::string& error) {
    shutdown();
    startProgram(lit_[Matt], kLitVs, kLitFs, "");
    startProgram(lit_[Shiny], kLitVs, kLitFs, "#define SHINY 1\n");
    startProgram(lit_[Unlit], kLitVs, kLitFs, "#define UNLIT 1\n");
    startProgram(sky_, kSkyVs, kSkyFs);
    startProgram(flat_, kFlatVs, kFlatFs);
    startProgram(ui_, kUiVs, kUiFs);
    bool ok = true;
    for (Program* p : {&lit_[Matt], &lit_[Shiny], &lit_[Unlit], &sky_, &flat_, &ui_})
        ok = ok && finishProgram(*p, error);
    if (!ok) {
        for (Program* p : {&lit_[Matt], &lit_[Shiny], &lit_[Unlit], &sky_, &flat_, &ui_}) {
            if (p->vs) glDeleteShader(p->vs);
            if (p->fs) glDeleteShader(p->fs);
            glDeleteProgram(p->id);
            *p = Program{};
        }
        return false;
    }
    glGenVertexArrays(1, &skyVao_);
    glGenBuffers(1, &instanceVbo_);
    glGenVertexArrays(1, &dynVao_);
    glGenBuffers(1, &dynVbo_);
    glBindVertexArray(dynVao_);
    glBindBuffer(GL_ARRAY_BUFFER, dynVbo_);
    const GLsizei stride = 9 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(7 * sizeof(float)));
    glGenVertexArrays(1, &uiVao_);
    glGenBuffers(1, &uiVbo_);
    glBindVertexArray(uiVao_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(2 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(4 * sizeof(float)));
    glBindVertexArray(0);
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &screenFbo_);
    ready_ = true;
    return true;
}

void Renderer::shutdown() {
    if (!ready_) return;
    for (auto& [name, m] : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    meshes_.clear();
    for (auto& [name, t] : textures_) glDeleteTextures(1, &t.id);
    textures_.clear();
    if (targetFbo_) glDeleteFramebuffers(1, &targetFbo_);
    if (targetColor_) glDeleteTextures(1, &targetColor_);
    if (targetDepth_) glDeleteRenderbuffers(1, &targetDepth_);
    targetFbo_ = targetColor_ = targetDepth_ = 0;
    targetW_ = targetH_ = 0;
    for (Program* p : {&lit_[Matt], &lit_[Shiny], &lit_[Unlit], &sky_, &flat_, &ui_, &count_}) {
        glDeleteProgram(p->id);
        *p = Program{};
    }
    glDeleteVertexArrays(1, &skyVao_);
    glDeleteBuffers(1, &instanceVbo_);
    instanceCapacity_ = uiCapacity_ = dynCapacity_ = 0;
    glDeleteVertexArrays(1, &dynVao_);
    glDeleteBuffers(1, &dynVbo_);
    glDeleteVertexArrays(1, &uiVao_);
    glDeleteBuffers(1, &uiVbo_);
    ready_ = false;
}

void Renderer::setViewport(int width, int height) {
    width_ = std::max(1, width);
    height_ = std::max(1, height);
}

void Renderer::setRenderScale(float scale) {
    scale_ = std::isfinite(scale) ? std::clamp(scale, kMinScale, 1.0f) : 1.0f;
}

// Makes the offscreen target `width` x `height` pixels and binds it; false
// when the driver refuses it (the 3D view is then drawn straight on the picture).
bool Renderer::bindTarget(int width, int height) {
    if (!targetFbo_ || width != targetW_ || height != targetH_) {
        if (!targetFbo_) {
            glGenFramebuffers(1, &targetFbo_);
            glGenTextures(1, &targetColor_);
            glGenRenderbuffers(1, &targetDepth_);
        }
        glBindTexture(GL_TEXTURE_2D, targetColor_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindRenderbuffer(GL_RENDERBUFFER, targetDepth_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
        glBindFramebuffer(GL_FRAMEBUFFER, targetFbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, targetColor_, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, targetDepth_);
        targetW_ = width;
        targetH_ = height;
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            logOnce("the offscreen 3D target cannot be made; drawing at full resolution");
            glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(screenFbo_));
            glDeleteFramebuffers(1, &targetFbo_);
            targetFbo_ = 0;
            return false;
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, targetFbo_);
    return true;
}

// Turns the stencil counts of the bound target into stats_.fragments: each of
// the eight bits adds its value into red where it is set, and red is read back.
void Renderer::countFragments(int width, int height) {
    std::string error;
    if (!count_.id) {
        startProgram(count_, kCountVs, kCountFs);
        if (!finishProgram(count_, error)) {
            glDeleteProgram(count_.id);
            count_ = Program{};
        }
    }
    if (!count_.id) {
        logOnce("fragments cannot be counted: " + error);
        return;
    }
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glUseProgram(count_.id);
    glBindVertexArray(skyVao_);
    for (int bit = 0; bit < 8; ++bit) {
        glStencilFunc(GL_EQUAL, 1 << bit, static_cast<GLuint>(1 << bit));
        glUniform1f(count_["uValue"], static_cast<float>(1 << bit) / 255.0f);
        glDrawArrays(GL_TRIANGLES, 0, 3);
    }
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glDisable(GL_STENCIL_TEST);
    std::vector<uint8_t> px(static_cast<size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    long long sum = 0, over = 0;
    for (size_t i = 0; i < px.size(); i += 4) {
        sum += px[i];
        over += px[i] > 1;
    }
    stats_.fragments = sum;
    stats_.pixelsOverdrawn = over;
}

// --- resources -------------------------------------------------------------------

const Renderer::GpuMesh* Renderer::mesh(const std::string& name) {
    auto it = meshes_.find(name);
    if (it != meshes_.end()) return it->second.vao ? &it->second : nullptr;
    MeshData data;
    GpuMesh& g = meshes_[name];
    if (isBuiltinMesh(name)) {
        data = makeBuiltinMesh(name);
    } else if (const MeshData* built = meshes::find(name)) {
        data = *built;
    } else {
        std::string error;
        if (!isSafeContentName(name) ||
            !loadObjMesh(Paths::content / "meshes" / (name + (name.ends_with(".obj") ? "" : ".obj")), data, error)) {
            logOnce("mesh \"" + name + "\" cannot be drawn: " + (error.empty() ? "it is not a content name" : error));
            return nullptr;
        }
    }
    upload(g, data);
    if (hasLowDetailMesh(name)) {
        GpuMesh& low = meshes_[name + "@low"];
        upload(low, makeLowDetailMesh(name));
        g.low = &low;
    }
    return &g;
}

void Renderer::upload(GpuMesh& g, const MeshData& data) {
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(Vertex)), data.vertices.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, uv)));
    for (unsigned a = 3; a <= 11; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
    g.count = static_cast<int>(data.indices.size());
    data.bounds(g.centre, g.radius);
}

TextureHandle Renderer::createTexture(int width, int height, const uint8_t* rgba, int pitch, bool topDown) {
    TextureHandle t;
    glGenTextures(1, &t.id);
    t.topDown = topDown;
    updateTexture(t, width, height, rgba, pitch);
    return t;
}

void Renderer::updateTexture(TextureHandle& t, int width, int height, const uint8_t* rgba, int pitch) {
    if (!t.id) glGenTextures(1, &t.id);
    t.width = width;
    t.height = height;
    t.alpha = false;
    for (int y = 0; y < height && !t.alpha; ++y)
        for (int x = 0; x < width; ++x)
            if (rgba[static_cast<size_t>(y) * pitch + x * 4 + 3] != 255) {
                t.alpha = true;
                break;
            }
    glBindTexture(GL_TEXTURE_2D, t.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, pitch / 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    bool pot = (width & (width - 1)) == 0 && (height & (height - 1)) == 0;
    if (!t.topDown && pot) {
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    } else {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

void Renderer::destroyTexture(TextureHandle& t) {
    if (t.id && ready_) glDeleteTextures(1, &t.id);
    t = TextureHandle{};
}

const TextureHandle& Renderer::texture(const std::string& name) {
    auto it = textures_.find(name);
    if (it != textures_.end()) return it->second;
    Pixels px;
    bool ok = makeGeneratedTexture(name, px);
    if (!ok && isSafeContentName(name)) {
        std::string error;
        ok = loadPng(Paths::content / "textures" / (name + ".png"), px, error);
        if (!ok) logOnce("texture \"" + name + "\" cannot be read (" + error + "); drawing it white");
    } else if (!ok) {
        logOnce("texture \"" + name + "\" is not a content name; drawing it white");
    }
    if (!ok) makeGeneratedTexture("white", px);
    TextureHandle t = createTexture(px.width, px.height, px.rgba.data(), px.width * 4, false);
    return textures_[name] = t;
}

// --- the frame --------------------------------------------------------------------

const Camera* Renderer::findCamera(const Engine& engine) {
    const Camera* first = nullptr;
    for (const Camera* c : ComponentIndex<Camera>::of(engine)) {
        if (!c->enabled || !c->objectActive()) continue;
        if (c->gameObject().compareTag("MainCamera")) return c;
        if (!first) first = c;
    }
    return first;
}

ViewSetup Renderer::viewFor(const Engine& engine) {
    ViewSetup v;
    camera_ = findCamera(engine);
    Camera defaults;
    const Camera& c = camera_ ? *camera_ : defaults;
    Vec3 pos(0, 2, -8);
    Quat rot(1, 0, 0, 0);
    if (camera_) {
        pos = camera_->transform().renderPosition();
        rot = camera_->transform().renderRotation();
    } else if (GameObject* tagged = engine.findWithTag("MainCamera")) {
        // A scene may tag a camera object without giving it a Camera: use the defaults there.
        pos = tagged->transform().position();
        rot = tagged->transform().rotation();
    }
    float aspect = static_cast<float>(width_) / static_cast<float>(height_);
    float nearClip = std::max(0.01f, c.nearClip), farClip = std::max(nearClip * 2, c.farClip);
    v.projection = glm::perspective(glm::radians(std::clamp(c.fieldOfView, 1.0f, 170.0f)), aspect, nearClip, farClip);
    v.view = viewMatrix(pos, rot);
    v.position = pos;
    v.sky = c.skyColor;
    v.fog = c.fogColor;
    v.fogStart = c.fogStart;
    v.fogEnd = c.fogEnd;
    return v;
}

namespace {
struct Sun {
    Vec3 dir;
    Vec3 color;
    Vec3 ambient;
};
Sun sunFor(const Engine& engine) {
    for (const Light* l : ComponentIndex<Light>::of(engine))
        if (l->enabled && l->objectActive())
            return {glm::normalize(l->transform().forward()), rgb(l->color) * l->intensity, rgb(l->ambient)};
    Light d;
    return {glm::normalize(Vec3(-0.45f, -0.75f, 0.5f)), rgb(d.color), rgb(d.ambient)};
}
}  // namespace

void Renderer::renderFrame(Engine& engine) {
    engine_ = &engine;
    stats_ = RenderStats{};
    for (RenderLayer* l : layers_) l->prepare(*this, engine);
    // The 3D view: straight onto the picture at scale 1, else into the
    // offscreen target (counting needs its stencil too).
    int w3 = width_, h3 = height_;
    bool target = scale_ < 0.999f || forceOffscreen_ || countFragments_;
    if (scale_ < 0.999f) {
        w3 = std::max(1, static_cast<int>(std::lround(static_cast<float>(width_) * scale_)));
        h3 = std::max(1, static_cast<int>(std::lround(static_cast<float>(height_) * scale_)));
    }
    if (target && !bindTarget(w3, h3)) {
        target = false;
        w3 = width_;
        h3 = height_;
    }
    stats_.viewWidth = w3;
    stats_.viewHeight = h3;
    glViewport(0, 0, w3, h3);
    ViewSetup v = viewFor(engine);
    glDepthMask(GL_TRUE);
    glClearColor(v.fog.r, v.fog.g, v.fog.b, 1);
    glClearDepthf(1.0f);
    GLbitfield clear = GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT;
    const bool counting = countFragments_ && target;
    if (counting) {
        glStencilMask(0xFF);
        glClearStencil(0);
        clear |= GL_STENCIL_BUFFER_BIT;
        glEnable(GL_STENCIL_TEST);
        glStencilFunc(GL_ALWAYS, 0, 0xFF);
        glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
    }
    glClear(clear);
    drawMeshes(engine, v);
    drawLines(engine, v);
    drawParticles(engine, v);
    if (counting) countFragments(w3, h3);
    if (target) {
        // Depth and stencil are done with: a tiling GPU need not write them out.
        const GLenum spent[] = {GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT};
        glInvalidateFramebuffer(GL_FRAMEBUFFER, 2, spent);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, targetFbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(screenFbo_));
        glBlitFramebuffer(0, 0, w3, h3, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT,
                          w3 == width_ && h3 == height_ ? GL_NEAREST : GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(screenFbo_));
        glViewport(0, 0, width_, height_);
    }

    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    for (RenderLayer* l : layers_) {
        l->draw2D(*this, engine);
        flush2D();
    }
    glDisable(GL_BLEND);
}

void Renderer::drawSky(const ViewSetup& v) {
    Sun sun = sunFor(*engine_);
    // View rays in the world: right * x * tx + up * y * ty + forward (the
    // view matrix mirrored Z, so GL's -Z column is the camera's forward).
    const Mat4 inv = glm::inverse(v.view);
    const float tx = std::fabs(v.projection[0][0]) > 1e-6f ? 1.0f / v.projection[0][0] : 1.0f;
    const float ty = std::fabs(v.projection[1][1]) > 1e-6f ? 1.0f / v.projection[1][1] : 1.0f;
    const Vec3 rayX = Vec3(inv[0]) * tx, rayY = Vec3(inv[1]) * ty, ray0 = -Vec3(inv[2]);
    // Below the horizon the sky is the fog's colour, which the clear already
    // painted, but for the sun's glow when the sun is low: the sky is drawn
    // only down to 41 degrees below the sun (where the glow fades out) or the
    // horizon, whichever is lower, and a degree more. A ray's length is at most
    // `longest`, so the straight line dir.y = sin(lowest) * longest keeps every
    // pixel that needs the sky.
    const double sunUp = std::asin(std::clamp(static_cast<double>(-sun.dir.y), -1.0, 1.0));
    const double lowest = std::min(0.0, sunUp - glm::radians(41.0)) - glm::radians(1.0);
    const float longest = std::sqrt(1 + tx * tx + ty * ty);
    const float limit = static_cast<float>(std::sin(std::max(lowest, -glm::half_pi<double>()))) * longest;
    // Clip the screen's square to the side where a ray's y is at least `limit`.
    auto keep = [&](Vec2 p) { return ray0.y + rayX.y * p.x + rayY.y * p.y - limit; };
    const Vec2 square[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    Vec2 poly[5];
    int n = 0;
    for (int i = 0; i < 4; ++i) {
        const Vec2 a = square[i], b = square[(i + 1) % 4];
        const float ka = keep(a), kb = keep(b);
        if (ka >= 0) poly[n++] = a;
        if ((ka >= 0) != (kb >= 0)) poly[n++] = a + (b - a) * (ka / (ka - kb));
    }
    if (n < 3) return;  // looking straight down: no sky in the picture
    Vec2 corners[9];
    int count = 0;
    for (int i = 1; i + 1 < n; ++i) {
        corners[count++] = poly[0];
        corners[count++] = poly[i];
        corners[count++] = poly[i + 1];
    }
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glUseProgram(sky_.id);
    glUniform2fv(sky_["uCorners[0]"], count, glm::value_ptr(corners[0]));
    glUniform3fv(sky_["uRay0"], 1, glm::value_ptr(ray0));
    glUniform3fv(sky_["uRayX"], 1, glm::value_ptr(rayX));
    glUniform3fv(sky_["uRayY"], 1, glm::value_ptr(rayY));
    glUniform3fv(sky_["uSky"], 1, glm::value_ptr(rgb(v.sky)));
    glUniform3fv(sky_["uFogColor"], 1, glm::value_ptr(rgb(v.fog)));
    glUniform3fv(sky_["uLightDir"], 1, glm::value_ptr(sun.dir));
    glUniform3fv(sky_["uLightColor"], 1, glm::value_ptr(sun.color));
    glBindVertexArray(skyVao_);
    glDrawArrays(GL_TRIANGLES, 0, count);
    ++stats_.drawCalls;
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glBindVertexArray(0);
}

namespace {
// One instance as the vertex shader reads it.
struct Instance {
    float model[16];
    float normal[9];
    float color[4];
    float params[4];
};
void fillInstance(Instance& in, const Mat4& model, const Material& m) {
    std::memcpy(in.model, glm::value_ptr(model), sizeof in.model);
    glm::mat3 nm = glm::inverseTranspose(glm::mat3(model));
    std::memcpy(in.normal, glm::value_ptr(nm), sizeof in.normal);
    in.color[0] = m.color.r;
    in.color[1] = m.color.g;
    in.color[2] = m.color.b;
    in.color[3] = m.color.a;
    in.params[0] = m.tiling.x;
    in.params[1] = m.tiling.y;
    in.params[2] = std::clamp(m.shine, 0.0f, 1.0f);
    in.params[3] = m.unlit ? 1.0f : 0.0f;
}
}  // namespace

void Renderer::drawMeshes(Engine& engine, const ViewSetup& v) {
    Sun sun = sunFor(engine);
    Mat4 viewProj = v.projection * v.view;
    Frustum frustum(viewProj);
    // Projected size per metre of distance: 1 / tan(half the vertical field of view).
    const float lodScale = std::fabs(v.projection[1][1]) > 1e-6f ? 1.0f / v.projection[1][1] : 1.0f;
    // Past the fog's end everything is the fog's colour, which the clear already is.
    const float fogEnd = std::max(v.fogStart, v.fogEnd);

    // Gather what is visible.
    opaqueItems_.clear();
    transparentItems_.clear();
    for (const MeshRenderer* r : ComponentIndex<MeshRenderer>::of(engine)) {
        if (!r->enabled || !r->objectActive()) continue;
        const GpuMesh* g = mesh(r->mesh);
        if (!g) continue;
        DrawItem it{r->transform().renderMatrix(), g, nullptr, r, 0, 0, Matt, 0};
        const Vec3 centre(it.model * Vec4(g->centre, 1));
        const float radius = g->radius * maxScale(it.model);
        const float distance = glm::distance(centre, v.position);
        if (distance - radius > fogEnd || !frustum.sees(centre, radius)) {
            ++stats_.meshesCulled;
            continue;
        }
        // Curved shapes small on the screen (under about 2% of its height
        // across) are drawn coarser: nobody sees the facets, and triangles cost.
        if (g->low && radius < 0.02f * lodScale * distance) it.mesh = g->low;
        it.radius = radius;
        it.depth = distance;
        const Material& m = r->material;
        it.kind = m.unlit ? Unlit : m.shine > 0 ? Shiny : Matt;
        it.texture = &texture(m.mainTexture.empty() ? std::string("white") : m.mainTexture.name);
        if (m.color.a < 0.999f || it.texture->alpha) {
            transparentItems_.push_back(it);
            continue;
        }
        // Solid things go near to far, so the depth test spares every pixel
        // already covered: on software GL and most phone GPUs nothing else does.
        // Bands of doubling distance keep equal meshes together for one draw.
        // What the camera stands on or in (the ground, the road) goes last,
        // the narrower first (the road before the field it lies on): it is
        // behind nearly everything else.
        const float gap = distance - radius;
        if (gap < 0.5f * radius) {
            float spread = std::max(spreadOf(it.model) * g->radius * g->radius, 1.0f);
            it.band = 100 + static_cast<int>(std::min(std::log2(spread) * 4, 400.0f));
        } else {
            it.band = static_cast<int>(std::min(std::log2(std::max(gap, 1.0f)), 30.0f));
        }
        opaqueItems_.push_back(it);
    }
    std::sort(opaqueItems_.begin(), opaqueItems_.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.band != b.band) return a.band < b.band;
        if (a.kind != b.kind) return a.kind < b.kind;
        if (a.mesh != b.mesh) return a.mesh < b.mesh;
        if (a.texture->id != b.texture->id) return a.texture->id < b.texture->id;
        return a.depth < b.depth;
    });
    // See-through things are drawn far to near.
    std::sort(transparentItems_.begin(), transparentItems_.end(),
              [](const DrawItem& a, const DrawItem& b) { return a.depth > b.depth; });
    const size_t total = opaqueItems_.size() + transparentItems_.size();
    instances_.resize(total * sizeof(Instance));
    auto* inst = reinterpret_cast<Instance*>(instances_.data());
    size_t k = 0;
    for (const DrawItem& it : opaqueItems_)
        fillInstance(inst[k++], it.model, static_cast<const MeshRenderer*>(it.renderer)->material);
    for (const DrawItem& it : transparentItems_)
        fillInstance(inst[k++], it.model, static_cast<const MeshRenderer*>(it.renderer)->material);
    if (total) {
        streamBuffer(instanceVbo_, instanceCapacity_, instances_.data(), instances_.size());
    }

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    glDisable(GL_BLEND);
    const float fogSpan = std::max(v.fogEnd - v.fogStart, 1e-3f);
    int bound = -1;
    auto use = [&](int kind) {
        if (kind == bound) return;
        bound = kind;
        const Program& p = lit_[kind];
        glUseProgram(p.id);
        glUniformMatrix4fv(p["uViewProj"], 1, GL_FALSE, glm::value_ptr(viewProj));
        glUniform3fv(p["uLightDir"], 1, glm::value_ptr(sun.dir));
        glUniform3fv(p["uLightColor"], 1, glm::value_ptr(sun.color));
        glUniform3fv(p["uAmbient"], 1, glm::value_ptr(sun.ambient));
        glUniform3fv(p["uSky"], 1, glm::value_ptr(rgb(v.sky)));
        glUniform3fv(p["uCamPos"], 1, glm::value_ptr(v.position));
        glUniform3fv(p["uFogColor"], 1, glm::value_ptr(rgb(v.fog)));
        glUniform2f(p["uFog"], 1.0f / fogSpan, -v.fogStart / fogSpan);
        glUniform1i(p["uTex"], 0);
        glActiveTexture(GL_TEXTURE0);
    };
    // Draws the items of one list, whose instances start at `base`, one
    // instanced draw per run of equal program, mesh and texture.
    auto drawRuns = [&](const std::vector<DrawItem>& items, size_t base) {
        size_t i = 0;
        while (i < items.size()) {
            size_t j = i + 1;
            while (j < items.size() && items[j].kind == items[i].kind && items[j].mesh == items[i].mesh &&
                   items[j].texture->id == items[i].texture->id)
                ++j;
            use(items[i].kind);
            const GpuMesh* g = items[i].mesh;
            glBindVertexArray(g->vao);
            glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
            const GLsizei stride = sizeof(Instance);
            const size_t at = (base + i) * sizeof(Instance);
            auto ptr = [&](size_t off) { return reinterpret_cast<void*>(at + off); };
            for (unsigned c = 0; c < 4; ++c)
                glVertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, stride, ptr(offsetof(Instance, model) + c * 16));
            for (unsigned c = 0; c < 3; ++c)
                glVertexAttribPointer(7 + c, 3, GL_FLOAT, GL_FALSE, stride, ptr(offsetof(Instance, normal) + c * 12));
            glVertexAttribPointer(10, 4, GL_FLOAT, GL_FALSE, stride, ptr(offsetof(Instance, color)));
            glVertexAttribPointer(11, 4, GL_FLOAT, GL_FALSE, stride, ptr(offsetof(Instance, params)));
            glBindTexture(GL_TEXTURE_2D, items[i].texture->id);
            glDrawElementsInstanced(GL_TRIANGLES, g->count, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(j - i));
            ++stats_.drawCalls;
            stats_.meshesDrawn += static_cast<int>(j - i);
            stats_.triangles += g->count / 3 * static_cast<int>(j - i);
            i = j;
        }
    };
    drawRuns(opaqueItems_, 0);
    // The sky after the solid things, behind them at the far plane: the depth
    // test then skips every pixel they cover, which on a phone is most of them.
    drawSky(v);
    if (transparentItems_.empty()) {
        glBindVertexArray(0);
        return;
    }
    bound = -1;
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    drawRuns(transparentItems_, opaqueItems_.size());
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

void Renderer::drawLines(Engine& engine, const ViewSetup& v) {
    const auto& lines = engine.debugLines();
    if (lines.empty() || !showDebugLines) return;
    dynScratch_.clear();
    for (const DebugLine& l : lines)
        for (const Vec3& p : {l.from, l.to})
            dynScratch_.insert(dynScratch_.end(),
                               {p.x, p.y, p.z, l.color.r, l.color.g, l.color.b, l.color.a, 0.5f, 0.5f});
    glUseProgram(flat_.id);
    Mat4 vp = v.projection * v.view;
    glUniformMatrix4fv(flat_["uViewProj"], 1, GL_FALSE, glm::value_ptr(vp));
    glUniform1i(flat_["uTex"], 0);
    glBindTexture(GL_TEXTURE_2D, texture("white").id);
    glBindVertexArray(dynVao_);
    streamBuffer(dynVbo_, dynCapacity_, dynScratch_.data(), dynScratch_.size() * sizeof(float));
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(lines.size() * 2));
    glDisable(GL_BLEND);
    ++stats_.drawCalls;
}

void Renderer::drawParticles(Engine& engine, const ViewSetup& v) {
    const auto& emitters = ComponentIndex<ParticleEmitter>::of(engine);
    if (emitters.empty()) return;
    Mat4 inv = glm::inverse(v.view);
    // Camera right and up in world space (the view mirrored Z, not X or Y).
    Vec3 right = Vec3(inv[0]), up = Vec3(inv[1]);
    glUseProgram(flat_.id);
    Mat4 vp = v.projection * v.view;
    glUniformMatrix4fv(flat_["uViewProj"], 1, GL_FALSE, glm::value_ptr(vp));
    glUniform1i(flat_["uTex"], 0);
    glBindTexture(GL_TEXTURE_2D, texture("particle").id);
    glBindVertexArray(dynVao_);
    glBindBuffer(GL_ARRAY_BUFFER, dynVbo_);
    glEnable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    for (int pass = 0; pass < 2; ++pass) {
        bool additive = pass == 1;
        dynScratch_.clear();
        for (const ParticleEmitter* e : emitters) {
            if (e->additive != additive) continue;
            for (const auto& p : e->particles()) {
                float t = std::clamp(p.age / p.life, 0.0f, 1.0f);
                float size = (e->startSize + (e->endSize - e->startSize) * t) * 0.5f;
                Color c{e->startColor.r + (e->endColor.r - e->startColor.r) * t,
                        e->startColor.g + (e->endColor.g - e->startColor.g) * t,
                        e->startColor.b + (e->endColor.b - e->startColor.b) * t,
                        e->startColor.a + (e->endColor.a - e->startColor.a) * t};
                Vec3 r = right * size, u = up * size;
                if (e->stretch > 0 && glm::length(p.velocity) > 1e-4f) {
                    // Streaks: long along the motion, thin across it, facing the camera.
                    Vec3 along = p.velocity * e->stretch * 0.5f;
                    Vec3 toCam = glm::normalize(v.position - p.position);
                    Vec3 across = glm::cross(glm::normalize(along), toCam);
                    if (glm::length(across) < 1e-4f) across = right;
                    r = glm::normalize(across) * size;
                    u = along;
                }
                Vec3 q[4] = {p.position - r - u, p.position + r - u, p.position + r + u, p.position - r + u};
                Vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
                for (int k : {0, 1, 2, 0, 2, 3})
                    dynScratch_.insert(dynScratch_.end(),
                                       {q[k].x, q[k].y, q[k].z, c.r, c.g, c.b, c.a, uv[k].x, uv[k].y});
                ++stats_.particles;
            }
        }
        if (dynScratch_.empty()) continue;
        if (additive)
            glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        else
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        streamBuffer(dynVbo_, dynCapacity_, dynScratch_.data(), dynScratch_.size() * sizeof(float));
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(dynScratch_.size() / 9));
        ++stats_.drawCalls;
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

// --- 2D ----------------------------------------------------------------------------

void Renderer::drawRect(float x, float y, float w, float h, const Color& color, const TextureHandle* tex, Vec4 uv) {
    if (w <= 0 || h <= 0 || color.a <= 0) return;
    unsigned id = tex && tex->id ? tex->id : texture("white").id;
    // Quads are kept in one buffer for the whole layer; a texture change only starts a new batch.
    if (uiBatches_.empty() || uiBatches_.back().texture != id)
        uiBatches_.push_back({id, static_cast<int>(ui2d_.size()), 0});
    float u0 = uv.x, v0 = uv.y, u1 = uv.z, v1 = uv.w;
    if (tex && tex->id && !tex->topDown) {  // content textures keep v = 0 at the bottom
        v0 = 1 - v0;
        v1 = 1 - v1;
    }
    UiVertex a{x, y, u0, v0, color.r, color.g, color.b, color.a};
    UiVertex b{x + w, y, u1, v0, color.r, color.g, color.b, color.a};
    UiVertex c{x + w, y + h, u1, v1, color.r, color.g, color.b, color.a};
    UiVertex d{x, y + h, u0, v1, color.r, color.g, color.b, color.a};
    ui2d_.insert(ui2d_.end(), {a, b, c, a, c, d});
    uiBatches_.back().count += 6;
}

void Renderer::flush2D() {
    if (ui2d_.empty()) return;
    glUseProgram(ui_.id);
    glUniform2f(ui_["uScreen"], static_cast<float>(width_), static_cast<float>(height_));
    glUniform1i(ui_["uTex"], 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(uiVao_);
    streamBuffer(uiVbo_, uiCapacity_, ui2d_.data(), ui2d_.size() * sizeof(UiVertex));
    for (const UiBatch& b : uiBatches_) {
        glBindTexture(GL_TEXTURE_2D, b.texture);
        glDrawArrays(GL_TRIANGLES, b.first, b.count);
        ++stats_.drawCalls;
    }
    glBindVertexArray(0);
    ui2d_.clear();
    uiBatches_.clear();
}

// --- reading back ----------------------------------------------------------------------

Screenshot Renderer::readPixels() const {
    Screenshot s;
    s.width = width_;
    s.height = height_;
    s.rgba.resize(static_cast<size_t>(width_) * height_ * 4);
    std::vector<uint8_t> raw(s.rgba.size());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    const size_t row = static_cast<size_t>(width_) * 4;
    for (int y = 0; y < height_; ++y)
        std::copy_n(&raw[static_cast<size_t>(height_ - 1 - y) * row], row, &s.rgba[static_cast<size_t>(y) * row]);
    for (size_t i = 3; i < s.rgba.size(); i += 4) s.rgba[i] = 255;
    return s;
}

bool Renderer::saveScreenshot(const std::filesystem::path& file, std::string& error) const {
    Screenshot s = readPixels();
    return savePng(file, s.width, s.height, s.rgba.data(), error);
}

}  // namespace lap
