// The way out for a car that stands: once the player's car has stood still
// for a moment of racing (stopped against a wall, turned across the road),
// the respawn key and button are put in front of the player: a line saying
// what to press, and the RESPAWN button glowing, until the car moves again.
// The game never moves such a car itself; the player decides.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace lap {

class Image;

class RespawnPrompt : public Behaviour {
public:
    ObjectRef car;                  // the player's car
    ObjectRef prompt;               // what to press, up while the car stands
    Ref<Image> button;              // the respawn button's image, glowing meanwhile
    float stillSpeed = 4;           // km/h: slower than this the car stands
    float stillSeconds = 1.5f;      // seconds of racing standing before the prompt comes up
    Color glow{0.62f, 0.9f, 1, 1};  // the button's colour at the top of its glow

    void start() override;
    void update() override;

private:
    void show(bool up);
    float still_ = 0;  // seconds the car has stood
    float phase_ = 0;  // seconds into the glow
    bool up_ = false;
    Color normal_;
};

}  // namespace lap
