// The renderer's life and frame: building its programs and shared buffers, the
// offscreen 3D target behind the resolution scale, and the order of a frame (the
// 3D passes, the stretch onto the picture, then the 2D layers on top).
#include "platform/render/Renderer.h"

#include "platform/core/Engine.h"
#include "platform/render/Gl.h"
#include "platform/render/Shaders.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace lap {

namespace {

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

// A driver that rasterises on the CPU (Mesa's llvmpipe and softpipe, SwiftShader).
bool softwareRasteriser() {
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const std::string n = name ? name : "";
    for (const char* cpu : {"llvmpipe", "softpipe", "SwiftShader"})
        if (n.find(cpu) != std::string::npos) return true;
    return false;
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
    const std::string header =
        std::string("#version 300 es\n#define FRAG_PRECISION ") + fragPrecision_ + "\n" + (defines ? defines : "");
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
    fragPrecision_ = fragmentPrecision == Precision::High     ? "highp"
                     : fragmentPrecision == Precision::Medium ? "mediump"
                     : softwareRasteriser()                   ? "highp"
                                                              : "mediump";
    startProgram(lit_[Matt], glsl::kLitVs, glsl::kLitFs, "");
    startProgram(lit_[Shiny], glsl::kLitVs, glsl::kLitFs, "#define SHINY 1\n");
    startProgram(lit_[Unlit], glsl::kLitVs, glsl::kLitFs, "#define UNLIT 1\n");
    startProgram(sky_, glsl::kSkyVs, glsl::kSkyFs);
    startProgram(flat_, glsl::kFlatVs, glsl::kFlatFs);
    startProgram(ui_, glsl::kUiVs, glsl::kUiFs);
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
    driverStatistics_ = epoxy_has_gl_extension("GL_ARB_pipeline_statistics_query");
    if (driverStatistics_) glGenQueries(1, &fragmentQuery_);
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
    if (fragmentQuery_) glDeleteQueries(1, &fragmentQuery_);
    fragmentQuery_ = 0;
    driverStatistics_ = false;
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
// Its depth buffer has a stencil only while fragments are counted: on software
// GL a depth test that must keep stencil bits costs about a third more.
bool Renderer::bindTarget(int width, int height, bool stencil) {
    if (!targetFbo_ || width != targetW_ || height != targetH_ || stencil != targetStencil_) {
        if (!targetFbo_) glGenFramebuffers(1, &targetFbo_);
        if (!targetColor_) glGenTextures(1, &targetColor_);
        // A new depth buffer each time: one attachment point never holds the old kind.
        if (targetDepth_) glDeleteRenderbuffers(1, &targetDepth_);
        glGenRenderbuffers(1, &targetDepth_);
        glBindTexture(GL_TEXTURE_2D, targetColor_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindRenderbuffer(GL_RENDERBUFFER, targetDepth_);
        glRenderbufferStorage(GL_RENDERBUFFER, stencil ? GL_DEPTH24_STENCIL8 : GL_DEPTH_COMPONENT24, width, height);
        glBindFramebuffer(GL_FRAMEBUFFER, targetFbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, targetColor_, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, stencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT,
                                  GL_RENDERBUFFER, targetDepth_);
        targetW_ = width;
        targetH_ = height;
        targetStencil_ = stencil;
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

void Renderer::renderFrame(Engine& engine) {
    engine_ = &engine;
    stats_ = RenderStats{};
    stats_.pictureWidth = width_;
    stats_.pictureHeight = height_;
    bool covered = false;  // a layer hides the whole 3D view
    for (RenderLayer* l : layers_) {
        l->prepare(*this, engine);
        covered = covered || l->coversPicture();
    }
    // The 3D view: straight onto the picture at scale 1, else into the
    // offscreen target (counting needs its stencil too).
    int w3 = width_, h3 = height_;
    const bool scaled = scale_ < 0.999f;
    bool target = scaled || forceOffscreen_ || countFragments_;
    if (scaled) {
        w3 = std::max(1, static_cast<int>(std::lround(static_cast<float>(width_) * scale_)));
        h3 = std::max(1, static_cast<int>(std::lround(static_cast<float>(height_) * scale_)));
    }
    if (target && !bindTarget(w3, h3, countFragments_)) {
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
    bool counting = countFragments_ && target;
    const bool driverCounting = countFragments_ && driverStatistics_;
    stats_.driverCounted = driverCounting;
    auto restartStencil = [&] {
        glEnable(GL_STENCIL_TEST);
        glStencilFunc(GL_ALWAYS, 0, 0xFF);
        glStencilOp(GL_KEEP, countPastDepthOnly_ ? GL_KEEP : GL_INCR, GL_INCR);
    };
    if (counting) {
        glStencilMask(0xFF);
        glClearStencil(0);
        clear |= GL_STENCIL_BUFFER_BIT;
        restartStencil();
    }
    glClear(clear);
    // One pass of the frame, counted when counting is on: by the driver's
    // counter around it, and by the stencil's growth over it (3D passes).
    long long counted = 0;
    auto pass = [&](long long FragmentCounts::*slot, bool in3D, auto&& draw) {
        if (driverCounting) glBeginQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB, fragmentQuery_);
        draw();
        if (driverCounting) {
            glEndQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB);
            GLuint n = 0;
            glGetQueryObjectuiv(fragmentQuery_, GL_QUERY_RESULT, &n);
            stats_.driverFragments.*slot += n;
        }
        if (counting && in3D) {
            long long sum = 0, over = 0;
            counting = countStencil(w3, h3, sum, over);
            if (counting) {
                stats_.fragments.*slot += sum - counted;
                stats_.pixelsOverdrawn = over;
                counted = sum;
                restartStencil();
            }
        }
    };
    if (!covered) {
        gatherMeshes(engine, v);
        pass(&FragmentCounts::solid, true, [&] { drawItems(false, v); });
        // The sky after the solid things, behind them at the far plane.
        pass(&FragmentCounts::sky, true, [&] { drawSky(v); });
        pass(&FragmentCounts::seeThrough, true, [&] { drawItems(true, v); });
        pass(&FragmentCounts::effects, true, [&] {
            drawLines(engine, v);
            drawParticles(engine, v);
        });
    }
    glDisable(GL_STENCIL_TEST);
    if (target) {
        // Depth and stencil are done with: a tiling GPU need not write them out.
        const GLenum spent[] = {GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT};
        glInvalidateFramebuffer(GL_FRAMEBUFFER, 2, spent);
        auto blit = [&] {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, targetFbo_);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(screenFbo_));
            glBlitFramebuffer(0, 0, w3, h3, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT,
                              w3 == width_ && h3 == height_ ? GL_NEAREST : GL_LINEAR);
        };
        // Only a stretch the frame needs counts, not one that counting itself asked for.
        if (covered) {
            // Nothing of the view shows: no stretch.
        } else if (scaled || forceOffscreen_) {
            pass(&FragmentCounts::upscale, false, blit);
            if (countFragments_) stats_.fragments.upscale = static_cast<long long>(width_) * height_;
        } else {
            blit();
        }
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(screenFbo_));
        glViewport(0, 0, width_, height_);
    }

    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    countingLayers_ = countFragments_;
    pass(&FragmentCounts::layers, false, [&] {
        for (RenderLayer* l : layers_) {
            l->draw2D(*this, engine);
            flush2D();
        }
    });
    countingLayers_ = false;
    glDisable(GL_BLEND);
}

}  // namespace lap
