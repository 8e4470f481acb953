// The car: arcade acceleration and top speed, steering both ways without
// tipping, brakes then reverse, the control switch, wheel objects, and a
// trigger volume under the wheels that must not hold the car up.
#include "CarRig.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lap::test {
namespace {

// A long straight road along +Z and the player's car on it, settled.
struct Straight {
    CarRig rig;
    GameObject* car;
    VehicleController* vc;
    Straight() {
        // Centred at z 2900 and 6000 long, the road runs from z -100 to 5900 with its top at y 0,
        // which leaves room for long full-throttle runs and for the jump to z 2000.
        rig.ground({60, 1, 6000}, {0, -0.5f, 2900});
        car = rig.car("Player", {0, 0.6f, 0}, 0, "Player");
        vc = car->getComponent<VehicleController>();
        // Half a second for the car to drop onto its springs, so a ride height read afterwards is
        // a resting one.
        rig.frames(30);
    }
    // A key keeps its state over the following frames until it is set again, so one call covers a
    // whole run.
    void hold(Key k, bool on = true) { rig.engine.input().setKey(k, on); }
};

TEST(Car, ReachesAHundredInAboutFourSecondsAndHoldsItsTopSpeed) {
    Straight s;
    EXPECT_LT(s.vc->currentSpeed(), 1) << "stands still on the road";
    const float rideHeight = s.car->transform().position().y;
    EXPECT_GT(rideHeight, 0.3f);
    s.hold(Key::Up);
    int frames = 0;
    // The frame limit keeps a car that never gets to 100 from looping for ever: it leaves with 10
    // seconds, which fails the upper bound below.
    while (s.vc->currentSpeed() < 100 && frames < CarRig::framesFor(10)) {
        s.rig.frames(1);
        ++frames;
    }
    const float seconds = frames * CarRig::kDt;
    EXPECT_GT(seconds, 3.0f);
    EXPECT_LT(seconds, 5.0f);

    s.rig.frames(CarRig::framesFor(20));
    // Every frame of five seconds is checked, so a speed that swings around the limit fails even
    // if its average is right.
    for (int i = 0; i < 300; ++i) {
        s.rig.frames(1);
        ASSERT_NEAR(s.vc->currentSpeed(), s.vc->topSpeed, s.vc->topSpeed * 0.05f);
    }
    EXPECT_NEAR(s.car->transform().position().y, rideHeight, 0.05f) << "stays on its wheels at speed";
    EXPECT_NEAR(s.car->transform().position().x, 0, 0.5f) << "runs straight";
}

TEST(Car, SteersBothWaysAndStaysUpright) {
    struct Case {
        Key key;
        float sign;
    };
    // Each case builds its own rig, so no held key or heading carries over. D must steer like
    // Right. The sign makes a correct turn positive: going from 0 to -60 degrees with Left gives
    // 60.
    for (const Case c : {Case{Key::Right, 1}, Case{Key::Left, -1}, Case{Key::D, 1}}) {
        SCOPED_TRACE(std::string(keyName(c.key)));
        CarRig rig;
        rig.ground();
        // The ground reaches from -200 to 200, so starting at z -150 leaves about 350 m for the
        // run-up and the turn.
        GameObject* car = rig.car("Player", {0, 0.6f, -150}, 0, "Player");
        rig.frames(30);
        rig.engine.input().setKey(Key::Up, true);
        rig.frames(CarRig::framesFor(3));
        const float h0 = heading(car);
        rig.engine.input().setKey(c.key, true);
        // The lowest value over the turn is kept because a car may lean and recover before the
        // end; 0.95 is a tilt of about 18 degrees.
        float lowestUp = 1;
        for (int i = 0; i < CarRig::framesFor(3); ++i) {
            rig.frames(1);
            lowestUp = std::min(lowestUp, car->transform().up().y);
        }
        EXPECT_GT((heading(car) - h0) * c.sign, 45);
        EXPECT_GT(lowestUp, 0.95f);
        EXPECT_GT(c.sign * car->transform().position().x, 5);
        EXPECT_GT(car->getComponent<VehicleController>()->currentSpeed(), 60)
            << "turns without scrubbing off its speed";
    }
}

TEST(Car, BrakesToAStopThenReversesUpToItsReverseSpeed) {
    Straight s;
    s.hold(Key::Up);
    s.rig.frames(CarRig::framesFor(4));
    s.hold(Key::Up, false);
    s.hold(Key::Down);
    int frames = 0;
    // Down first brakes and then reverses, so the loop stops just above standstill to time the
    // braking alone. The key stays held for the reversing that follows.
    while (forwardSpeed(s.car) > 1 && frames < CarRig::framesFor(10)) {
        s.rig.frames(1);
        ++frames;
    }
    EXPECT_LT(frames * CarRig::kDt, 4.0f) << "from about 100 km/h";
    s.rig.frames(CarRig::framesFor(6));
    // forwardSpeed is negative in reverse while reverseSpeed is positive. With a reverseSpeed of
    // 30, the car would have to end between -31.5 and -24 km/h.
    EXPECT_LT(forwardSpeed(s.car), -s.vc->reverseSpeed * 0.8f);
    EXPECT_GT(forwardSpeed(s.car), -s.vc->reverseSpeed * 1.05f);
}

TEST(Car, WithControlOffInputHasNoEffectAndTheCarRollsOn) {
    Straight s;
    s.hold(Key::Up);
    s.rig.frames(CarRig::framesFor(3));
    const float speed = s.vc->currentSpeed();
    const float h0 = heading(s.car);
    // Control goes off before the keys change, so braking or steering that still got through would
    // show in the speed or the heading.
    s.vc->controlEnabled = false;
    s.hold(Key::Up, false);
    s.hold(Key::Down);
    s.hold(Key::Left);
    s.rig.frames(CarRig::framesFor(2));
    EXPECT_GT(s.vc->currentSpeed(), speed * 0.85f) << "not braked, only its drag";
    EXPECT_NEAR(heading(s.car), h0, 1);

    s.vc->controlEnabled = true;
    s.rig.frames(CarRig::framesFor(2));
    EXPECT_LT(s.vc->currentSpeed(), speed * 0.6f) << "the brake held all along works once control is back";
}

TEST(Car, WheelObjectsSitAtTheirCornersAndTurnWithTheSteering) {
    CarRig rig;
    rig.ground();
    GameObject* car = rig.car("Player", {0, 0.6f, 0}, 0, "Player");
    GameObject* set = rig.engine.createObject("WheelSet", car);
    GameObject* wheels[4];
    const char* names[4] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
    // The front wheels are direct children of the car and the rear ones sit a level deeper, under
    // WheelSet, so both depths of the hierarchy are covered.
    for (int i = 0; i < 4; ++i) wheels[i] = rig.engine.createObject(names[i], i < 2 ? car : set);
    rig.frames(30);
    // Signs only, left and front being -1 and 1; scaled below, the front left wheel is expected at
    // x -0.85 and z 1.35.
    const Vec3 corner[4] = {{-1, 0, 1}, {1, 0, 1}, {-1, 0, -1}, {1, 0, -1}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(names[i]);
        // Undoing the car's rotation gives the offset in the car's own axes, so a slight pitch on
        // the springs does not distort it.
        Vec3 local = glm::inverse(car->transform().rotation()) *
                     (wheels[i]->transform().position() - car->transform().position());
        EXPECT_NEAR(local.x, corner[i].x * 0.85f, 0.01f);
        EXPECT_NEAR(local.z, corner[i].z * 1.35f, 0.01f);
        EXPECT_LT(local.y, 0.2f - 0.1f) << "hangs below its mount on the spring";
        // Its bottom touches the road.
        EXPECT_NEAR(wheels[i]->transform().position().y - 0.38f, 0, 0.03f);
    }
    rig.engine.input().setKey(Key::Right, true);
    rig.frames(30);
    const float frontYaw = eulerFromQuat(wheels[0]->transform().localRotation()).y;
    EXPECT_GT(frontYaw, 10);
    EXPECT_LT(frontYaw, 40);
    EXPECT_NEAR(wheels[2]->transform().localRotation().w, 1, 1e-4f) << "rear wheels do not steer";
}

struct Counter : Behaviour {
    int entries = 0;
    // compareTag adds 1 for the player's car and 0 for anything else.
    void onTriggerEnter(Collider& other) override { entries += other.gameObject().compareTag("Player"); }
};

// A lap box standing on the road, deep enough to reach below the wheels.
TEST(Car, ATriggerUnderTheWheelsIsNoGroundButStillSeesTheCar) {
    Straight s;
    const float rideHeight = s.car->transform().position().y;
    GameObject* box = s.rig.engine.createObject("LapBox");
    box->transform().setPosition({0, 1, 60});
    auto* volume = box->addComponent<BoxCollider>();
    // The volume spans y -1 to 3 and z 45 to 75, so it cuts through the road surface at y 0 where
    // the wheels roll.
    volume->size = {20, 4, 30};
    volume->isTrigger = true;
    auto* counter = box->addComponent<Counter>();
    s.hold(Key::Up);
    float lowest = rideHeight;
    for (int i = 0; i < CarRig::framesFor(6); ++i) {
        s.rig.frames(1);
        lowest = std::min(lowest, s.car->transform().position().y);
    }
    // Being past z 100 proves the car has left the volume, so the single entry counted below
    // covers the whole pass.
    EXPECT_GT(s.car->transform().position().z, 100);
    EXPECT_GT(lowest, rideHeight - 0.05f);
    EXPECT_EQ(counter->entries, 1);
}

// A respawn moves the car from code; it goes on at the speed it had.
TEST(Car, MovedByCodeItKeepsItsVelocity) {
    Straight s;
    s.hold(Key::Up);
    s.rig.frames(CarRig::framesFor(3));
    const float speed = s.vc->currentSpeed();
    s.car->transform().setPosition({0, 0.5f, 2000});
    s.rig.frames(1);
    // The tolerance allows for the frame driven after the move: at 90 km/h that is about 0.42 m.
    EXPECT_NEAR(s.car->transform().position().z, 2000, 1);
    EXPECT_NEAR(s.vc->currentSpeed(), speed, speed * 0.03f);
}

}  // namespace
}  // namespace lap::test
