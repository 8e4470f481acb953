// The built-in meshes, made in code, and the OBJ reader.
#include "platform/core/Files.h"
#include "platform/render/MeshData.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace lap {

namespace {

// Makes triangle lists on the CPU in two ways. The shape functions fill a Builder, which orders
// each triangle's corners by a given outward direction, so they need not care about winding;
// makeBuiltinMesh and makeLowDetailMesh choose among them by name. The OBJ path goes from
// loadObjMesh, which reads the file, to parseObjMesh, which collects positions, normals and
// texture coordinates line by line and joins them at each face. It builds in a local mesh and
// hands it over only at the end, so a failed read leaves the caller's mesh as it was.
constexpr float kPi = glm::pi<float>();

// Collects one mesh. Vertices are not merged, because corners at the same place may need different
// normals or texture coordinates.
struct Builder {
    MeshData m;
    uint32_t vertex(Vec3 p, Vec3 n, Vec2 uv) {
        m.vertices.push_back({p, n, uv});
        return static_cast<uint32_t>(m.vertices.size() - 1);
    }
    // Adds a triangle, turning it so that it faces along `outward`.
    void tri(uint32_t a, uint32_t b, uint32_t c, Vec3 outward) {
        Vec3 pa = m.vertices[a].position, pb = m.vertices[b].position, pc = m.vertices[c].position;
        // Only the sign counts, so `outward` may have any length. With a at the origin, b at
        // (1,0,0), c at (0,0,1) and outward +Y, the cross product is (0,-1,0), so b and c change
        // places.
        if (glm::dot(glm::cross(pb - pa, pc - pa), outward) < 0) std::swap(b, c);
        m.indices.insert(m.indices.end(), {a, b, c});
    }
    // A flat quad p0 p1 p2 p3 (in order round its edge) facing along `outward`;
    // u runs from p0 to p1 and v from p0 to p3, whichever way it faces.
    void outwardQuad(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, Vec3 outward) {
        // `outward` must not be zero, or the normal would be NaN.
        Vec3 n = glm::normalize(outward);
        uint32_t a = vertex(p0, n, {0, 0}), b = vertex(p1, n, {1, 0});
        uint32_t c = vertex(p2, n, {1, 1}), d = vertex(p3, n, {0, 1});
        tri(a, b, c, n);
        tri(a, c, d, n);
    }
};

// Each face has four vertices of its own (24 in all), which keeps the edges sharp and gives every
// face the full 0..1 texture.
MeshData box() {
    Builder b;
    const float h = 0.5f;
    for (int axis = 0; axis < 3; ++axis)
        for (int s = -1; s <= 1; s += 2) {
            Vec3 n(0);
            n[axis] = static_cast<float>(s);
            Vec3 u(0), v(0);
            // The other two axes follow in a cycle: for the X faces u runs along Y and v along Z,
            // each half a side long, so c ± u ± v are the corners.
            u[(axis + 1) % 3] = h;
            v[(axis + 2) % 3] = h;
            Vec3 c = n * h;
            b.outwardQuad(c - u - v, c + u - v, c + u + v, c - u + v, n);
        }
    return b.m;
}

// One-sided: with back faces culled it cannot be seen from below.
MeshData plane() {
    Builder b;
    b.outwardQuad({-0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}, {-0.5f, 0, 0.5f}, {0, 1, 0});
    return b.m;
}

MeshData wedge() {
    Builder b;
    const float h = 0.5f;
    Vec3 bl{-h, -h, -h}, br{h, -h, -h}, fl{-h, -h, h}, fr{h, -h, h}, tl{-h, h, h}, tr{h, h, h};
    b.outwardQuad(bl, br, fr, fl, {0, -1, 0});                      // floor
    b.outwardQuad(fl, fr, tr, tl, {0, 0, 1});                       // high end
    // The slope runs along (0,1,1) from the low edge to the high one, so (0,1,-1) is square to it.
    // It meets the floor at -Z, so no face is needed there.
    b.outwardQuad(bl, br, tr, tl, glm::normalize(Vec3(0, 1, -1)));  // slope
    for (float x : {-h, h}) {                                       // sides
        Vec3 n(x > 0 ? 1.0f : -1.0f, 0, 0);
        uint32_t a = b.vertex({x, -h, -h}, n, {0, 0}), c = b.vertex({x, -h, h}, n, {1, 0}),
                 d = b.vertex({x, h, h}, n, {1, 1});
        b.tri(a, c, d, n);
    }
    return b.m;
}

// Needs at least three segments. Each adds ten vertices and four triangles, so 16 segments make
// 160 vertices and 64 triangles. Only axis 0 turns the result; other values leave it along Y.
MeshData cylinder(int segments, int axis, float radius, float length, bool tyre) {
    // Built along Y, then turned onto `axis`.
    Builder b;
    const float hl = length * 0.5f;
    for (int i = 0; i < segments; ++i) {
        // The last segment ends at a full turn with u = 1 on vertices of its own, so the texture
        // does not run backwards across the seam.
        float a0 = 2 * kPi * i / segments, a1 = 2 * kPi * (i + 1) / segments;
        Vec3 n0(std::cos(a0), 0, std::sin(a0)), n1(std::cos(a1), 0, std::sin(a1));
        float u0 = static_cast<float>(i) / segments, u1 = static_cast<float>(i + 1) / segments;
        // Side: smooth normals.
        // A tyre's tread is the upper half of its texture, the rim the lower half.
        const float v0 = tyre ? 0.5f : 0.0f;
        uint32_t p = b.vertex(n0 * radius + Vec3(0, -hl, 0), n0, {u0, v0});
        uint32_t q = b.vertex(n1 * radius + Vec3(0, -hl, 0), n1, {u1, v0});
        uint32_t r = b.vertex(n1 * radius + Vec3(0, hl, 0), n1, {u1, 1.0f});
        uint32_t s = b.vertex(n0 * radius + Vec3(0, hl, 0), n0, {u0, 1.0f});
        // Halfway between the two edge normals, which points out of the flat side; with only two
        // segments they would cancel.
        Vec3 mid = (n0 + n1) * 0.5f;
        b.tri(p, q, r, mid);
        b.tri(p, r, s, mid);
        // Caps: a fan about the centre.
        for (float y : {-hl, hl}) {
            Vec3 n(0, y > 0 ? 1.0f : -1.0f, 0);
            // Maps the unit disc into the texture's 0..1 square; a tyre squeezes v into the lower
            // half. The direction +Z gives (0.5, 1), or (0.5, 0.5) on a tyre, just where the tread
            // begins.
            auto capUv = [&](Vec3 d) {
                Vec2 c(0.5f + d.x * 0.5f, 0.5f + d.z * 0.5f);
                return tyre ? Vec2(c.x, c.y * 0.5f) : c;
            };
            uint32_t c = b.vertex({0, y, 0}, n, capUv(Vec3(0)));
            uint32_t e0 = b.vertex(n0 * radius + Vec3(0, y, 0), n, capUv(n0));
            uint32_t e1 = b.vertex(n1 * radius + Vec3(0, y, 0), n, capUv(n1));
            b.tri(c, e0, e1, n);
        }
    }
    if (axis == 0) {
        for (auto& v : b.m.vertices) {
            // A quarter turn about Z, taking (0.5, 0.2, 0) to (0.2, -0.5, 0). The minus sign
            // matters: merely swapping x and y would mirror the mesh and turn its faces inside
            // out.
            v.position = Vec3(v.position.y, -v.position.x, v.position.z);
            v.normal = Vec3(v.normal.y, -v.normal.x, v.normal.z);
        }
    }
    return b.m;
}

// A grid of (rings + 1) x (segments + 1) vertices, 153 for 8 by 16. The first and last columns
// share positions but not u, and each pole is a whole row of vertices at one point.
MeshData sphere(int rings, int segments) {
    Builder b;
    for (int r = 0; r <= rings; ++r) {
        float v = static_cast<float>(r) / rings, phi = v * kPi;
        for (int s = 0; s <= segments; ++s) {
            float u = static_cast<float>(s) / segments, th = u * 2 * kPi;
            Vec3 n(std::sin(phi) * std::cos(th), std::cos(phi), std::sin(phi) * std::sin(th));
            b.vertex(n * 0.5f, n, {u, v});
        }
    }
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            // `a` is the grid's corner at row r and `c` the one below it: with 16 segments, r = 1
            // and s = 2 give 19 and 36.
            uint32_t a = static_cast<uint32_t>(r * (segments + 1) + s), c = a + static_cast<uint32_t>(segments + 1);
            Vec3 out = b.m.vertices[a].normal + b.m.vertices[c + 1].normal;
            // In the first row a and a + 1 both lie on the top pole, and in the last row c and c +
            // 1 both lie on the bottom one, so those triangles would have no area and are left
            // out.
            if (r > 0) b.tri(a, a + 1, c + 1, out);
            if (r < rings - 1) b.tri(a, c + 1, c, out);
        }
    return b.m;
}

