// Keeps its object on the player's car, shifted along the world X axis.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace lap {

class PlayerFollowScript : public Behaviour {
public:
    bool reversed = false;  // false: the offset is subtracted from X; true: added
    float offsetX = 0;      // metres

    void start() override;
    void update() override;

private:
    ObjectRef player;
};

}  // namespace lap
