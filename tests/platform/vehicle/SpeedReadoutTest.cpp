// The speedometer: whole km/h of the player's car, ten times a second.
#include "platform/core/Engine.h"
#include "platform/physics/RigidBody.h"
#include "platform/vehicle/SpeedReadout.h"
#include "platform/vehicle/VehicleController.h"

#include <gtest/gtest.h>

namespace lap {
namespace {

TEST(SpeedReadout, ShowsThePlayersSpeedInWholeKmhTenTimesASecond) {
    Engine e;
    GameObject* car = e.createObject("Car");
    car->tag = "Player";
    auto* rb = car->addComponent<RigidBody>();
    car->addComponent<VehicleController>();
    GameObject* hud = e.createObject("Speed");
    auto* text = hud->addComponent<Text>();
    hud->addComponent<SpeedReadout>();
    rb->setVelocity({10, 0, 0});  // 36 km/h
    e.frame(1.0f / 60);
    EXPECT_EQ(text->text(), "36");
    rb->setVelocity({12.5f, 0, 0});  // 45 km/h, shown at the next tenth of a second
    e.frame(1.0f / 60);
    EXPECT_EQ(text->text(), "36");
    for (int i = 0; i < 6; ++i) e.frame(1.0f / 60);
    EXPECT_EQ(text->text(), "45");
}

}  // namespace
}  // namespace lap
