// The endless track with real physics: the player's car drives for ten
// minutes of game time, the loop volume trails it, tiles leapfrog ahead and
// spawn scenery, and the scene never holds more than a bounded number of
// objects. Runs once the physics, vehicle and follower types are in the build.
#include "app/App.h"
#include "garage/GameManagerScript.h"
#include "platform/core/Engine.h"
#include "support/GameRun.h"
#include "support/InProcessGame.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace lap {
namespace {

TEST(EndlessFlow, TenMinutesAtFullThrottleKeepTheTrackUnderTheCarAndTheSceneBounded) {
    GameManagerScript::sliderCount = 0;
    TypeRegistry reg;
    registerAllTypes(reg);
    for (const char* type : {"BoxCollider", "RigidBody", "VehicleController", "PlayerFollowScript"})
        if (!reg.find(type)) GTEST_SKIP() << type << " is not in this build yet";

    lap::testing::InProcessGame game(LAPLINE_TEST_DATA "/content", reg);
    std::string error;
    ASSERT_TRUE(game.start(0, lap::testing::readFile(LAPLINE_TEST_DATA "/endless.script"), error)) << error;
    for (const ContentError& err : game.library.checkAll()) ADD_FAILURE() << err.text();
    Engine& e = game.engine;
    ObjectRef car = e.findByName("Car");
    ASSERT_TRUE(car);

    const float dt = 1.0f / 60;
    size_t most = 0;
    for (int i = 0; i < 600 * 60 && !e.quitRequested(); ++i) {
        e.frame(dt);
        most = std::max(most, e.objectCount());
    }

    ASSERT_TRUE(car);
    const Vec3 at = car->transform().position();
    EXPECT_GT(at.x, 5000) << "the car drives on: ten minutes at speed is many kilometres";
    EXPECT_GT(at.y, -1) << "and never falls through a gap between tiles";
    for (const char* name : {"Ground1", "Ground2", "Ground3"}) {
        const float x = e.findByName(name)->transform().position().x;
        EXPECT_GT(x, at.x - 250) << name << " was left behind";
        EXPECT_LT(x, at.x + 350) << name << " ran ahead";
    }
    // The three tiles, the car, the volume and a few copies of six objects each.
    EXPECT_LE(most, size_t(80)) << "spawned scenery piles up";
    EXPECT_GE(GameManagerScript::sliderCount, 0);
    EXPECT_LE(GameManagerScript::sliderCount, 2);
}

}  // namespace
}  // namespace lap
