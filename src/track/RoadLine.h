// The centre line of a road that runs along +X: z as a smooth function of x
// through control points, with the tangent along +X at both ends so that
// pieces of road join without a kink. Heading and curvature come from the
// same curve.
#pragma once

#include "platform/core/Math.h"

#include <vector>

namespace lap {

class RoadLine {
public:
    RoadLine() = default;
    // Points are (x, z) in metres with x strictly increasing; at least two.
    explicit RoadLine(std::vector<Vec2> points);

    bool empty() const { return points_.size() < 2; }
    float startX() const { return points_.front().x; }
    float endX() const { return points_.back().x; }

    // Clamped to the line's ends.
    float z(float x) const;
    float slope(float x) const;      // dz/dx
    float curvature(float x) const;  // 1/metres, positive bending towards +Z
    Vec3 point(float x) const { return {x, 0, z(x)}; }
    Vec3 direction(float x) const;        // unit, on the ground
    Vec3 side(float x) const;             // unit, to the +Z side of the direction
    float headingDegrees(float x) const;  // about world up, 90 along +X (a car's yaw)

private:
    struct Piece;
    int segment(float x) const;
    Piece pieceAt(float x) const;
    std::vector<Vec2> points_;
    std::vector<float> slopes_;
};

}  // namespace lap
