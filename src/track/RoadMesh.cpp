// Cross-sections every `step` metres of x; the strip edges are the line
// pushed sideways along its normal, so a bend has no gaps or folds as long as
// its radius is larger than the strip's offset.
#include "track/RoadMesh.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace lap {
namespace {

int sections(const RoadSpan& s) {
    return std::max(1, static_cast<int>(std::ceil((s.x1 - s.x0) / std::max(s.step, 0.1f))));
}
float xAt(const RoadSpan& s, int i) {
    return s.x0 + (s.x1 - s.x0) * static_cast<float>(i) / static_cast<float>(sections(s));
}

Vec3 offsetPoint(const RoadLine& line, float x, float offset, float y) {
    Vec3 p = line.point(x) + line.side(x) * offset;
    p.y = y;
    return p;
}

// Which of the fine cross-sections (0..sections(span)) a drawn strip of the
// span keeps: all of them, or where the span allows it only those a bend needs.
std::vector<int> drawnSections(const RoadLine& line, const RoadSpan& span) {
    const int n = sections(span);
    std::vector<int> kept{0};
    if (span.tolerance <= 0) {
        for (int i = 1; i <= n; ++i) kept.push_back(i);
        return kept;
    }
    // Does the edge `offset` off the line stay within tolerance of the chord from a to b?
    auto straight = [&](int a, int b, float offset) {
        const Vec3 p = offsetPoint(line, xAt(span, a), offset, 0), q = offsetPoint(line, xAt(span, b), offset, 0);
        const Vec3 chord = q - p;
        const float len = std::max(glm::length(chord), 1e-4f);
        for (int k = a + 1; k < b; ++k) {
            const Vec3 r = offsetPoint(line, xAt(span, k), offset, 0) - p;
            if (std::fabs(r.x * chord.z - r.z * chord.x) / len > span.tolerance) return false;
        }
        return true;
    };
    for (int from = 0; from < n;) {
        int to = from + 1;
        while (to < n && straight(from, to + 1, span.reach) && straight(from, to + 1, -span.reach) &&
               straight(from, to + 1, 0))
            ++to;
        kept.push_back(to);
        from = to;
    }
    return kept;
}

// Two triangles between rows a (i, i+1) and b (j, j+1), turned to face `up`.
void quadFacing(MeshData& m, uint32_t a0, uint32_t a1, uint32_t b0, uint32_t b1, const Vec3& outward) {
    auto tri = [&](uint32_t p, uint32_t q, uint32_t r) {
        const Vec3 pa = m.vertices[p].position, pb = m.vertices[q].position, pc = m.vertices[r].position;
        if (glm::dot(glm::cross(pb - pa, pc - pa), outward) < 0) std::swap(q, r);
        m.indices.insert(m.indices.end(), {p, q, r});
    };
    tri(a0, a1, b1);
    tri(a0, b1, b0);
}

// A strip of quads between two edges that both follow the line.
void addBand(MeshData& m, const RoadLine& line, const RoadSpan& span, float from, float to, float y0, float y1,
             float repeat, bool vertical, float faceSign, bool alongU = false) {
    const int n = sections(span);
    // The length along the strip's middle over every fine step, whichever
    // cross-sections are kept, so the texture lies where it always did.
    std::vector<float> along(static_cast<size_t>(n) + 1, 0.0f);
    for (int i = 1; i <= n; ++i)
        along[static_cast<size_t>(i)] =
            along[static_cast<size_t>(i) - 1] + glm::length(offsetPoint(line, xAt(span, i), (from + to) * 0.5f, 0) -
                                                            offsetPoint(line, xAt(span, i - 1), (from + to) * 0.5f, 0));
    const std::vector<int> kept = drawnSections(line, span);
    const uint32_t base = static_cast<uint32_t>(m.vertices.size());
    for (int i : kept) {
        const float x = xAt(span, i);
        const Vec3 normal = vertical ? line.side(x) * faceSign : kUp;
        const float v = along[static_cast<size_t>(i)] / std::max(repeat, 0.01f);
        m.vertices.push_back({offsetPoint(line, x, from, y0), normal, alongU ? Vec2(v, 0) : Vec2(0, v)});
        m.vertices.push_back({offsetPoint(line, x, to, y1), normal, alongU ? Vec2(v, 1) : Vec2(1, v)});
    }
    for (size_t i = 0; i + 1 < kept.size(); ++i) {
        const uint32_t a = base + 2 * static_cast<uint32_t>(i);
        const Vec3 outward = m.vertices[a].normal;
        quadFacing(m, a, a + 2, a + 1, a + 3, outward);
    }
}

}  // namespace

