// The road of one lap as the race sees it: the centre lines of the ground
// tiles laid end to end along +X, repeating every `period` metres (the jump
// a tile makes when it leapfrogs ahead), so it answers for any x of any lap
// whichever tiles happen to lie there.
#pragma once

#include "platform/core/Math.h"
#include "track/RoadLine.h"

#include <vector>

namespace lap {

class LapRoad {
public:
    // A tile's line, given in a space whose origin lies at world `origin`.
    void add(const RoadLine& line, const Vec3& origin, float halfWidth);
    void setPeriod(float metres) { period_ = metres; }

    bool empty() const { return pieces_.empty(); }
    float startX() const;  // world x where lap 0 begins
    float period() const { return period_; }

    Vec3 point(float x) const;      // on the centre line, on the ground
    Vec3 direction(float x) const;  // unit
    Vec3 side(float x) const;       // unit, to the +Z side
    float headingDegrees(float x) const;
    float curvature(float x) const;
    float halfWidth(float x) const;
    // Signed distance of `p` from the centre line, positive on the +Z side.
    float lateral(const Vec3& p) const;

private:
    struct Piece {
        RoadLine line;
        Vec3 origin;
        float halfWidth;
        float x0, x1;  // world x covered in lap 0
    };
    // The piece under x and x in its own space.
    const Piece& piece(float x, float& local) const;
    std::vector<Piece> pieces_;
    float period_ = 0;
};

}  // namespace lap
