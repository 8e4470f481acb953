// One ground tile's stretch of road, made from its centre line when the tile
// starts: the surface (drawn by the tile's road object, whose texture follows
// the selection), red and white kerbs and barrier walls on both sides, and
// the field beside it. The walls' solid boxes, which no car passes, are laid
// by the race's RaceRoad under every car, wherever the tile happens to be.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "track/RoadLine.h"
#include "track/RoadMesh.h"

#include <string>
#include <vector>

namespace lap {

class RoadTile : public Behaviour {
public:
    // Centre line in the tile's own space: (x, ignored, z) in metres, x rising.
    // The first two and last two points should lie at z = 0 so that tiles
    // meet straight and level with their neighbours.
    std::vector<Vec3> points;
    float halfWidth = 9;      // metres from the centre line to the road's edge
    float wallOffset = 15;    // metres from the centre line to the middle of a wall
    float wallHeight = 1.2f;  // metres
    float wallThickness = 0.8f;
    ObjectRef road;  // draws the surface
    // The tile's field (a plane, optional): its mesh is cut along the kerbs so
    // the field lies beside the road and not under it, where a GPU would
    // shade it only for the road to cover it again.
    ObjectRef ground;
    Color wallColor{0.9f, 0.92f, 0.95f, 1};

    void start() override;

    // The centre line, in the tile's own space.
    RoadLine line() const;
    // The walls of both sides as solid boxes, in the tile's own space.
    std::vector<WallBox> solidWalls() const;
    // Metres: the solid wall stands well above the barrier one sees, so a car
    // that hits it at speed is turned aside instead of riding up and over.
    float solidWallHeight() const;

private:
    std::string meshName(const char* part, const float* extra = nullptr, size_t extraCount = 0) const;
    void cutGround(const RoadLine& line, const RoadSpan& span);
};

}  // namespace lap
