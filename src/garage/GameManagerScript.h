// Keeps the point balance and the play time of a scene where points are earned:
// shows the balance, stores it every frame, caps it, and counts play time.
#pragma once

#include "platform/core/Component.h"
#include "platform/ui/Text.h"

namespace lap {

class GameManagerScript : public Behaviour {
public:
    static int sliderCount;  // drums started since the last one that showed its hint
    static int pointCount;   // the player's point balance
    Ref<Text> pointCountText;
    float timerCount = 0;  // play time of this scene: half its game time, seconds, from 0, capped at 100000

    void start() override;
    void update() override;

private:
    // What the float timerCount could not take of the steps added so far, seconds.
    double timerCarry_ = 0;
};

}  // namespace lap
