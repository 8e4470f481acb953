// Lays a race's respawn markers out along its road once the road is known:
// one just past the end of every bend, facing along the road, whose touch
// zone reaches back over the bend from where it curves tightest, so that R puts a
// car that crashed in a bend back on the road after that bend; and more on
// the straights, so that no stretch of road is far from one. Laid for every
// lap of the race, in order along the road, so the marker touched last is the
// one farthest on.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Ref.h"

#include <vector>

namespace lap {

class LapRoad;

class RespawnMarkers : public Behaviour {
public:
    ObjectRef road;                // the object with the RaceRoad
    TemplateRef marker;            // a marker: a trigger volume and a FindPlayerRaycast
    int laps = 3;                  // laps of the road to lay markers on
    float bendCurvature = 0.004f;  // 1/metres: road bending tighter than this is a bend
    float past = 8;                // metres past a bend's end a marker stands
    float spacing = 150;           // metres: the longest straight without a marker
    float zoneWidth = 32;          // metres across the road a touch zone covers (the walls stand at 15)
    float height = 0.8f;           // metres above the road a car is put back at

    void update() override;

    // Where the markers of one lap stand, as x along the road (lap 0), and
    // where each one's touch zone begins (its own x for a marker on a straight).
    struct Spot {
        float x;
        float zoneFrom;
    };
    static std::vector<Spot> layout(const LapRoad& road, float bendCurvature, float past, float spacing);

private:
    void lay(const LapRoad& road);
    bool laid_ = false;
};

}  // namespace lap
