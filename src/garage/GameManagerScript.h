// Keeps the point balance and the play time of a scene where points are earned.
#pragma once

#include "platform/core/Component.h"

namespace lap {

class GameManagerScript : public Behaviour {
public:
    static int sliderCount;  // drums started since the last one that showed its hint
    static int pointCount;   // the player's point balance
};

}  // namespace lap
