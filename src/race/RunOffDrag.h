// The grass beside the road costs speed: every car whose middle is past the
// kerbs, on the ground, loses a share of its ground speed each second, so a
// car off the road crawls at a few tens of km/h until it is back on.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

#include <vector>

namespace lap {

class RaceRoad;
class RigidBody;

class RunOffDrag : public Behaviour {
public:
    ObjectRef road;       // the object with the RaceRoad
    float drag = 0.6f;    // share of ground speed lost per second (1/s)
    float margin = 1.2f;  // metres past the road's edge before the grass begins

    void start() override;
    void update() override;

private:
    std::vector<Ref<RigidBody>> cars_;
};

}  // namespace lap
