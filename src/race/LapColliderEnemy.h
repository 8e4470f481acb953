// An opponent car's lap counter: each entry into a "LapBoxEnemy" trigger (the
// finish) raises the number on the car's own badge by one and raises the loss
// flag: the opponent has finished before the player.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace lap {

class LapColliderEnemy : public Behaviour {
public:
    // The car that raised the loss flag last; the race outcome compares it
    // with the player's car when both finish in the same frame.
    static ObjectRef lastFinisher;

    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;

private:
    bool once = false;  // counted an entry; re-armed by the next exit from any lap trigger
};

}  // namespace lap
