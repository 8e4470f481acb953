// Menu buttons: each one loads the scene whose index its button passes.
#pragma once

#include "platform/core/Component.h"

namespace lap {

class Menu : public Behaviour {
public:
    // Loads scene `sceneNum` at the start of the next frame.
    void SceneChanger(int sceneNum);
};

}  // namespace lap
