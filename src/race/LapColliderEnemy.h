// An opponent car's lap counter: each entry into a "LapBoxEnemy" trigger (the
// finish) raises the number on the car's own badge by one and raises the loss
// flag: the opponent has finished before the player. The crossing is timed
// within the frame, for a photo finish (FinishLine).
#pragma once

#include "platform/core/Component.h"

namespace lap {

class LapColliderEnemy : public Behaviour {
public:
    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;

private:
    bool once = false;  // counted an entry; re-armed by the next exit from any lap trigger
};

}  // namespace lap
