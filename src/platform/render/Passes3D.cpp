// The 3D passes of a frame: the camera's view, the solid meshes near to far
// (culled, drawn coarser when small, instanced), the sky behind them, the
// see-through meshes far to near, then the diagnostic lines and the particles.
// The game's frame is left-handed (+Z forward, +X right, Y up); the view matrix
// mirrors Z into GL's right-handed clip space, so front faces wind clockwise.
#include "platform/render/Renderer.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/ComponentIndex.h"
#include "platform/render/Gl.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/StreamBuffer.h"

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace lap {

namespace {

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

void Renderer::gatherMeshes(Engine& engine, const ViewSetup& v) {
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
}

// The solid items (near to far, writing depth) or the see-through ones (far
// to near, blended, testing depth only).
void Renderer::drawItems(bool seeThrough, const ViewSetup& v) {
    const std::vector<DrawItem>& items = seeThrough ? transparentItems_ : opaqueItems_;
    if (items.empty()) return;
    Sun sun = sunFor(*engine_);
    const Mat4 viewProj = v.projection * v.view;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    if (seeThrough) {
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
    } else {
        glDisable(GL_BLEND);
    }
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
    auto drawRuns = [&](size_t base) {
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
    drawRuns(seeThrough ? opaqueItems_.size() : 0);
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

}  // namespace lap
