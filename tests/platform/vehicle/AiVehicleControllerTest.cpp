// The computer driver: laps a four-point loop in order, holds its top speed
// as it changes, takes over a player's car when added at run time (with the
// scene's default route when it has none), backs off when stuck, follows a
// moving target, and drives the player's car while autodrive is on.
#include "CarRig.h"

#include "platform/vehicle/AiVehicleController.h"

#include <gtest/gtest.h>

#include <vector>

namespace lap::test {
namespace {

// A 100 m square loop on a big flat ground, its corners the route's points.
struct Loop {
    CarRig rig;
    GameObject* route;
    std::vector<int> visits;  // corners reached, in order
    float fastest = 0;        // km/h
    float lowestUp = 1;

    explicit Loop(bool markDefault = false) {
        rig.ground();
        route = rig.engine.createObject("Route");
        const Vec3 corners[4] = {{-50, 0, -50}, {-50, 0, 50}, {50, 0, 50}, {50, 0, -50}};
        for (const Vec3& c : corners) rig.engine.createObject("Point", route)->transform().setPosition(c);
        if (markDefault) route->addComponent<AiRoute>();
    }
    // Runs and notes each corner the car comes within 12 m of.
    void drive(GameObject* car, float seconds) {
        for (int i = 0; i < CarRig::framesFor(seconds); ++i) {
            rig.frames(1);
            for (int k = 0; k < 4; ++k)
                if (distance(car->transform().position() * Vec3(1, 0, 1), route->child(k)->transform().position()) <
                        12 &&
                    (visits.empty() || visits.back() != k))
                    visits.push_back(k);
            fastest = std::max(fastest, car->getComponent<VehicleController>()->currentSpeed());
            lowestUp = std::min(lowestUp, car->transform().up().y);
        }
    }
    // True when the visits go round the loop in order at least `laps` times.
    bool lapped(int laps) const {
        if (static_cast<int>(visits.size()) < laps * 4 + 1) return false;
        for (size_t i = 1; i < visits.size(); ++i)
            if (visits[i] != (visits[i - 1] + 1) % 4) return false;
        return true;
    }
};

TEST(ComputerDriver, LapsAFourPointLoopInOrderWithinItsTopSpeed) {
    Loop loop;
    GameObject* car = loop.rig.car("Enemy1", {-50, 0.6f, -70}, 0);
    auto* ai = car->addComponent<AiVehicleController>();
    ai->route = loop.route;
    ai->topSpeed = 90;
    loop.drive(car, 50);
    EXPECT_TRUE(loop.lapped(2)) << ::testing::PrintToString(loop.visits);
    EXPECT_LT(loop.fastest, 90 * 1.05f);
    EXPECT_GT(loop.fastest, 90 * 0.9f);
    EXPECT_GT(loop.lowestUp, 0.9f);
}

// The race's end: the player's car, driven in circles by the player, gets a
// computer driver without a route and follows the scene's default one.
TEST(ComputerDriver, AddedAtRunTimeTakesOverThePlayersCarOnTheDefaultRoute) {
    Loop loop(true);
    GameObject* car = loop.rig.car("Player", {0, 0.6f, 0}, 90, "Player");
    loop.rig.engine.input().setKey(Key::Up, true);
    loop.rig.engine.input().setKey(Key::Left, true);
    loop.drive(car, 3);
    EXPECT_TRUE(loop.visits.empty());
    car->addComponent<AiVehicleController>();
    loop.drive(car, 40);
    EXPECT_TRUE(loop.lapped(1)) << ::testing::PrintToString(loop.visits);
}

TEST(ComputerDriver, FollowsATopSpeedThatChangesEveryFrame) {
    CarRig rig;
    rig.ground({60, 1, 6000}, {0, -0.5f, 2900});
    GameObject* far = rig.engine.createObject("Far");
    far->transform().setPosition({0, 0, 5800});
    GameObject* car = rig.car("Enemy", {0, 0.6f, 0});
    auto* ai = car->addComponent<AiVehicleController>();
    ai->target = far;
    auto* vc = car->getComponent<VehicleController>();
    for (float top : {110.0f, 50.0f, 140.0f}) {
        SCOPED_TRACE(top);
        float fastest = 0;
        for (int i = 0; i < CarRig::framesFor(12); ++i) {
            ai->topSpeed = top;  // as a speed controller rewrites it every frame
            rig.frames(1);
            if (i > CarRig::framesFor(8)) fastest = std::max(fastest, vc->currentSpeed());
        }
        EXPECT_LT(fastest, top * 1.05f);
        EXPECT_GT(fastest, top * 0.9f);
    }
}

TEST(ComputerDriver, BacksOffWhenStuckAndTriesAgain) {
    CarRig rig;
    rig.ground();
    GameObject* wall = rig.engine.createObject("Wall");
    wall->transform().setPosition({0, 1, 12});
    wall->addComponent<BoxCollider>()->size = {40, 2, 1};
    GameObject* goal = rig.engine.createObject("Goal");
    goal->transform().setPosition({0, 0, 40});
    GameObject* car = rig.car("Enemy", {0, 0.6f, 0});
    auto* ai = car->addComponent<AiVehicleController>();
    ai->target = goal;
    bool reversed = false;
    float nearest = 1e9f, backedTo = 0;
    for (int i = 0; i < CarRig::framesFor(8); ++i) {
        rig.frames(1);
        const float gap = 12 - car->transform().position().z;
        nearest = std::min(nearest, gap);
        if (ai->driver().reversing()) {
            reversed = true;
            backedTo = std::max(backedTo, gap);
        }
    }
    EXPECT_LT(nearest, 3) << "drove up to the wall";
    EXPECT_TRUE(reversed);
    EXPECT_GT(backedTo, nearest + 1) << "backed away from it";
}

TEST(ComputerDriver, FollowsAMovingTarget) {
    CarRig rig;
    rig.ground({60, 1, 6000}, {0, -0.5f, 2900});
    GameObject* hare = rig.engine.createObject("Hare");
    GameObject* car = rig.car("Enemy", {0, 0.6f, 0});
    auto* ai = car->addComponent<AiVehicleController>();
    ai->target = hare;
    for (int i = 0; i < CarRig::framesFor(30); ++i) {
        hare->transform().setPosition({3, 0, 30 + 15.0f * i * CarRig::kDt});  // 54 km/h
        rig.frames(1);
    }
    const float gap = distance(car->transform().position() * Vec3(1, 0, 1), hare->transform().position());
    EXPECT_LT(gap, 20);
    EXPECT_GT(car->getComponent<VehicleController>()->currentSpeed(), 40);
}

TEST(ComputerDriver, AutodriveDrivesThePlayersCarUntilSwitchedOff) {
    Loop loop(true);
    GameObject* car = loop.rig.car("Player", {-50, 0.6f, -70}, 0, "Player");
    loop.rig.engine.input().autodrive = true;
    loop.drive(car, 30);
    EXPECT_TRUE(loop.lapped(1)) << ::testing::PrintToString(loop.visits);
    loop.rig.engine.input().autodrive = false;
    loop.rig.engine.input().setKey(Key::Down, true);
    loop.drive(car, 5);
    EXPECT_LT(forwardSpeed(car), 0) << "the player's brake, held, reverses it again";
}

}  // namespace
}  // namespace lap::test
