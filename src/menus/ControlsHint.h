// How to drive: a panel with the keys, the gamepad and the touch buttons. In
// a race it stands over the grid during the countdown and goes at GO, so it
// never covers the road while racing; in the other runs (the chase, the
// endless road) it comes up once per launch at the first start and goes
// again after a few seconds of play. While the game is paused it steps aside
// for the pause panel.
#pragma once

#include "platform/core/Component.h"

namespace lap {

class ControlsHint : public Behaviour {
public:
    ObjectRef panel;       // the panel with the controls
    float seconds = 7;     // seconds of game time it stays up; a pause holds it
    bool untilGo = false;  // a race: up on every grid, gone when the field is let go
    static bool shown;     // the timed panel has been put up in this launch

    void start() override;
    void update() override;

private:
    Sequence Hide();
    bool up_ = false;  // put up in this scene and not yet gone
};

}  // namespace lap
