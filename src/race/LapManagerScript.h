// Counts the player's laps through the five checkpoint boxes and drives the
// lap bar, lap labels and banners of a race.
#pragma once

#include "platform/core/Component.h"

namespace lap {

class LapManagerScript : public Behaviour {
public:
    static int lapPoint;     // laps completed in this race; 5 once it is finished
    static int lapBoxPoint;  // boxes passed in the current lap
};

}  // namespace lap
