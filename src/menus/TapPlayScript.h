// The tap-to-play overlay: shown when its scene starts, hidden by its button.
#pragma once

#include "platform/core/Component.h"

namespace lap {

class TapPlayScript : public Behaviour {
public:
    ObjectRef tapPlayMenu;

    void start() override;
    void TapButton();
};

}  // namespace lap
