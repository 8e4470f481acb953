// How to drive, shown once per launch of the game at the first start of a
// run (a race, the chase or the endless road): a panel with the keys, the
// gamepad and the touch buttons that goes again after a few seconds of play.
// While the game is paused it steps aside for the pause panel.
#pragma once

#include "platform/core/Component.h"

namespace lap {

class ControlsHint : public Behaviour {
public:
    ObjectRef panel;    // the panel with the controls
    float seconds = 7;  // seconds of game time it stays up; a pause holds it
    static bool shown;  // the panel has been put up in this launch

    void start() override;
    void update() override;

private:
    Sequence Hide();
    bool up_ = false;  // put up in this scene and not yet gone
};

}  // namespace lap
