// A settings button that steps through a stored choice: the store key holds
// the index into `choices` (0, never written, is the first), and the label
// shows the choice's name. STEERING (BUTTONS / TILT) and RUMBLE (ON / OFF)
// are two; whatever reads the key acts on it.
#pragma once

#include "platform/core/Component.h"
#include "platform/ui/Text.h"

#include <string>
#include <vector>

namespace lap {

class SettingSwitch : public Behaviour {
public:
    Ref<Text> label;
    std::string key;                   // the store key
    std::vector<std::string> choices;  // the label of each stored value, from 0

    void update() override;
    void Toggle();  // button handler: the next choice, after the last the first
    // The stored index, as a choice (out of range reads as the first).
    int current() const;
};

}  // namespace lap
