// A checkpoint box of the player's lap: every entry of the player's car counts
// one box towards the current lap. Only the active box reports entries, so the
// lap manager's switching is what keeps the boxes in order.
#pragma once

#include "platform/core/Component.h"

namespace lap {

class LapCollider : public Behaviour {
public:
    void onTriggerEnter(Collider& other) override;
};

}  // namespace lap
