// The shipped race wires a respawn marker at the start line and more along
// the road (past every bend), and a wrong-way sign that looks for the trigger trailing 12 m
// behind the car. Driven in-process on the first race: the respawn button is
// there from the start and R puts the car back on the last marker touched,
// facing along the road; the sign stays dark while the car heads down the
// track and lights once it faces back the way it came.
#include "car/FindPlayerRaycast.h"
#include "car/RestartPosition.h"
#include "platform/core/Engine.h"
#include "platform/ui/Image.h"
#include "platform/physics/RigidBody.h"
#include "support/InProcessGame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace lap {
namespace {

constexpr int kFirstRace = 7;

class CarWiring : public lap::testing::ShippedGame {
protected:
    bool start(const std::string& script) { return ShippedGame::start(kFirstRace, script); }
};

TEST_F(CarWiring, TheRespawnButtonIsThereFromTheStartAndRPutsTheCarOnTheLastMarkerTouched) {
    // Autodrive down the track for 14 s after GO (past a few markers), then R.
    if (!start("0 autodrive on\n17 autodrive off\n17.5 key R\n")) return;
    GameObject* car = find("Race/Player");
    GameObject* button = find("Race/Canvas/RacePanel/RespawnButton");
    GameObject* restart = find("Race/RestartPos");
    ASSERT_TRUE(car && button && restart);
    run(1);
    EXPECT_TRUE(button->activeInHierarchy()) << "the start line is a respawn point";
    run(16.45f);
    EXPECT_TRUE(button->activeInHierarchy());
    const float reached = car->transform().position().x;
    ASSERT_GT(reached, 300) << "the car drove past a few markers";
    const GameObject* marker = restart->getComponent<RestartPosition>()->rePos.get();
    ASSERT_NE(marker, nullptr);
    const Vec3 at = marker->transform().position();
    // The respawn point is the touched marker farthest on.
    const GameObject* farthest = nullptr;
    game.engine.forEach<FindPlayerRaycast>([&](FindPlayerRaycast& m) {
        if (m.once && (!farthest || m.transform().position().x > farthest->transform().position().x))
            farthest = &m.gameObject();
    });
    EXPECT_EQ(marker, farthest);
    EXPECT_GT(at.x, 125);
    run(0.1f);
    // Put back 0.05 s ago, still rolling on as fast as it was (a respawn keeps the speed).
    const Vec3 p = car->transform().position();
    EXPECT_GE(p.x, at.x - 0.1f) << "reached " << reached;
    EXPECT_LT(p.x, at.x + 3) << "reached " << reached;
    EXPECT_NEAR(p.z, at.z, 1.0f) << "on the road where the marker stands";
    EXPECT_NEAR(car->transform().forward().x, marker->transform().forward().x, 0.05f) << "facing along the road";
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

    // Turned round, standing on the start straight behind the whole field,
    // where no car is behind it: the ray now meets the trigger behind the car.
    game.engine.input().autodrive = false;
    car->transform().setPosition({-20, 0.6f, 0});
    car->transform().setEulerAngles({0, -90, 0});
    car->getComponent<RigidBody>()->setVelocity(Vec3(0));
    run(0.2f);
    EXPECT_TRUE(sign->enabled) << "facing back the way it came";
    car->transform().setEulerAngles({0, 90, 0});
    run(0.2f);
    EXPECT_FALSE(sign->enabled) << "facing down the track again";
}

}  // namespace
}  // namespace lap
