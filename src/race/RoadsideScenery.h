// Scenery made for a straight road, laid along the race's winding one: each
// top-level child keeps its distance along the road and its distance to the
// side, and turns with the road. Things close to the road move out past its
// walls; things standing across it (arches) stay across it.
#pragma once

#include "platform/core/Component.h"

namespace lap {

class RoadsideScenery : public Behaviour {
public:
    float clearance = 17;  // metres from the centre line that stay free of scenery

    void update() override;

private:
    bool laid_ = false;
};

}  // namespace lap
