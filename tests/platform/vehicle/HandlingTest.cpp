// How the car answers the wheel: full-lock turn rates that fall smoothly
// with speed, a tap of a key that turns the car a few degrees and moves it
// over without a spin at any road speed, and a wheel that comes back to
// centre when control is switched off.
#include "CarRig.h"

#include <gtest/gtest.h>

#include <string>

namespace lap::test {
namespace {

// A wide, long road along +Z; the player's car on it brought to `kmh` and
// held there by a simple throttle governor.
struct Road {
    CarRig rig;
    GameObject* car;
    VehicleController* vc;
    float kmh;
    explicit Road(float targetKmh) : kmh(targetKmh) {
        rig.ground({600, 1, 8000}, {0, -0.5f, 3900});
        car = rig.car("Player", {0, 0.6f, 0}, 0, "Player");
        vc = car->getComponent<VehicleController>();
        rig.frames(30);
        for (int i = 0; i < CarRig::framesFor(30) && vc->currentSpeed() < kmh - 0.5f; ++i) {
            rig.engine.input().setKey(Key::Up, true);
            rig.frames(1);
        }
    }
    // One frame with `steer` held (Left) and the governor on the throttle.
    void frame(bool steer) {
        rig.engine.input().setKey(Key::Up, vc->currentSpeed() < kmh);
        rig.engine.input().setKey(Key::Left, steer);
        rig.frames(1);
    }
    float yawRate() const {  // degrees per second
        return std::fabs(car->getComponent<RigidBody>()->angularVelocity().y) * 57.29578f;
    }
    float slip() const {  // degrees between where the car points and where it goes
        Vec3 v = car->getComponent<RigidBody>()->velocity(), f = car->transform().forward();
        v.y = f.y = 0;
        return std::acos(std::clamp(glm::dot(glm::normalize(v), glm::normalize(f)), -1.0f, 1.0f)) * 57.29578f;
    }
};

TEST(Handling, FullLockTurnRateFallsSmoothlyWithSpeed) {
    // Full lock held: the turn rate settles at turnGrip / (speed + steerFalloffSpeed).
    struct Case {
        float kmh, degreesPerSecond;
    };
    for (const Case c : {Case{50, 44}, Case{80, 31}, Case{100, 26}, Case{140, 19.5f}, Case{175, 16}}) {
        SCOPED_TRACE(std::to_string(c.kmh) + " km/h");
        Road r(c.kmh);
        for (int i = 0; i < CarRig::framesFor(1.5f); ++i) r.frame(true);
        EXPECT_NEAR(r.yawRate(), c.degreesPerSecond, c.degreesPerSecond * 0.12f);
        EXPECT_LT(r.slip(), 5) << "the tyres hold";
        EXPECT_GT(r.car->transform().up().y, 0.97f);
    }
}

// What a person feels from a key: a 0.3 s tap of Left turns the car a few
// degrees, the turn is over soon after the key comes up (so a correction does
// not go on after it was let go), and the car has moved over about a lane,
// tail in line, at any road speed.
TEST(Handling, ATapTurnsAFewDegreesAndStopsSoonAfterTheKeyComesUp) {
    const int tap = CarRig::framesFor(0.3f);
    struct Case {
        float kmh, mostDegrees;  // slower, the same tap turns the car further
    };
    for (const Case c : {Case{50, 8.5f}, Case{85, 5.5f}, Case{120, 4.5f}, Case{160, 3.5f}}) {
        SCOPED_TRACE(std::to_string(c.kmh) + " km/h");
        Road r(c.kmh);
        const float h0 = heading(r.car);
        float slip = 0, stopped = -1;
        for (int i = 0; i < CarRig::framesFor(2.5f); ++i) {
            r.frame(i < tap);
            slip = std::max(slip, r.slip());
            if (i >= tap && stopped < 0 && r.yawRate() < 1) stopped = (i + 1 - tap) * CarRig::kDt;
        }
        const float turned = h0 - heading(r.car);
        EXPECT_GT(turned, 2) << "the tap turns the car a little";
        EXPECT_LT(turned, c.mostDegrees);
        EXPECT_GE(stopped, 0);
        EXPECT_LT(stopped, 0.2f) << "the car went on turning after the key came up";
        EXPECT_LT(slip, 4) << "the tail stays in line";
        const float aside = -r.car->transform().position().x;
        EXPECT_GT(aside, 1.5f) << "over by about a lane";
        EXPECT_LT(aside, 6);
    }
}

TEST(Handling, WithControlOffTheWheelComesBackToCentre) {
    Road r(80);
    GameObject* wheel = r.rig.engine.createObject("WheelFL", r.car);
    for (int i = 0; i < CarRig::framesFor(0.6f); ++i) r.frame(true);
    ASSERT_GT(r.yawRate(), 20) << "turning hard";
    r.vc->controlEnabled = false;
    const float h0 = heading(r.car);
    for (int i = 0; i < CarRig::framesFor(2); ++i) r.frame(true);  // Left still held: no effect
    EXPECT_LT(std::fabs(heading(r.car) - h0), 8) << "the turn dies out with the wheel";
    EXPECT_LT(r.yawRate(), 0.5f);
    EXPECT_NEAR(wheel->transform().localRotation().w, 1, 1e-4f) << "the wheel is straight";
}

}  // namespace
}  // namespace lap::test
