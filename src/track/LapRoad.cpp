// x folds into lap 0 first; where two tiles overlap at a seam the earlier
// one answers, which is safe because tiles meet on a straight.
#include "track/LapRoad.h"

#include <algorithm>
#include <cmath>

namespace lap {

void LapRoad::add(const RoadLine& line, const Vec3& origin, float halfWidth) {
    if (line.empty()) return;
    pieces_.push_back({line, origin, halfWidth, origin.x + line.startX(), origin.x + line.endX()});
    // piece() scans in x0 order and startX() takes the front piece, so the order must hold after
    // each add.
    std::sort(pieces_.begin(), pieces_.end(), [](const Piece& a, const Piece& b) { return a.x0 < b.x0; });
}

float LapRoad::startX() const { return pieces_.empty() ? 0.0f : pieces_.front().x0; }

const LapRoad::Piece& LapRoad::piece(float x, float& local) const {
    float u = x;
    if (period_ > 0) {
        const float x0 = startX();
        // floor also folds x before the start: with x0 = -20 and period 100, 250 gives 50 and -30
        // gives 70.
        u = x - period_ * std::floor((x - x0) / period_);
    }
    // Needs at least one piece, so callers test empty() first. In a gap between tiles the piece
    // before it answers, with its line clamped to its end.
    const Piece* best = &pieces_.front();
    for (const Piece& p : pieces_) {
        if (u >= p.x0) best = &p;
        if (u < p.x1) break;
    }
    local = u - best->origin.x;
    return *best;
}

Vec3 LapRoad::point(float x) const {
    if (empty()) return {x, 0, 0};
    float l;
    const Piece& p = piece(x, l);
    // x comes back unfolded, so the point lies in the caller's lap.
    return {x, p.origin.y, p.origin.z + p.line.z(l)};
}

Vec3 LapRoad::direction(float x) const {
    if (empty()) return kRight;
    float l;
    return piece(x, l).line.direction(l);
}

Vec3 LapRoad::side(float x) const {
    const Vec3 d = direction(x);
    return {-d.z, 0, d.x};
}

float LapRoad::headingDegrees(float x) const {
    if (empty()) return 90;
    float l;
    return piece(x, l).line.headingDegrees(l);
}

float LapRoad::curvature(float x) const {
    if (empty()) return 0;
    float l;
    return piece(x, l).line.curvature(l);
}

float LapRoad::halfWidth(float x) const {
    if (empty()) return 0;
    float l;
    return piece(x, l).halfWidth;
}

float LapRoad::lateral(const Vec3& p) const {
    if (empty()) return p.z;
    float x = p.x;
    // Each pass slides x to the foot of the perpendicular on the local tangent; d.x turns road
    // length into x. On z = x, p = (0, 2) reaches x = 1 at once, giving lateral 1.41; bends need
    // the second pass.
    for (int k = 0; k < 2; ++k) {
        const Vec3 d = direction(x);
        const Vec3 c = point(x);
        x += glm::dot(Vec3(p.x - c.x, 0, p.z - c.z), d) * d.x;
    }
    const Vec3 c = point(x);
    return glm::dot(Vec3(p.x - c.x, 0, p.z - c.z), side(x));
}

}  // namespace lap