// A low, wide car shell from a side profile extruded across the car, with a
// narrower glass house on top. Texture space: u runs along the car, v up it,
// so a paint texture reads as stripes and panels.
MeshData carBody() {
    Builder b;
    // Profile of the lower body (z along the car, y up), front at +z.
    const std::vector<Vec2> lower = {{-2.1f, 0.25f}, {-2.1f, 0.75f}, {-1.7f, 0.92f}, {1.3f, 0.92f},
                                     {2.05f, 0.7f},  {2.1f, 0.3f},   {1.9f, 0.2f},   {-1.9f, 0.2f}};
    const std::vector<Vec2> house = {{-1.55f, 0.92f}, {-1.15f, 1.42f}, {0.35f, 1.45f}, {1.05f, 0.92f}};
    // Joins the profile's left and right edges by one quad per profile segment, then closes both
    // sides. Points above y = 1 are drawn in by topInset, which makes the roof narrower than the
    // body.
    auto extrude = [&](const std::vector<Vec2>& prof, float halfW, float topInset, bool openBottom) {
        size_t n = prof.size();
        float len = 4.2f;
        for (size_t i = 0; i < n; ++i) {
            // The remainder joins the last point back to the first, closing the profile.
            Vec2 a = prof[i], c = prof[(i + 1) % n];
            // The glass house sits on the body: its floor would only fight the body's top.
            if (openBottom && a.y < 0.93f && c.y < 0.93f) continue;
            float ia = a.y > 1.0f ? topInset : 0.0f, ic = c.y > 1.0f ? topInset : 0.0f;
            Vec3 p0(-halfW + ia, a.y, a.x), p1(halfW - ia, a.y, a.x), p2(halfW - ic, c.y, c.x),
                p3(-halfW + ic, c.y, c.x);
            Vec2 mid = (a + c) * 0.5f;
            // A rough direction away from the point y = 0.6, z = 0, used only for its sign.
            // Scaling z by 0.3 lets height decide for long, nearly level panels.
            Vec3 out = glm::normalize(Vec3(0, mid.y - 0.6f, mid.x * 0.3f));
            Vec3 n = glm::cross(p1 - p0, p3 - p0);
            // A segment without area has no normal, and normalizing it would give NaN.
            if (glm::length(n) < 1e-9f) continue;
            // Swapping two opposite corners reverses the order round the quad and keeps its edges;
            // the normal is then worked out again.
            if (glm::dot(n, out) < 0) std::swap(p1, p3);
            Vec3 nn = glm::normalize(glm::cross(p1 - p0, p3 - p0));
            // Texture coordinates come from the position, so they stay right after the swap: z
            // from -2.1 to 2.1 gives u from 0 to 1, and y = 0.75 gives v = 0.5.
            uint32_t v0 = b.vertex(p0, nn, {0.5f + p0.z / len, p0.y / 1.5f});
            uint32_t v1 = b.vertex(p1, nn, {0.5f + p1.z / len, p1.y / 1.5f});
            uint32_t v2 = b.vertex(p2, nn, {0.5f + p2.z / len, p2.y / 1.5f});
            uint32_t v3 = b.vertex(p3, nn, {0.5f + p3.z / len, p3.y / 1.5f});
            b.tri(v0, v1, v2, nn);
            b.tri(v0, v2, v3, nn);
        }
        // Flat sides: a fan from the profile's centre.
        Vec2 centre(0);
        // The mean of the points must see every edge of the profile, or the fan's triangles would
        // overlap.
        for (auto& p : prof) centre += p;
        centre /= static_cast<float>(n);
        for (float side : {-1.0f, 1.0f}) {
            Vec3 nn(side, 0, 0);
            auto at = [&](Vec2 p) {
                float inset = p.y > 1.0f ? topInset : 0.0f;
                return Vec3(side * (halfW - inset), p.y, p.x);
            };
            uint32_t c = b.vertex(at(centre), nn, {0.5f + centre.x / len, centre.y / 1.5f});
            for (size_t i = 0; i < n; ++i) {
                Vec2 a = prof[i], d = prof[(i + 1) % n];
                uint32_t va = b.vertex(at(a), nn, {0.5f + a.x / len, a.y / 1.5f});
                uint32_t vd = b.vertex(at(d), nn, {0.5f + d.x / len, d.y / 1.5f});
                b.tri(c, va, vd, nn);
            }
        }
    };
    extrude(lower, 0.9f, 0, false);
    // The glass house is 1.6 m wide at its base and 1.36 m at the roof, being drawn in by 0.12 on
    // each side.
    extrude(house, 0.8f, 0.12f, true);
    return b.m;
}

}  // namespace

