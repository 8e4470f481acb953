// The settings switch for the 3D view's resolution: "AUTO" follows the frame
// time (sharp when the phone keeps up, coarser when it does not), "FULL" keeps
// every pixel. The choice lives in the progress store, so it outlasts the run.
#pragma once

#include "platform/core/Component.h"
#include "platform/ui/Text.h"

namespace lap {

class ResolutionSwitch : public Behaviour {
public:
    Ref<Text> label;  // shows the current choice

    void update() override;
    void Toggle();  // button handler
};

}  // namespace lap
