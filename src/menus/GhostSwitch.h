// The settings switch for the ghost car that drives a race's best run:
// "ON" or "OFF", kept in the progress store so it outlasts the run.
#pragma once

#include "platform/core/Component.h"
#include "platform/ui/Text.h"

namespace lap {

class GhostSwitch : public Behaviour {
public:
    Ref<Text> label;  // shows the current choice

    void update() override;
    void Toggle();  // button handler
};

}  // namespace lap
