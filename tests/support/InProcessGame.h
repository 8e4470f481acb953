// A headless game inside the test's own process, wired the way the app wires
// it: a content folder's scene list, the engine, a script player and the
// physics world. Tests then step frames and look at the scene directly.
// ShippedGame is the one fixture for such tests on the shipped content.
#pragma once

#include "app/App.h"
#include "app/Script.h"
#include "app/ScriptPlayer.h"
#include "garage/CarSellection.h"
#include "garage/GameManagerScript.h"
#include "menus/ControlsHint.h"
#include "menus/RunAgain.h"
#include "menus/VolumeScripts.h"
#include "platform/core/Engine.h"
#include "platform/render/TexturePatterns.h"
#include "platform/scene/ContentLibrary.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/vehicle/GamePhysics.h"
#include "race/ChessingScript.h"
#include "race/FinishLine.h"
#include "race/LapManagerScript.h"
#include "race/RaceRecord.h"
#include "race/WinLooseScript.h"
#include "state/SceneIndex.h"

#include <gtest/gtest.h>

#include <cmath>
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

// The class-wide fields the shipped scenes share, as a fresh launch has them.
inline void resetClassWideFields() {
    CarSellection::colorPoint = 0;
    ChessingScript::chessCount = 0;
    ControlsHint::shown = false;
    FinishLine::reset();
    GameManagerScript::pointCount = 0;
    GameManagerScript::sliderCount = 0;
    LapManagerScript::lapPoint = 0;
    LapManagerScript::lapBoxPoint = 0;
    LapManagerScript::lapsDriven = 0;
    RaceRecord::last = RaceSummaryData();
    RunAgain::againScene = scenes::Loading;
    VolumeScripts::volumePoint = 0;
    WinLooseScript::winPoint = 0;
    WinLooseScript::loosePoint = 0;
}

// A test on the shipped content in this process: every type registered, the
// generated textures there, class-wide fields reset before and after, and
// `game` ready to start at any scene. Tests that need a second game make one
// on `reg` and start it with start(other, ...).
class ShippedGame : public ::testing::Test {
protected:
    static constexpr float kDt = 1.0f / 60;  // seconds, as the app's headless default

    ShippedGame() {
        registerGeneratedTextures();
        registerAllTypes(reg);
        resetClassWideFields();
    }
    ~ShippedGame() override { resetClassWideFields(); }

    // Starts `g` at `scene` with `script`; a load or script error fails the test.
    static bool start(InProcessGame& g, int scene, const std::string& script) {
        std::string error;
        const bool ok = g.start(scene, script, error);
        EXPECT_TRUE(ok) << error;
        return ok;
    }
    bool start(int scene, const std::string& script) { return start(game, scene, script); }

    // Runs `seconds` of frames of kDt (rounded to whole frames).
    static void run(Engine& e, float seconds) {
        for (long n = std::lround(seconds / kDt); n > 0; --n) e.frame(kDt);
    }
    void run(float seconds) { run(game.engine, seconds); }

    // The object at `path` in `game`; a missing one fails the test.
    GameObject* find(const char* path) const {
        GameObject* o = game.engine.findByPath(path);
        EXPECT_NE(o, nullptr) << path;
        return o;
    }
    static bool shown(const Engine& e, const char* name) {
        const GameObject* o = e.findByName(name);
        return o && o->activeInHierarchy();
    }

    TypeRegistry reg;
    InProcessGame game{LAPLINE_CONTENT_DIR, reg};
};

}  // namespace lap::testing
