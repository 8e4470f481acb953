// A checkpoint marker: once the player's car has touched it, it registers
// itself as the respawn point of the scene's RestartPosition, every frame.
// Of several touched markers the one touched last is the respawn point,
// whatever order the markers run in.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace lap {

class FindPlayerRaycast : public Behaviour {
public:
    bool once = false;  // touched by the player's car; never reset

    void start() override;
    void update() override;
    void onTriggerEnter(Collider& other) override;

private:
    ObjectRef rePosition;    // the object tagged "RestartPos"
    TransformRef rePos;      // this marker
    double touchedAt_ = -1;  // game time of the first touch
};

}  // namespace lap
