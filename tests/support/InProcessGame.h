// A headless game inside the test's own process, wired the way the app wires
// it: a content folder's scene list, the engine, a script player and the
// physics world. Tests then step frames and look at the scene directly.
#pragma once

#include "app/Script.h"
#include "app/ScriptPlayer.h"
#include "platform/core/Engine.h"
#include "platform/scene/ContentLibrary.h"
#include "platform/vehicle/GamePhysics.h"

#include <memory>
#include <string>
#include <vector>

namespace lap::testing {

class InProcessGame {
public:
    // `registry` must outlive the game (the library reads types from it).
    InProcessGame(const std::string& contentDir, const TypeRegistry& registry) : library(contentDir, registry) {}
    ~InProcessGame() {
        if (player_) engine.removeSystem(player_.get());
        physics.uninstall();
    }

    // Reads the scene list, checks the script and loads `scene`; false with the
    // first problem in `error`.
    bool start(int scene, const std::string& script, std::string& error) {
        std::vector<ContentError> errs;
        if (!library.loadIndex(errs)) {
            error = errs.empty() ? "the scene list cannot be read" : errs[0].text();
            return false;
        }
        ScriptParse parsed = parseScript(script);
        if (!parsed.error.empty()) {
            error = parsed.error;
            return false;
        }
        engine.setSceneSource(&scenes_);
        player_ = std::make_unique<ScriptPlayer>(std::move(parsed.commands));
        engine.addSystem(player_.get());
        physics.install(engine);
        return engine.loadSceneNow(scene, error);
    }

    ContentLibrary library;
    Engine engine;
    GamePhysics physics;  // after the engine, so it goes first

private:
    ContentScenes scenes_{library};
    std::unique_ptr<ScriptPlayer> player_;
};

}  // namespace lap::testing
