// The centre line and what is made from it: straight and level ends so tiles
// join without a kink, no overshoot between points, a lap that repeats by its
// period, strips whose edges keep their offset, the field beside the road
// and not under it, and wall boxes that follow the bend within their
// tolerance and leave no gap between them.
#include "track/LapRoad.h"
#include "track/RoadLine.h"
#include "track/RoadMesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace lap {
namespace {

const std::vector<Vec2> kBend = {{-250, 0}, {-225, 0}, {-60, 0}, {40, 30}, {120, 32}, {225, 0}, {250, 0}};

TEST(RoadLineTest, EndsRunAlongXAndTheLineNeverOvershootsItsPoints) {
    const RoadLine line(kBend);
    for (float x : {-250.0f, -240.0f, 240.0f, 250.0f}) {
        EXPECT_NEAR(line.z(x), 0, 1e-4f) << x;
        EXPECT_NEAR(line.slope(x), 0, 1e-4f) << x;
        EXPECT_NEAR(line.headingDegrees(x), 90, 1e-3f) << x;
    }
    float highest = -1e9f;
    for (float x = -250; x <= 250; x += 0.5f) {
        highest = std::max(highest, line.z(x));
        // Slope and curvature agree with the curve itself.
        const float h = 0.05f;
        EXPECT_NEAR(line.slope(x), (line.z(x + h) - line.z(x - h)) / (2 * h), 2e-2f) << x;
    }
    EXPECT_LE(highest, 32.0f + 1e-3f) << "the crest overshoots its point";
    EXPECT_GT(line.curvature(-50), 0) << "bending towards +Z";
    EXPECT_LT(line.curvature(150), 0) << "and back";
    EXPECT_NEAR(glm::dot(line.side(0), line.direction(0)), 0, 1e-5f);
}

TEST(RoadLineTest, ALapRepeatsByItsPeriodAndAnswersForTheTileUnderX) {
    LapRoad lap;
    lap.setPeriod(985);
    lap.add(RoadLine(kBend), {150, 0, 0}, 9);
    lap.add(RoadLine({{-250, 0}, {-100, -20}, {100, -20}, {250, 0}}), {650, 0, 0}, 7);
    EXPECT_NEAR(lap.startX(), -100, 1e-4f);
    for (float x : {0.0f, 190.0f, 560.0f, 700.0f}) {
        EXPECT_NEAR(lap.point(x + 985).z, lap.point(x).z, 1e-3f) << x;
        EXPECT_NEAR(lap.point(x + 2 * 985).z, lap.point(x).z, 1e-3f) << x;
    }
    EXPECT_EQ(lap.halfWidth(100), 9);
    EXPECT_EQ(lap.halfWidth(650), 7);
    // A point 4 m to the +Z side of the road is 4 m off it, whichever way the road heads.
    for (float x : {100.0f, 190.0f, 650.0f}) {
        const Vec3 p = lap.point(x) + lap.side(x) * 4.0f;
        EXPECT_NEAR(lap.lateral(p), 4, 0.05f) << x;
    }
}

TEST(RoadMeshTest, StripEdgesKeepTheirOffsetAndWallBoxesFollowTheBendWithoutGaps) {
    const RoadLine line(kBend);
    const RoadSpan span{-250, 250, 2};
    const MeshData strip = roadStrip(line, span, -9, 9, 0.01f, 12.5f);
    ASSERT_EQ(strip.vertices.size() % 2, 0u);
    for (size_t i = 0; i + 1 < strip.vertices.size(); i += 2) {
        const Vec3 a = strip.vertices[i].position, b = strip.vertices[i + 1].position;
        EXPECT_NEAR(glm::length(Vec3(a.x - b.x, 0, a.z - b.z)), 18, 1e-2f);
        EXPECT_GT(strip.vertices[i].normal.y, 0.99f);
    }
    for (size_t t = 0; t < strip.indices.size(); t += 3) {
        const Vec3 p0 = strip.vertices[strip.indices[t]].position, p1 = strip.vertices[strip.indices[t + 1]].position,
                   p2 = strip.vertices[strip.indices[t + 2]].position;
        EXPECT_GT(std::fabs(glm::cross(p1 - p0, p2 - p0).y), 1e-4f) << "a folded or empty triangle";
    }

    for (float offset : {-15.0f, 15.0f}) {
        const std::vector<WallBox> boxes = wallBoxes(line, span, offset, 0.15f, 0.8f);
        ASSERT_GT(boxes.size(), 10u);
        for (size_t i = 0; i < boxes.size(); ++i) {
            const WallBox& b = boxes[i];
            const double yaw = static_cast<double>(b.yawDegrees) * 3.14159265358979 / 180;
            const Vec3 along(static_cast<float>(std::sin(yaw)), 0, static_cast<float>(std::cos(yaw)));
            // Its middle lies on the wall's line, within the tolerance.
            float nearest = 1e9f;
            for (float x = b.centre.x - 30; x < b.centre.x + 30; x += 0.05f) {
                const Vec3 onWall = line.point(x) + line.side(x) * offset;
                nearest = std::min(nearest, glm::length(b.centre - onWall));
            }
            EXPECT_LT(nearest, 0.17f) << i;
            if (i + 1 < boxes.size()) {
                // Its far end reaches into the next box: no car slips through a joint.
                const Vec3 end = b.centre + along * (b.length * 0.5f);
                const WallBox& n = boxes[i + 1];
                const double nyaw = static_cast<double>(n.yawDegrees) * 3.14159265358979 / 180;
                const Vec3 nalong(static_cast<float>(std::sin(nyaw)), 0, static_cast<float>(std::cos(nyaw)));
                EXPECT_GT(glm::dot(end - n.centre, nalong), -n.length * 0.5f) << i;
            }
        }
    }
}

// How many triangles of `m` cover the point (x, z) seen from above.
int cover(const MeshData& m, float x, float z) {
    int n = 0;
    for (size_t t = 0; t < m.indices.size(); t += 3) {
        const Vec3 a = m.vertices[m.indices[t]].position, b = m.vertices[m.indices[t + 1]].position,
                   c = m.vertices[m.indices[t + 2]].position;
        auto side = [&](Vec3 p, Vec3 q) { return (q.x - p.x) * (z - p.z) - (q.z - p.z) * (x - p.x); };
        const float d0 = side(a, b), d1 = side(b, c), d2 = side(c, a);
        n += (d0 >= 0 && d1 >= 0 && d2 >= 0) || (d0 <= 0 && d1 <= 0 && d2 <= 0);
    }
    return n;
}

TEST(RoadMeshTest, TheFieldLiesBesideTheRoadAndTheKerbsNotUnderThemAndLeavesNoCrack) {
    // As a race tile makes them: cross-sections thinned to what the bend needs.
    struct Case {
        const char* name;
        std::vector<Vec2> points;
        size_t mostRoadTriangles;
    };
    const Case cases[] = {{"straight", {{-250, 0}, {-225, 0}, {225, 0}, {250, 0}}, 2}, {"bend", kBend, 120}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RoadLine line(c.points);
        const RoadSpan span{-250, 250, 2, 0.05f, 15.4f};
        const MeshData road = roadStrip(line, span, -9, 9, 0.01f, 12.5f);
        MeshData kerbs = roadStrip(line, span, 9, 10.4f, 0.015f, 8, true);
        appendMesh(kerbs, roadStrip(line, span, -10.4f, -9, 0.015f, 8, true));
        MeshData field = roadsideGround(line, span, 10.4f, 700, 0);
        appendMesh(field, roadsideGround(line, span, -10.4f, -700, 0));
        EXPECT_LE(road.indices.size() / 3, c.mostRoadTriangles) << "a straight stretch needs no cross-sections";
        // Every point of the tile lies on exactly one of them: no field under
        // the road, no crack where the field meets the kerbs.
        int bad = 0;
        for (float x = -249.31f; x < 250; x += 3.7f)
            for (float z = -699.17f; z < 700; z += std::fabs(z) < 40 ? 0.173f : 9.1f) {
                const int n = cover(road, x, z) + cover(kerbs, x, z) + cover(field, x, z);
                if (n != 1 && ++bad < 5) ADD_FAILURE() << n << " surfaces at x " << x << ", z " << z;
            }
        EXPECT_EQ(bad, 0);
        // The thinned edges still follow the bend.
        for (size_t i = 0; i < road.vertices.size(); i += 2) {
            const float x = (road.vertices[i].position.x + road.vertices[i + 1].position.x) * 0.5f;
            EXPECT_NEAR((road.vertices[i].position.z + road.vertices[i + 1].position.z) * 0.5f, line.z(x), 0.06f);
        }
    }
}

}  // namespace
}  // namespace lap
