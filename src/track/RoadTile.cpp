// The meshes go into the run's mesh library under names made from the
// layout, so loading the same race again reuses them.
#include "track/RoadTile.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/MeshLibrary.h"
#include "platform/render/MeshRenderer.h"
#include "track/RoadMesh.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace lap {
namespace {

// Turns the tile's centre points into a RoadLine, and that line into solid boxes for physics or
// into meshes to draw. start() builds the line once and hands it with one RoadSpan to the surface,
// kerb, wall and ground builders, so their edges keep the same cross-sections. Meshes are looked
// up by a name hashed from the layout and built when the library lacks it. solidWalls() makes its
// own line and span, so it does not depend on start() having run.
constexpr float kKerbWidth = 1.4f;     // metres, outside the road's edge
constexpr float kStep = 2;             // metres of x between cross-sections
constexpr float kLinesRepeat = 12.5f;  // metres of road per repeat of its texture
constexpr float kWallTolerance = 0.15f;
constexpr float kDrawnTolerance = 0.05f;  // metres a drawn edge may stray from the curve
constexpr float kWallSolidHeight = 3.5f;

// FNV-1a: xor one byte, then multiply, wrapping as unsigned arithmetic does. Taking the running
// hash as `h` lets meshName() chain several blocks into one value.
uint64_t fnv(uint64_t h, const void* data, size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

}  // namespace

RoadLine RoadTile::line() const {
    std::vector<Vec2> xz;
    xz.reserve(points.size());
    // A point is kept only if its x lies beyond the last kept one, so x rises strictly: 0, 10, 10,
    // 8, 20 keeps 0, 10 and 20.
    for (const Vec3& p : points)
        if (xz.empty() || p.x > xz.back().x) xz.emplace_back(p.x, p.z);
    return RoadLine(std::move(xz));
}

std::vector<WallBox> RoadTile::solidWalls() const {
    const RoadLine l = line();
    if (l.empty()) return {};
    const RoadSpan span{l.startX(), l.endX(), kStep};
    std::vector<WallBox> boxes = wallBoxes(l, span, -wallOffset, kWallTolerance, wallThickness);
    for (const WallBox& b : wallBoxes(l, span, wallOffset, kWallTolerance, wallThickness)) boxes.push_back(b);
    return boxes;
}

float RoadTile::solidWallHeight() const { return std::max(wallHeight, kWallSolidHeight); }

// The name must cover every per-tile value that shapes a mesh, or two different tiles would share
// one. Points are hashed as raw bytes, so even a change in their ignored y gives a new name.
std::string RoadTile::meshName(const char* part, const float* extra, size_t extraCount) const {
    uint64_t h = 1469598103934665603ull;
    for (const Vec3& p : points) h = fnv(h, &p, sizeof p);
    const float dims[4] = {halfWidth, wallOffset, wallHeight, wallThickness};
    h = fnv(h, dims, sizeof dims);
    if (extra) h = fnv(h, extra, extraCount * sizeof(float));
    char name[64];
    std::snprintf(name, sizeof name, "road_%016llx_%s", static_cast<unsigned long long>(h), part);
    return name;
}

void RoadTile::start() {
    const RoadLine l = line();
    if (l.empty()) return;
    // The reach takes in the walls' outer faces: by default 15 + 0.8 = 15.8 m, while the face lies
    // at 15.4 m.
    const RoadSpan span{l.startX(), l.endX(), kStep, kDrawnTolerance, wallOffset + wallThickness};

    const std::string surface = meshName("surface"), kerbs = meshName("kerbs"), walls = meshName("walls");
    // The three meshes share one hash and are put together, so finding the surface stands for all
    // of them.
    if (!meshes::has(surface)) {
        meshes::put(surface, roadStrip(l, span, -halfWidth, halfWidth, 0.01f, kLinesRepeat));
        MeshData k = roadStrip(l, span, halfWidth, halfWidth + kKerbWidth, 0.015f, 8, true);
        appendMesh(k, roadStrip(l, span, -halfWidth - kKerbWidth, -halfWidth, 0.015f, 8, true));
        meshes::put(kerbs, std::move(k));
        MeshData w = roadWall(l, span, wallOffset, wallHeight, wallThickness, 4);
        appendMesh(w, roadWall(l, span, -wallOffset, wallHeight, wallThickness, 4));
        meshes::put(walls, std::move(w));
    }

    if (GameObject* r = road.get()) {
        // The vertices are already in the tile's space; an offset, turn or scale left on the road
        // object would be added on top.
        if (auto* mr = r->getComponent<MeshRenderer>()) mr->mesh = surface;
        r->transform().setLocalPosition(Vec3(0));
        r->transform().setLocalRotation(Quat(1, 0, 0, 0));
        r->transform().setLocalScale(Vec3(1));
    }
    cutGround(l, span);
    Engine& e = engine();
    GameObject& tile = gameObject();
    GameObject* kerbObject = e.createObject("Kerbs", &tile);
    auto* kr = kerbObject->addComponent<MeshRenderer>();
    kr->mesh = kerbs;
    kr->material.mainTexture = TextureRef{"stripes"};
    GameObject* wallObject = e.createObject("Walls", &tile);
    auto* wr = wallObject->addComponent<MeshRenderer>();
    wr->mesh = walls;
    wr->material.mainTexture = TextureRef{"grid"};
    wr->material.color = wallColor;
}

void RoadTile::cutGround(const RoadLine& l, const RoadSpan& span) {
    GameObject* g = ground.get();
    auto* mr = g ? g->getComponent<MeshRenderer>() : nullptr;
    if (!mr || mr->mesh != "plane" || g->parent() != &gameObject()) return;
    const Transform& t = g->transform();
    const Quat q = t.localRotation();
    // w is the cosine of half the angle, so this lets through about half a degree. The absolute
    // value is needed because q and -q are the same rotation.
    if (std::fabs(q.w) < 0.99999f) return;  // only a level field lying square to the tile
    const Vec3 at = t.localPosition(), size = t.localScale();
    const float x0 = at.x - size.x * 0.5f, x1 = at.x + size.x * 0.5f;
    const float z0 = at.z - size.z * 0.5f, z1 = at.z + size.z * 0.5f;
    const float inner = halfWidth + kKerbWidth;
    // The road must run the field's whole length, inside it.
    if (span.x0 > x0 + 0.01f || span.x1 < x1 - 0.01f || z0 > -inner || z1 < inner) return;
    // The field's rectangle joins the hash, since equal roads may cross fields of different sizes.
    const float rect[4] = {x0, x1, z0, z1};
    const std::string name = meshName("ground", rect, 4);
    if (!meshes::has(name)) {
        MeshData m = roadsideGround(l, span, inner, z1, 0);
        appendMesh(m, roadsideGround(l, span, -inner, z0, 0));
        // In the field object's own space, with the plane's uv (0..1 across it).
        for (Vertex& v : m.vertices) {
            // Undoes the field's own position and scale, which drawing applies again. With at.x =
            // 50 and size.x = 100, x = 75 becomes 0.25 and u 0.75.
            v.position = Vec3((v.position.x - at.x) / size.x, 0, (v.position.z - at.z) / size.z);
            v.uv = Vec2(v.position.x + 0.5f, v.position.z + 0.5f);
        }
        meshes::put(name, std::move(m));
    }
    mr->mesh = name;
}

}  // namespace lap
