// Moves a ground tile that has fallen behind to the front of the row again, so
// the track never ends. Sits on the trigger volume that trails the cars.
#pragma once

#include "platform/core/Component.h"

namespace lap {

class BGLooper : public Behaviour {
public:
    float noOfGround = 3;   // tiles in the row: the jump is this many tile lengths
    bool reversed = false;  // the cars drive towards -X, so tiles jump that way

    void onTriggerEnter(Collider& other) override;
};

}  // namespace lap
