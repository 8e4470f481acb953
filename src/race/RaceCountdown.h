// The start of a race: the whole field stands held on the grid while "3",
// "2" and "1" count down a second each, then "GO!" and every car is let go
// at once. Race time and the race's timed rules count from GO (the vehicle
// package's hold, fieldHeld()).
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace lap {

class Text;

class RaceCountdown : public Behaviour {
public:
    Ref<Text> label;         // the big number over the grid; hidden once "GO!" has been up
    int from = 3;            // the first number shown
    float stepSeconds = 1;   // seconds of game time each number stays up
    float goSeconds = 0.8f;  // seconds of game time "GO!" stays up after the start

    void start() override;
    void update() override;

private:
    void show();
    double go_ = 0;  // game time of GO
};

}  // namespace lap
