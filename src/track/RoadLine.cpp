// Cubic Hermite pieces between the control points, slopes from the two
// neighbours (Catmull-Rom, made monotone) and zero at the ends; curvature from the exact
// first and second derivatives.
#include "track/RoadLine.h"

#include "platform/core/DetMath.h"

#include <algorithm>
#include <cmath>

namespace lap {

RoadLine::RoadLine(std::vector<Vec2> points) : points_(std::move(points)) {
    const size_t n = points_.size();
    slopes_.assign(n, 0.0f);
    // Catmull-Rom slopes, flat where the line turns back (a crest or a
    // straight) and limited so that no piece overshoots its two ends.
    for (size_t i = 1; i + 1 < n; ++i) {
        const float before = (points_[i].y - points_[i - 1].y) / (points_[i].x - points_[i - 1].x);
        const float after = (points_[i + 1].y - points_[i].y) / (points_[i + 1].x - points_[i].x);
        if (before * after <= 0) continue;
        const float limit = 3 * std::min(std::fabs(before), std::fabs(after));
        const float m = (points_[i + 1].y - points_[i - 1].y) / (points_[i + 1].x - points_[i - 1].x);
        slopes_[i] = std::clamp(m, -limit, limit);
    }
}

int RoadLine::segment(float x) const {
    auto it = std::upper_bound(points_.begin(), points_.end(), x, [](float v, const Vec2& p) { return v < p.x; });
    const int i = static_cast<int>(it - points_.begin()) - 1;
    return std::clamp(i, 0, static_cast<int>(points_.size()) - 2);
}

// The Hermite piece under x: its ends, their slopes times its width, its
// width and where x lies in it (0 to 1).
struct RoadLine::Piece {
    float z0, z1, m0, m1, h, t;
};

RoadLine::Piece RoadLine::pieceAt(float x) const {
    const size_t i = static_cast<size_t>(segment(x));
    const Vec2 a = points_[i], b = points_[i + 1];
    const float h = b.x - a.x;
    return {a.y, b.y, h * slopes_[i], h * slopes_[i + 1], h, std::clamp((x - a.x) / h, 0.0f, 1.0f)};
}

float RoadLine::z(float x) const {
    if (empty()) return points_.empty() ? 0.0f : points_[0].y;
    const Piece p = pieceAt(x);
    const float t = p.t, t2 = t * t, t3 = t2 * t;
    return (2 * t3 - 3 * t2 + 1) * p.z0 + (t3 - 2 * t2 + t) * p.m0 + (-2 * t3 + 3 * t2) * p.z1 + (t3 - t2) * p.m1;
}

float RoadLine::slope(float x) const {
    if (empty()) return 0;
    const Piece p = pieceAt(x);
    const float t = p.t, t2 = t * t;
    return ((6 * t2 - 6 * t) * p.z0 + (3 * t2 - 4 * t + 1) * p.m0 + (-6 * t2 + 6 * t) * p.z1 +
            (3 * t2 - 2 * t) * p.m1) /
           p.h;
}

float RoadLine::curvature(float x) const {
    if (empty()) return 0;
    const Piece p = pieceAt(x);
    const float t = p.t;
    const float dd =
        ((12 * t - 6) * p.z0 + (6 * t - 4) * p.m0 + (-12 * t + 6) * p.z1 + (6 * t - 2) * p.m1) / (p.h * p.h);
    const float s = slope(x);
    return dd / std::pow(1 + s * s, 1.5f);
}

Vec3 RoadLine::direction(float x) const { return glm::normalize(Vec3(1, 0, slope(x))); }

Vec3 RoadLine::side(float x) const {
    const Vec3 d = direction(x);
    return {-d.z, 0, d.x};
}

float RoadLine::headingDegrees(float x) const {
    // Yaw of a car's forward (+Z) turned onto the road: 90 along +X, less towards +Z.
    return 90.0f - det::atan(slope(x)) * 180.0f / 3.14159265f;
}

}  // namespace lap
