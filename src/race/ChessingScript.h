// The chase mode's progress display: shows the count panel of the current
// checkpoint count and runs that checkpoint's countdown, each switched on by
// its own 2-second tick; every other panel and countdown is off at once.
#pragma once

#include "platform/core/Component.h"

#include <vector>

namespace lap {

class ChessingScript : public Behaviour {
public:
    static int chessCount;  // chase checkpoints the player has reached

    std::vector<ObjectRef> checkPoints;  // element i carries the countdown run at count i
    std::vector<ObjectRef> countPanels;  // element i is shown at count i

    void start() override;
    void update() override;

private:
    float timer = 0;   // seconds of game time since the last panel tick
    float timer2 = 0;  // seconds of game time since the last countdown tick
};

}  // namespace lap
