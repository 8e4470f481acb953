// Moves its object towards a target at a fixed speed, optionally facing it.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace lap {

class FollowTargetScript : public Behaviour {
public:
    TransformRef target;
    float speed = 0;            // metres per second of game time
    bool TargetLookOn = false;  // also face the target

    void update() override;
};

}  // namespace lap
