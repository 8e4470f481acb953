// Holds the respawn point that checkpoint markers register, shows the respawn
// button once there is one, and puts the player's car back there on the
// button or the R key, followed by a lockout of a little over a second.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace lap {

class RestartPosition : public Behaviour {
public:
    int valueRepos = 0;     // 1 once a marker has registered; the button shows while above 0
    TransformRef rePos;     // the respawn point (markers set it; a scene may preset one)
    ObjectRef playerSpwan;  // the car that is moved
    ObjectRef rePosButton;  // the respawn button

    void start() override;
    void update() override;
    void ReSpwanPlayer();  // button handler

private:
    void respawn();

    bool once = false;  // lockout running
    float timmer = 0;   // seconds of game time into the lockout
};

// The trace line of a car put back: "respawn <car> <how> <x>" (how: "key"
// for R, the pad's Y or the button; "rescue" when the game did it).
void traceRespawn(const GameObject& car, const char* how);

}  // namespace lap
