// A scene list for behaviour tests: every scene builds empty, so a scene that
// a behaviour asks for loads without an error, and the test can read the
// request from Engine::pendingScene() in the frame it was made.
#pragma once

#include "platform/core/Engine.h"

#include <string>

namespace lap {

class SceneLog : public SceneSource {
public:
    int sceneCount() const override { return 16; }
    std::string sceneName(int index) const override { return "scene" + std::to_string(index); }
    bool build(int, Engine&, std::string&) override { return true; }
};

}  // namespace lap
