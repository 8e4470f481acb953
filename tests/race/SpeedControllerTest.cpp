// Chase opponents' top speed by checkpoint count.
#include "platform/core/Engine.h"
#include "platform/vehicle/AiVehicleController.h"
#include "race/ChessingScript.h"
#include "race/SpeedController.h"

#include <gtest/gtest.h>

#include <climits>

namespace lap {
namespace {

// Sets the shared checkpoint count, runs one frame and reads the top speed the controller leaves
// on the driver beside it. Each case gets a new engine, but chessCount is static and outlives it,
// so it is set before the frame. Negative counts leave the driver's 55; from 7 up the result is
// the base speed plus 130, here 20 + 130 = 150.
TEST(SpeedControllerTest, TopSpeedFollowsTheCount) {
    struct Case {
        int count;
        float topSpeed;  // with speed 20 and a driver left at 55 km/h
    };
    const Case cases[] = {{-1, 55}, {0, 120}, {1, 30},  {2, 120}, {3, 50},        {4, 60},
                          {5, 120}, {6, 70},  {7, 150}, {8, 150}, {INT_MAX, 150}, {INT_MIN, 55}};
    for (const Case& c : cases) {
        Engine e;
        GameObject* car = e.createObject("Enemy1");
        auto* driver = car->addComponent<AiVehicleController>();
        driver->topSpeed = 55;
        car->addComponent<SpeedController>()->speed = 20;
        ChessingScript::chessCount = c.count;
        e.frame(0.1f);
        EXPECT_FLOAT_EQ(driver->topSpeed, c.topSpeed) << "count " << c.count;
    }
}

TEST(SpeedControllerTest, ExtremeBaseSpeedsAndAMissingDriverAreHarmless) {
    ChessingScript::chessCount = 7;
    Engine e;
    GameObject* car = e.createObject("Enemy1");
    auto* driver = car->addComponent<AiVehicleController>();
    car->addComponent<SpeedController>()->speed = INT_MAX;
    e.createObject("Enemy2")->addComponent<SpeedController>();  // no driver beside it
    e.frame(0.1f);
    // The sum is made in float because INT_MAX + 130 does not fit in an int.
    EXPECT_FLOAT_EQ(driver->topSpeed, static_cast<float>(INT_MAX) + 130.0f);
}

}  // namespace
}  // namespace lap
