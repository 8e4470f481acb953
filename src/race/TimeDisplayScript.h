// A chase checkpoint's countdown: while enabled it falls by 10 per second of
// game time, reads as hours:minutes:seconds, shows the distance to the
// player's car, and loses the run (scene 5) when it runs out.
#pragma once

#include "platform/core/Component.h"
#include "platform/ui/Text.h"

namespace lap {

class TimeDisplayScript : public Behaviour {
public:
    float timer = 0;  // remaining countdown, read as seconds on the label
    Ref<Text> countDownText;
    Ref<Text> displayDisText;

    void start() override;
    void update() override;

private:
    ObjectRef player;  // the first object tagged "Player" when this starts
};

}  // namespace lap