// Measured from the origin, so it also counts how far away the mesh was built; zero for an empty
// mesh.
float MeshData::radius() const {
    float r = 0;
    for (auto& v : vertices) r = std::fmax(r, glm::length(v.position));
    return r;
}

// Vertices at x = 100 and x = 104 give centre 102 and radius 2, where radius() would say 104. The
// sphere holds every vertex but need not be the smallest that does.
void MeshData::bounds(Vec3& centre, float& r) const {
    centre = Vec3(0);
    r = 0;
    if (vertices.empty()) return;
    Vec3 lo = vertices[0].position, hi = lo;
    for (auto& v : vertices) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
    }
    centre = (lo + hi) * 0.5f;
    for (auto& v : vertices) r = std::fmax(r, glm::distance(v.position, centre));
}

// Keep this list in step with makeBuiltinMesh, which turns a name it does not know into a box. A
// name listed here also hides library meshes and files of that name.
bool isBuiltinMesh(std::string_view name) {
    return name == "box" || name == "cylinder" || name == "sphere" || name == "plane" || name == "wedge" ||
           name == "car_body" || name == "wheel";
}

MeshData makeBuiltinMesh(std::string_view name) {
    if (name == "cylinder") return cylinder(16, 1, 0.5f, 1.0f, false);
    if (name == "sphere") return sphere(8, 16);
    if (name == "plane") return plane();
    if (name == "wedge") return wedge();
    if (name == "car_body") return carBody();
    if (name == "wheel") return cylinder(16, 0, 0.5f, 0.4f, true);
    return box();
}

