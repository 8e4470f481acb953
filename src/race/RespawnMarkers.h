// Lays a race's respawn markers out along its road once the road is known:
// one just past the end of every bend and more along the straights, each on
// the road and facing along it, and between them quiet ones (a touch zone and
// nothing to see) so that no stretch of road is long without one. A car
// touches a marker only once its middle has passed the marker, so R puts the
// car back on the road a short way behind the farthest point it reached and
// never ahead of it: a respawn never skips a bend or a lap box. Laid for every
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
    TemplateRef marker;            // a marker one sees: a trigger volume, a FindPlayerRaycast, posts
    TemplateRef quietMarker;       // the same without the posts (the marker above where there is none)
    int laps = 3;                  // laps of the road to lay markers on
    float bendCurvature = 0.004f;  // 1/metres: road bending tighter than this is a bend
    float past = 8;                // metres past a bend's end a marker stands
    float spacing = 150;           // metres: the longest straight without a marker one sees
    float fill = 20;               // metres: the longest stretch without any marker
    float zoneWidth = 27;          // metres across a touch zone: a car against either wall reaches it
                                   // (the walls stand at 15), and it stays clear of them and of the ground
    float height = 0.8f;           // metres above the road a car is put back at

    void update() override;

    // Where the markers of one lap stand, as x along the road (lap 0), sorted,
    // and whether each is one of the markers one sees.
    struct Spot {
        float x;
        bool seen;
    };
    static std::vector<Spot> layout(const LapRoad& road, float bendCurvature, float past, float spacing, float fill);

private:
    void lay(const LapRoad& road);
    bool laid_ = false;
};

}  // namespace lap
