// "RACE AGAIN" on the result screens plays the run that led there: the chase
// after a chase, a race (through the loading screen) after a race. Each way
// into a run marks itself on start (the loading screen, the chase, the
// endless road); the result screens' button loads the latest mark.
#pragma once

#include "platform/core/Component.h"
#include "state/SceneIndex.h"

namespace lap {

class RunAgain : public Behaviour {
public:
    int sceneNum = -1;  // 1 and up: starting this scene marks it as the run to play again
    // The scene the result screens' button loads; a race (by way of the loading
    // screen) until some run has marked itself. Survives scene loads.
    static int againScene;

    void start() override;
    void Again();  // button handler
};

}  // namespace lap
