// Pause during a race: the pause button freezes game time, shows the pause
// panel and switches to the second camera; resume runs time again, hides the
// panel and, once a one-second wait of game time has run out, brings the race
// camera back. Escape (a phone's back button) pauses, and in pause resumes.
#pragma once

#include "platform/core/Component.h"

namespace lap {

class PauseMenuScript : public Behaviour {
public:
    ObjectRef pausePanel;
    ObjectRef cam1;  // the race camera, active while playing
    ObjectRef cam2;  // the camera active while paused

    void start() override;
    void update() override;
    void PauseOn();
    void Resume();

private:
    Sequence CamAct();
    bool paused = false;
};

}  // namespace lap
