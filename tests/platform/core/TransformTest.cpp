// Transforms: Euler order, world and local views, turning and moving.
#include "platform/core/Engine.h"

#include <gtest/gtest.h>

namespace lap {
namespace {

// Checks the rotation helpers against known directions, then places, turns and moves objects and
// compares the resulting vectors within a small tolerance. Turns are judged by where they send an
// axis, because different Euler angles can name the same rotation.
void expectVec(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Transform, EulerRoundTripsAndForwardFollowsTheLeftHandedConvention) {
    struct Case {
        Vec3 euler;
        Vec3 forward;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 1}},    {{0, 90, 0}, {1, 0, 0}},  // yaw right turns +Z towards +X
        {{90, 0, 0}, {0, -1, 0}},                            // pitch down
        {{0, 0, 90}, {0, 0, 1}},                             // roll leaves forward alone
        {{30, 45, 10}, {0, 0, 0}},                           // round trip only
    };
    for (const Case& c : cases) {
        Quat q = quatFromEuler(c.euler);
        // A zero vector marks a case without an expected direction.
        if (glm::length(c.forward) > 0) expectVec(q * kForward, c.forward);
        Vec3 back = eulerFromQuat(q);
        Quat q2 = quatFromEuler(back);
        // A quaternion and its negative are the same rotation, so a dot product of -1 is as good
        // as 1.
        EXPECT_NEAR(std::abs(glm::dot(q, q2)), 1.0f, 1e-5f) << c.euler.x << "," << c.euler.y;
    }
    // Z applies first, then X, then Y.
    Quat zxy = quatFromEuler({90, 90, 0});
    // The pitch of 90 takes up to +Z and the yaw then takes +Z to +X. With yaw first, up would not
    // move and would end at +Z.
    expectVec(zxy * kUp, {1, 0, 0});
}

TEST(Transform, ChildWorldPositionFollowsParent) {
    Engine e;
    GameObject* p = e.createObject("p");
    GameObject* c = e.createObject("c", p);
    p->transform().setPosition({10, 0, 0});
    p->transform().setEulerAngles({0, 90, 0});
    c->transform().setLocalPosition({0, 0, 2});
    // The parent's yaw turns the child's local +Z towards +X, so 2 ahead of x = 10 is 12.
    expectVec(c->transform().position(), {12, 0, 0});
    c->transform().setPosition({10, 5, 0});
    expectVec(c->transform().localPosition(), {0, 5, 0});
    expectVec(c->transform().forward(), {1, 0, 0});
}

TEST(Transform, LookAtRotateAndMoveTowards) {
    Engine e;
    Transform& t = e.createObject("t")->transform();
    t.lookAt({0, 0, -5});
    expectVec(t.forward(), {0, 0, -1});
    EXPECT_NEAR(t.up().y, 1.0f, 1e-5f);
    // Looking at -Z is a yaw of 180; another 90 makes 270, which faces -X.
    t.rotateLocal({0, 90, 0});
    expectVec(t.forward(), {-1, 0, 0});
    expectVec(moveTowards({0, 0, 0}, {10, 0, 0}, 3), {3, 0, 0});
    expectVec(moveTowards({0, 0, 0}, {10, 0, 0}, 30), {10, 0, 0});  // never past
    expectVec(moveTowards({0, 0, 0}, {10, 0, 0}, 0), {0, 0, 0});
    EXPECT_FLOAT_EQ(distance({0, 0, 0}, {3, 4, 0}), 5.0f);
}

}  // namespace
}  // namespace lap
