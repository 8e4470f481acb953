// Escape, and the back button of a phone (which the platform reports as
// Escape), on screens whose way back is a scene: the garage and the result
// screens go to the title. Races, the chase and the endless road pause
// instead (PauseMenuScript), and the title opens its quit panel (EndPanel).
#pragma once

#include "platform/core/Component.h"

namespace lap {

class BackKey : public Behaviour {
public:
    int sceneNum = 0;  // the scene the back key loads

    void update() override;
};

}  // namespace lap
