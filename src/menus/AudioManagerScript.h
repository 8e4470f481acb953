// Applies the sound switch: every frame, the audio source on the first object
// tagged "AudioManager" gets volume 0 while the switch is off and 1 otherwise.
#pragma once

#include "platform/core/Component.h"

namespace lap {

class AudioManagerScript : public Behaviour {
public:
    void update() override;
};

}  // namespace lap
