// Clears away an object the game spawned and no longer needs: it is destroyed
// a set time after it started, or once it lies a set distance behind the
// object tagged "Player", whichever comes first. Keeps endless runs bounded.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace lap {

class Lifetime : public Behaviour {
public:
    float lifeSeconds = 0;       // seconds of game time from its first frame; 0: no time limit
    float behindDistance = 0;    // metres behind the player; 0: no distance limit
    Vec3 runDirection{1, 0, 0};  // the way the run goes; zero: distance in any direction

    void start() override;
    void update() override;

private:
    ObjectRef player;
    bool leaving = false;
};

}  // namespace lap
