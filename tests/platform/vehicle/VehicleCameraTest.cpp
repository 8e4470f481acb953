// The chase camera: behind the car (where it is drawn, between physics
// steps) at exactly its follow distance and height, looking at it; a distance written at run time is used in the next
// frame; without a target it follows the player and swings round smoothly,
// keeping close to the car's heading through a turn.
#include "CarRig.h"

#include "platform/vehicle/VehicleCamera.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace lap::test {
namespace {

struct Chase {
    CarRig rig;
    GameObject* car;
    VehicleCamera* cam;
    explicit Chase(bool withTarget) {
        rig.ground();
        car = rig.car("Player", {0, 0.6f, -150}, 0, "Player");
        cam = rig.engine.createObject("Camera")->addComponent<VehicleCamera>();
        if (withTarget) cam->target = car;
    }
    Vec3 offset() const { return cam->transform().position() - car->transform().renderPosition(); }
    float behind() const {
        Vec3 f = car->transform().renderRotation() * kForward;
        return -glm::dot(glm::normalize(Vec3(f.x, 0, f.z)), offset());
    }
    float aside() const {  // metres off the line behind the car
        Vec3 f = flatForward();
        return std::fabs(glm::dot(Vec3(f.z, 0, -f.x), offset()));
    }
    Vec3 flatForward() const {
        Vec3 f = car->transform().renderRotation() * kForward;
        return glm::normalize(Vec3(f.x, 0, f.z));
    }
    float flatDistance() const { return glm::length(offset() * Vec3(1, 0, 1)); }
};

TEST(ChaseCamera, KeepsItsDistanceBehindAndAboveTheCarLookingAtIt) {
    Chase c(true);
    c.rig.engine.input().setKey(Key::Up, true);
    for (int i = 0; i < CarRig::framesFor(5); ++i) {
        c.rig.frames(1);
        ASSERT_NEAR(c.flatDistance(), 6.0f, 1e-3f);
        ASSERT_NEAR(c.offset().y, 2.2f, 1e-3f);
        ASSERT_NEAR(c.behind(), 6.0f, 0.05f);
        Vec3 look = glm::normalize(c.car->transform().renderPosition() + Vec3(0, 1, 0) - c.cam->transform().position());
        ASSERT_GT(glm::dot(c.cam->transform().forward(), look), 0.9999f);
    }
    c.cam->distance = 6.5f;
    c.rig.frames(1);
    EXPECT_NEAR(c.flatDistance(), 6.5f, 1e-3f);
}

TEST(ChaseCamera, FollowsThePlayerAndSwingsRoundSmoothly) {
    Chase c(false);
    c.rig.frames(30);
    EXPECT_NEAR(c.behind(), 6.0f, 0.05f) << "found the player's car";
    c.rig.engine.input().setKey(Key::Up, true);
    // A second of throttle: slow enough for a tight turn, now that steering
    // calms down with speed.
    c.rig.frames(CarRig::framesFor(1));
    c.rig.engine.input().setKey(Key::Right, true);
    float widest = 0;
    for (int i = 0; i < CarRig::framesFor(2); ++i) {
        c.rig.frames(1);
        widest = std::max(widest, c.aside());
        ASSERT_NEAR(c.flatDistance(), 6.0f, 1e-3f);
    }
    EXPECT_GT(widest, 0.05f) << "lags behind the turn";
    c.rig.engine.input().setKey(Key::Right, false);
    c.rig.frames(CarRig::framesFor(3));
    EXPECT_NEAR(c.behind(), 6.0f, 0.05f) << "settled behind again";
}

// The camera's heading stays close to the car's through a steady turn, so a
// turn shows on screen as the road swinging round, and it is back square
// behind the car soon after the turn ends.
TEST(ChaseCamera, TurnsWithTheCarsHeadingClosely) {
    Chase c(false);
    c.rig.frames(30);
    c.rig.engine.input().setKey(Key::Up, true);
    c.rig.frames(CarRig::framesFor(2.5f));  // about 80 km/h
    auto lag = [&] {                        // degrees between the camera's view and the car's heading
        const Vec3 f = c.cam->transform().forward(), g = c.car->transform().renderRotation() * kForward;
        return std::fabs(std::atan2(f.x, f.z) - std::atan2(g.x, g.z)) * 57.29578f;
    };
    c.rig.engine.input().setKey(Key::Right, true);
    float widest = 0;
    for (int i = 0; i < CarRig::framesFor(1.5f); ++i) {
        c.rig.frames(1);
        widest = std::max(widest, lag());
    }
    EXPECT_GT(c.car->getComponent<RigidBody>()->angularVelocity().y * 57.3f, 20) << "turning hard";
    EXPECT_LT(widest, 3) << "the camera trails the turn";
    c.rig.engine.input().setKey(Key::Right, false);
    c.rig.frames(CarRig::framesFor(0.4f));
    EXPECT_LT(lag(), 0.5f) << "not back behind the car";
}

}  // namespace
}  // namespace lap::test
