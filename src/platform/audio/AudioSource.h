// A sound on a scene object: a clip, a volume from 0 to 1 applied at once,
// and whether it loops and plays when its scene starts.
#pragma once

#include "platform/core/Assets.h"
#include "platform/core/Component.h"

namespace lap {

class AudioSource : public Component {
public:
    SoundRef clip;
    float volume = 1.0f;
    bool loop = false;
    bool playOnStart = false;
};

}  // namespace lap
