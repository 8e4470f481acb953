// How to drive, shown once per launch of the game at the first start of a
// run (a race, the chase or the endless road): a panel with the keys, the
// gamepad and the touch buttons that goes again after a few seconds of play.
#pragma once

#include "platform/core/Component.h"

namespace lap {

class ControlsHint : public Behaviour {
public:
    ObjectRef panel;      // the panel with the controls
    float seconds = 7;    // seconds of game time it stays up; a pause holds it
    static bool shown;    // the panel has been put up in this launch

    void start() override;

private:
    Sequence Hide();
};

}  // namespace lap
