// Ray casts: the first collider along the ray within the distance, with its
// point and distance; what is skipped (ignoreRaycast, inactive, the collider
// the ray starts in) and what is not (triggers, a body's child colliders).
#include "PhysicsRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace lap::test {
namespace {

class Raycasts : public ::testing::Test {
protected:
    void SetUp() override {
        // Lanes along +Z at x = 0, 10, 20...; each holds what one case needs.
        rig.box(rig.object("Wall", {0, 0, 10}), {4, 4, 1});
        rig.box(rig.object("Ghost", {0, 0, 5}), {4, 4, 1})->ignoreRaycast = true;
        rig.box(rig.object("Far", {0, 0, 20}), {4, 4, 1});

        GameObject* asleep = rig.object("Asleep", {10, 0, 3});
        rig.box(asleep, {4, 4, 1});
        asleep->setActive(false);
        rig.box(rig.object("Gate", {10, 0, 8}), {4, 4, 1}, true);

        rig.box(rig.object("Distant", {20, 0, 50}), {4, 4, 1});
        rig.object("Ball", {30, 0, 10})->addComponent<SphereCollider>()->radius = 1;

        // A ramp rising 2 m over 10 m along +Z.
        auto* ramp = rig.object("Ramp", {40, 0, 0})->addComponent<HullCollider>();
        ramp->points = {{-2, 0, 0}, {2, 0, 0}, {-2, 0, 10}, {2, 0, 10}, {-2, 2, 10}, {2, 2, 10}};

        GameObject* car = rig.object("Car", {50, 0, 10});
        car->addComponent<RigidBody>()->isKinematic = true;
        rig.box(rig.object("Cabin", {50, 0, 9}, car), {2, 2, 1});
        rig.box(rig.object("Trunk", {50, 0, 11}, car), {2, 2, 1})->ignoreRaycast = true;

        // A long ground tile: Bullet's own ray test misses or misplaces hits on it.
        rig.box(rig.object("Road", {100, -0.5f, 2900}), {40, 1, 6000});
        rig.frames(1);
    }
    PhysicsRig rig;
};

TEST_F(Raycasts, FindTheFirstColliderAlongTheRay) {
    struct Case {
        const char* name;
        Vec3 origin, direction;
        float maxDistance;
        const char* hit;  // object name, or null for no hit
        float distance;
    };
    const Case cases[] = {
        {"ignored collider in front of a wall", {0, 0, 0}, {0, 0, 1}, 100, "Wall", 9.5f},
        {"a long direction is only a direction", {0, 0, 0}, {0, 0, 100}, 100, "Wall", 9.5f},
        {"starting inside the wall", {0, 0, 10}, {0, 0, 1}, 100, "Far", 9.5f},
        {"inactive box, then a trigger", {10, 0, 0}, {0, 0, 1}, 100, "Gate", 7.5f},
        {"out of reach", {20, 0, 0}, {0, 0, 1}, 40, nullptr, 0},
        {"just within reach", {20, 0, 0}, {0, 0, 1}, 50, "Distant", 49.5f},
        {"sphere", {30, 0, 0}, {0, 0, 1}, 100, "Ball", 9},
        {"ramp from above, halfway up", {40, 10, 5}, {0, -1, 0}, 100, "Ramp", 9},
        {"a body's child collider", {50, 0, 0}, {0, 0, 1}, 100, "Cabin", 8.5f},
        {"a body's ignored child from behind", {50, 0, 20}, {0, 0, -1}, 100, "Cabin", 10.5f},
        {"far end of a long ground tile", {100, 2, 5800}, {0, -1, 0}, 10, "Road", 2},
        {"off the side of it", {121, 2, 100}, {0, -1, 0}, 10, nullptr, 0},
        {"no direction", {0, 0, 0}, {0, 0, 0}, 100, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RaycastHit hit;
        const bool got = raycast(rig.engine, c.origin, c.direction, c.maxDistance, hit);
        ASSERT_EQ(got, c.hit != nullptr);
        if (!got) continue;
        EXPECT_EQ(hit.collider->gameObject().name, c.hit);
        EXPECT_NEAR(hit.distance, c.distance, 0.03f);
        EXPECT_NEAR(glm::length(hit.point - (c.origin + glm::normalize(c.direction) * hit.distance)), 0, 1e-3f);
    }
}

TEST_F(Raycasts, GroundTilesAreHitExactlyAllAlongTheirLength) {
    int misses = 0;
    float worst = 0;
    for (float z = 0; z < 5900; z += 97.3f)
        for (float x = 82; x < 119; x += 3.7f) {
            RaycastHit hit;
            if (!raycast(rig.engine, {x, 0.2f, z}, {0, -1, 0}, 0.73f, hit))
                ++misses;
            else
                worst = std::max(worst, std::fabs(hit.point.y));
        }
    EXPECT_EQ(misses, 0);
    EXPECT_LT(worst, 1e-3f);
}

// Game code asks between physics steps: what it switched off or destroyed
// since must not be hit (a destroyed child of a body included).
TEST_F(Raycasts, WhatIsSwitchedOffOrDestroyedIsMissedAtOnce) {
    RaycastHit hit;
    rig.engine.findByName("Wall")->setActive(false);
    ASSERT_TRUE(raycast(rig.engine, {0, 0, 0}, {0, 0, 1}, 100, hit));
    EXPECT_EQ(hit.collider->gameObject().name, "Far");

    rig.engine.findByName("Gate")->getComponent<BoxCollider>()->enabled = false;
    EXPECT_FALSE(raycast(rig.engine, {10, 0, 0}, {0, 0, 1}, 100, hit));

    rig.engine.destroy(rig.engine.findByName("Cabin"));
    rig.frames(1);  // gone at the end of the frame
    ASSERT_EQ(rig.engine.findByName("Cabin"), nullptr);
    EXPECT_FALSE(raycast(rig.engine, {50, 0, 0}, {0, 0, 1}, 100, hit)) << "only the ignored trunk is left";
}

TEST(RaycastWithoutWorld, HitsNothing) {
    Engine engine;
    engine.createObject("Wall")->addComponent<BoxCollider>()->size = {10, 10, 10};
    engine.frame(1.0f / 60);
    RaycastHit hit;
    EXPECT_FALSE(raycast(engine, {0, 0, -20}, {0, 0, 1}, 100, hit));
}

}  // namespace
}  // namespace lap::test