bool hasLowDetailMesh(std::string_view name) { return name == "cylinder" || name == "sphere" || name == "wheel"; }

// The sizes must match the full versions, so that changing over on the screen alters only the
// facets. The sphere falls from 224 triangles to 80, the cylinder and the wheel from 64 to 32.
MeshData makeLowDetailMesh(std::string_view name) {
    if (name == "cylinder") return cylinder(8, 1, 0.5f, 1.0f, false);
    if (name == "sphere") return sphere(5, 10);
    if (name == "wheel") return cylinder(8, 0, 0.5f, 0.4f, true);
    return makeBuiltinMesh(name);
}

namespace {

// The next word of `line` (words part at spaces and tabs), taken off its front;
// empty at the end of the line.
std::string_view nextWord(std::string_view& line) {
    // Counting the carriage return as a space lets files with Windows line ends read the same.
    const size_t begin = line.find_first_not_of(" \t\r");
    if (begin == std::string_view::npos) {
        line = {};
        return {};
    }
    // With no space after the word the search gives npos, which min turns into the line's end.
    // From "  1.5 2" this returns "1.5" and leaves " 2".
    const size_t end = std::min(line.find_first_of(" \t\r", begin), line.size());
    const std::string_view word = line.substr(begin, end - begin);
    line.remove_prefix(end);
    return word;
}

bool nextNumber(std::string_view& line, float& v) {
    std::string_view w = nextWord(line);
    // from_chars does not accept a leading plus sign.
    if (!w.empty() && w[0] == '+') w.remove_prefix(1);
    const auto r = std::from_chars(w.data(), w.data() + w.size(), v);
    // The whole word must be a number, so "1.5x" fails; from_chars does read "inf" and "nan",
    // which isfinite then refuses.
    return !w.empty() && r.ec == std::errc() && r.ptr == w.data() + w.size() && std::isfinite(v);
}

}  // namespace

