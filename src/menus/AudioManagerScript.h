// Applies the sound switch: every frame, the audio source on the first object
// tagged "AudioManager" gets volume 0 while the switch is off and 1 otherwise,
// and every other sound of the game (engines, effects) is silenced with it.
#pragma once

#include "platform/core/Component.h"

namespace lap {

class AudioManagerScript : public Behaviour {
public:
    void update() override;
};

}  // namespace lap
