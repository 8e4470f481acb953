// The race's road as one piece: the lap made from the ground tiles' centre
// lines, repeating at the tiles' leapfrog jump. On start it hands the lap to
// the computer drivers' route and puts the objects that stand on the road
// (markers, gates, ramps) onto it: an object keeps its x, its z becomes a
// sideways offset from the centre line, and it turns with the road. While the
// race runs it keeps solid ground and walls under every car, however far
// apart the field spreads: the tiles one sees follow the player's car only.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "track/LapRoad.h"
#include "track/RoadMesh.h"

#include <vector>

namespace lap {

class RigidBody;

class RaceRoad : public Behaviour {
public:
    std::vector<ObjectRef> tiles;         // ground tiles with a RoadTile, in any order
    float period = 1985;                  // metres a tile jumps when it leapfrogs
    ObjectRef route;                      // an AiRoute to fill with the lap's points
    std::vector<ObjectRef> placed;        // objects put onto the road on start
    std::vector<ObjectRef> placedGroups;  // objects whose children are put onto the road
    float routeStep = 4;                  // metres of x between route points

    void start() override;
    void update() override;
    void onDetach() override;

    const LapRoad& road() const { return road_; }
    // The road of the running race, once it has started; null in other scenes.
    static const RaceRoad* current();

    // The stretches of solid road laid now, as (tile index, lap) pairs.
    struct Laid {
        int tile;
        long lap;
        ObjectRef object;
    };
    const std::vector<Laid>& laid() const { return laid_; }

private:
    // A tile's solid parts in lap 0, read on start.
    struct Solid {
        Vec3 origin;
        float x0, x1;     // world x it covers in lap 0
        Vec3 groundCentre, groundSize;
        std::vector<WallBox> walls;
        float wallHeight, wallThickness;
    };
    void place(GameObject& o) const;
    void lay(int tile, long lap);
    LapRoad road_;
    std::vector<Solid> solid_;
    std::vector<Laid> laid_;
    std::vector<Ref<RigidBody>> cars_;
};

}  // namespace lap