MeshData roadStrip(const RoadLine& line, const RoadSpan& span, float from, float to, float height, float repeat,
                   bool alongU) {
    MeshData m;
    addBand(m, line, span, from, to, height, height, repeat, false, 1, alongU);
    return m;
}

MeshData roadsideGround(const RoadLine& line, const RoadSpan& span, float inner, float edgeZ, float height) {
    MeshData m;
    for (int i : drawnSections(line, span)) {
        const Vec3 p = offsetPoint(line, xAt(span, i), inner, height);
        m.vertices.push_back({p, kUp, Vec2(0)});
        m.vertices.push_back({Vec3(p.x, height, edgeZ), kUp, Vec2(0)});
    }
    for (uint32_t a = 0; a + 3 < m.vertices.size(); a += 2) quadFacing(m, a, a + 2, a + 1, a + 3, kUp);
    return m;
}

void appendMesh(MeshData& to, const MeshData& from) {
    const uint32_t base = static_cast<uint32_t>(to.vertices.size());
    to.vertices.insert(to.vertices.end(), from.vertices.begin(), from.vertices.end());
    for (uint32_t i : from.indices) to.indices.push_back(base + i);
}

MeshData roadWall(const RoadLine& line, const RoadSpan& span, float offset, float height, float thickness,
                  float repeat) {
    MeshData m;
    const float a = offset - thickness * 0.5f, b = offset + thickness * 0.5f;
    // The two faces stand at fixed offsets, with the top between them.
    addBand(m, line, span, a, a, 0, height, repeat, true, -1);
    addBand(m, line, span, b, b, 0, height, repeat, true, 1);
    addBand(m, line, span, a, b, height, height, repeat, false, 1);
    return m;
}

std::vector<WallBox> wallBoxes(const RoadLine& line, const RoadSpan& span, float offset, float tolerance,
                               float overlap) {
    std::vector<WallBox> out;
    const float fine = 1.0f;  // metres of x between the points the boxes are cut from
    float x = span.x0;
    while (x < span.x1 - 1e-3f) {
        const Vec3 start = offsetPoint(line, x, offset, 0);
        // Grow the box while the wall between its ends stays within tolerance of the chord.
        float end = x;
        for (float next = x + fine;; next += fine) {
            const float tryEnd = std::min(next, span.x1);
            const Vec3 p1 = offsetPoint(line, tryEnd, offset, 0);
            const Vec3 chord = p1 - start;
            const float len = glm::length(chord);
            bool ok = len < 60;
            for (float s = x + fine; ok && s < tryEnd; s += fine) {
                const Vec3 q = offsetPoint(line, s, offset, 0) - start;
                const float off = std::fabs(q.x * chord.z - q.z * chord.x) / std::max(len, 1e-4f);
                ok = off <= tolerance;
            }
            if (!ok && end > x) break;
            end = tryEnd;
            if (tryEnd >= span.x1) break;
        }
        const Vec3 p1 = offsetPoint(line, end, offset, 0);
        const Vec3 d = p1 - start;
        WallBox box;
        box.centre = (start + p1) * 0.5f;
        box.length = glm::length(d) + overlap;
        box.yawDegrees = static_cast<float>(std::atan2(static_cast<double>(d.x), static_cast<double>(d.z)) * 180.0 /
                                            3.14159265358979);
        out.push_back(box);
        x = end;
    }
    return out;
}

}  // namespace lap