// The text is read in place, a line at a time, and every list is checked against
// its limit before it grows: one line of a huge face allocates no more than a
// file of small ones may.
bool parseObjMesh(std::string_view text, MeshData& out, std::string& error) {
    std::vector<Vec3> pos, nor;
    std::vector<Vec2> uvs;
    std::vector<uint32_t> corners;
    MeshData m;
    int lineNo = 0;
    auto bad = [&](const std::string& why) {
        error = "line " + std::to_string(lineNo) + ": " + why;
        return false;
    };
    const std::string tooLarge = "the mesh has more than " + std::to_string(kMaxObjVertices) + " vertices";
    while (!text.empty()) {
        ++lineNo;
        const size_t newline = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, newline);
        // The last line may lack a newline; min then stops the removal at the end of the text.
        text.remove_prefix(std::min(newline + 1, text.size()));
        const std::string_view tag = nextWord(line);
        if (tag.empty() || tag[0] == '#') continue;
        if (tag == "v" || tag == "vn") {
            Vec3 p;
            if (!nextNumber(line, p.x) || !nextNumber(line, p.y) || !nextNumber(line, p.z))
                return bad("expected three numbers");
            p.z = -p.z;  // right-handed file, left-handed game
            // Normals share this branch because they need the same flip of Z as positions. Further
            // numbers on the line are ignored.
            auto& list = tag == "v" ? pos : nor;
            if (list.size() >= kMaxObjVertices) return bad(tooLarge);
            list.push_back(p);
        } else if (tag == "vt") {
            Vec2 t;
            if (!nextNumber(line, t.x) || !nextNumber(line, t.y)) return bad("expected two numbers");
            if (uvs.size() >= kMaxObjVertices) return bad(tooLarge);
            uvs.push_back(t);
        } else if (tag == "f") {
            corners.clear();
            // Every corner becomes a new vertex, even when faces share it, so the vertex limit
            // really counts face corners.
            for (std::string_view c = nextWord(line); !c.empty(); c = nextWord(line)) {
                int idx[3] = {0, 0, 0};
                size_t start = 0;
                // Splits position/texture/normal at the slashes. "7//3" gives 7, 0, 3: an empty
                // part keeps its 0, which means not given.
                for (int k = 0; k < 3 && start <= c.size(); ++k) {
                    size_t slash = c.find('/', start);
                    std::string_view part =
                        c.substr(start, (slash == std::string_view::npos ? c.size() : slash) - start);
                    if (!part.empty()) {
                        auto r = std::from_chars(part.data(), part.data() + part.size(), idx[k]);
                        if (r.ec != std::errc() || r.ptr != part.data() + part.size())
                            return bad("bad face corner " + std::string(c));
                    }
                    if (slash == std::string_view::npos) break;
                    start = slash + 1;
                }
                // OBJ counts from 1, or backwards from the newest entry if negative: with 8
                // entries, 3 becomes 2 and -1 becomes 7. The count is taken at this line, so a
                // face can use only what stands above it.
                auto fix = [](int i, size_t n) { return i < 0 ? static_cast<int>(n) + i : i - 1; };
                int pi = fix(idx[0], pos.size()), ti = idx[1] ? fix(idx[1], uvs.size()) : -1,
                    ni = idx[2] ? fix(idx[2], nor.size()) : -1;
                // A position is required. For the other two, -1 is fine when no index was given,
                // but a negative index reaching before the list's start is refused.
                if (idx[0] == 0 || pi < 0 || pi >= static_cast<int>(pos.size()) || ti >= static_cast<int>(uvs.size()) ||
                    ni >= static_cast<int>(nor.size()) || (idx[1] && ti < 0) || (idx[2] && ni < 0))
                    return bad("face corner " + std::string(c) + " points past the list");
                if (m.vertices.size() >= kMaxObjVertices) return bad(tooLarge);
                // A zero normal marks the corner for filling from its face below.
                Vertex v{pos[static_cast<size_t>(pi)], ni >= 0 ? nor[static_cast<size_t>(ni)] : Vec3(0),
                         ti >= 0 ? uvs[static_cast<size_t>(ti)] : Vec2(0)};
                m.vertices.push_back(v);
                corners.push_back(static_cast<uint32_t>(m.vertices.size() - 1));
            }
            if (corners.size() < 3) return bad("a face needs three corners");
            // Flipping Z mirrored the winding: fan it back the other way round.
            for (size_t i = 1; i + 1 < corners.size(); ++i) {
                // Corners 0 1 2 3 become the triangles (0,2,1) and (0,3,2). A fan from the first
                // corner suits convex faces.
                uint32_t a = corners[0], b = corners[i + 1], c2 = corners[i];
                m.indices.insert(m.indices.end(), {a, b, c2});
                Vec3 fn = glm::cross(m.vertices[b].position - m.vertices[a].position,
                                     m.vertices[c2].position - m.vertices[a].position);
                // Triangles without area give no direction. A corner shared within the fan takes
                // its normal from the first triangle that has one, and normals from the file are
                // kept.
                if (glm::length(fn) > 1e-12f)
                    for (uint32_t k : {a, b, c2})
                        if (m.vertices[k].normal == Vec3(0)) m.vertices[k].normal = glm::normalize(fn);
            }
        }
    }
    if (m.indices.empty()) {
        error = "the file has no faces";
        return false;
    }
    // Corners that only touch triangles without area still have no normal and get straight up,
    // since normalizing zero would give NaN. File normals need not be of unit length, so they are
    // scaled here.
    for (auto& v : m.vertices)
        if (v.normal == Vec3(0))
            v.normal = Vec3(0, 1, 0);
        else
            v.normal = glm::normalize(v.normal);
    out = std::move(m);
    return true;
}

bool loadObjMesh(const std::filesystem::path& file, MeshData& out, std::string& error) {
    std::string text;
    // Files are limited to 64 MiB, a bound on the text apart from the vertex limit.
    if (!readWholeFile(file, 64u << 20, text, error)) return false;
    if (!parseObjMesh(text, out, error)) {
        error = file.string() + ", " + error;
        return false;
    }
    return true;
}

}  // namespace lap
