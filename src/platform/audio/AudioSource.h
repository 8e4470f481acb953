// A sound on a scene object: a clip, a volume from 0 to 1 applied at once,
// and whether it loops and plays when its scene starts. The audio system
// plays it while its object is active; deactivating the object stops it.
#pragma once

#include "platform/core/Assets.h"
#include "platform/core/Component.h"

#include <cstdint>

namespace lap {

class AudioSource : public Component {
public:
    SoundRef clip;
    float volume = 1.0f;  // 0 silent .. 1 full, applied in the frame it is set
    bool loop = false;
    bool playOnStart = false;
    float pitch = 1.0f;  // playback speed: 2 plays an octave up and twice as fast

    // Starts the clip from the beginning (at the end of this frame).
    void play() { ++playRequests_; }
    void stop() { ++stopRequests_; }
    // Whether it was sounding at the end of the last frame.
    bool isPlaying() const { return playing_; }

protected:
    void onAttach() override;
    void onDetach() override;

private:
    friend class AudioSystem;
    uint32_t playRequests_ = 0, stopRequests_ = 0;
    bool playing_ = false;
};

// The player car's engine: a looping clip whose pitch follows the speed of
// the VehicleController on this object (or, without one, on the "Player" car).
class EngineSound : public Component {
public:
    SoundRef clip;
    float volume = 0.5f;
    float idlePitch = 0.7f;  // at a standstill
    float topPitch = 2.0f;   // at topSpeed and above
    float topSpeed = 180;    // km/h

protected:
    void onAttach() override;
    void onDetach() override;
};

}  // namespace lap
