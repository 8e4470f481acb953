// Rides on the player's car and shows a fast-driving effect above 120 km/h.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace lap {

class PlayerFollowRayScript : public Behaviour {
public:
    ObjectRef followObj;  // the fast-driving effect

    void start() override;
    void update() override;

private:
    ObjectRef player;
};

}  // namespace lap
