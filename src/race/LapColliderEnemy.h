// An opponent car's lap counter: each entry into a "LapBoxEnemy" trigger raises
// the number on the car's own badge by one, and a raised number of 3 or more
// means the opponent is ahead of the player: the loss flag goes up.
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
