// The fast-driving effect rides on the player's car and shows strictly above
// 120 km/h.
#include "CarTestKit.h"
#include "car/PlayerFollowRayScript.h"

namespace lap {
namespace {

// Checks frame by frame that the rider takes the car's position but not its rotation, and that its
// child effect is switched on by the car's speed and off again when the speed drops.
TEST(PlayerFollowRay, SitsOnThePlayerWithItsOwnRotationAndShowsTheEffectAbove120) {
    Engine e;
    testkit::Car car = testkit::makeCar(e);
    GameObject* rider = e.createObject("Rider");
    rider->transform().setEulerAngles({0, 30, 0});
    GameObject* effect = e.createObject("Effect", rider);
    auto* script = rider->addComponent<PlayerFollowRayScript>();
    script->followObj = effect;
    e.frame(0.1f);
    EXPECT_FALSE(effect->activeSelf());

    struct Case {
        float kmh;
        bool on;
    } cases[] = {{120.0f, false}, {120.01f, true}, {300.0f, true}, {0.0f, false}};
    for (const Case& c : cases) {
        // X is set to the case's speed so that the position differs in every case and a stale one
        // from the frame before would be noticed.
        car.object->transform().setPosition({c.kmh, 2, -3});
        car.object->transform().setEulerAngles({0, 90, 0});
        testkit::setSpeedKmh(*car.body, c.kmh);
        e.frame(0.1f);
        EXPECT_EQ(effect->activeSelf(), c.on) << c.kmh;
        EXPECT_EQ(rider->transform().position(), Vec3(c.kmh, 2, -3));
        testkit::expectVecNear(rider->transform().eulerAngles(), {0, 30, 0});
    }
}

}  // namespace
}  // namespace lap
