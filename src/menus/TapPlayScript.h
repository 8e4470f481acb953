// The tap-to-play overlay: shown when its scene starts, hidden by its button.
// Return, Space and a gamepad's A press the button too, for desktop and TV
// players who have no touch screen.
#pragma once

#include "platform/core/Component.h"

namespace lap {

class TapPlayScript : public Behaviour {
public:
    ObjectRef tapPlayMenu;

    void start() override;
    void update() override;
    void TapButton();
};

}  // namespace lap
