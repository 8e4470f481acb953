// The shipped race wires a respawn marker every 250 m and a wrong-way sign
// that looks for the trigger trailing 12 m behind the car. Driven in-process
// on the first race: the respawn button comes with the first marker and R
// puts the car back on the last one touched; the sign stays dark while the
// car heads down the track and lights once it faces back the way it came.
#include "app/App.h"
#include "car/RestartPosition.h"
#include "platform/core/Engine.h"
#include "platform/render/TexturePatterns.h"
#include "platform/ui/Image.h"
#include "race/LapManagerScript.h"
#include "race/WinLooseScript.h"
#include "support/InProcessGame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace lap {
namespace {

using lap::testing::InProcessGame;

constexpr int kFirstRace = 7;
constexpr float kDt = 1.0f / 60;

class CarWiring : public ::testing::Test {
protected:
    void SetUp() override {
        registerGeneratedTextures();
        registerAllTypes(reg);
        LapManagerScript::lapPoint = 0;
        WinLooseScript::winPoint = 0;
        WinLooseScript::loosePoint = 0;
    }
    bool start(const std::string& script) {
        std::string error;
        const bool ok = game.start(kFirstRace, script, error);
        EXPECT_TRUE(ok) << error;
        return ok;
    }
    void run(float seconds) {
        for (int n = static_cast<int>(std::lround(seconds / kDt)); n > 0; --n) game.engine.frame(kDt);
    }
    GameObject* find(const char* path) const {
        GameObject* o = game.engine.findByPath(path);
        EXPECT_NE(o, nullptr) << path;
        return o;
    }
    TypeRegistry reg;
    InProcessGame game{LAPLINE_CONTENT_DIR, reg};
};

TEST_F(CarWiring, TheRespawnButtonComesWithTheFirstMarkerAndRPutsTheCarOnTheLastOneTouched) {
    // Autodrive down the track for 14 s (past the markers at 125 m and beyond), then R.
    if (!start("0 autodrive on\n14 autodrive off\n14.5 key R\n")) return;
    GameObject* car = find("Race/Player");
    GameObject* button = find("Race/Canvas/RacePanel/RespawnButton");
    ASSERT_TRUE(car && button);
    run(1);
    EXPECT_FALSE(button->activeInHierarchy()) << "no marker touched yet";
    run(13.45f);
    EXPECT_TRUE(button->activeInHierarchy());
    const float reached = car->transform().position().x;
    ASSERT_GT(reached, 300) << "the car drove past a few markers";
    // The markers stand every 250 m from 125 m on: the last one behind the car.
    const float lastMarker = 125 + 250 * std::floor((reached - 125) / 250);
    run(0.1f);
    // Put back 0.05 s ago, still rolling on as fast as it was (a respawn keeps the speed).
    EXPECT_GE(car->transform().position().x, lastMarker - 0.1f) << "reached " << reached;
    EXPECT_LT(car->transform().position().x, lastMarker + 3) << "reached " << reached;
    EXPECT_NEAR(car->transform().position().z, 0, 0.5f);
}

TEST_F(CarWiring, TheWrongWaySignLightsOnlyWhenTheCarFacesBackDownTheTrack) {
    if (!start("0 autodrive on\n")) return;
    GameObject* car = find("Race/Player");
    GameObject* signObject = find("Race/Canvas/RacePanel/WrongWaySign");
    ASSERT_TRUE(car && signObject);
    Image* sign = signObject->getComponent<Image>();
    ASSERT_NE(sign, nullptr);
    bool litGoingForward = false;
    for (int i = 0; i < 6 * 60; ++i) {
        game.engine.frame(kDt);
        litGoingForward = litGoingForward || sign->enabled;
    }
    EXPECT_FALSE(litGoingForward) << "the sign lit while the car headed down the track";

    // Turned round where it stands: the ray now meets the trigger behind the car.
    game.engine.input().autodrive = false;
    car->transform().setEulerAngles({0, -90, 0});
    run(0.2f);
    EXPECT_TRUE(sign->enabled) << "facing back the way it came";
    car->transform().setEulerAngles({0, 90, 0});
    run(0.2f);
    EXPECT_FALSE(sign->enabled) << "facing down the track again";
}

}  // namespace
}  // namespace lap
