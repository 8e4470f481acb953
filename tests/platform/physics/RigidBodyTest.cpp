// Rigid bodies: the gravity switch and axis freezes hold exactly over a
// thousand steps, velocity writes are seen at once and drive the body, bodies
// rest on static ground, and one added at run time takes over its colliders.
#include "PhysicsRig.h"

#include <gtest/gtest.h>

#include <functional>

namespace lap::test {
namespace {

// Each case runs in its own rig: setup configures a body before its first step, one frame sets the
// baseline, and check compares that with the state 1000 frames (about 16.7 s) later.
TEST(RigidBodies, GravitySwitchAndFreezesHoldOverAThousandSteps) {
    struct Case {
        const char* name;
        std::function<void(RigidBody&)> setup;
        // The turn is the rotation gained since the baseline, not the absolute orientation.
        std::function<void(const Vec3& start, const Vec3& end, const Quat& turn)> check;
    };
    const Case cases[] = {
        {"gravity off, at rest", [](RigidBody& rb) { rb.setUseGravity(false); },
         [](const Vec3& a, const Vec3& b, const Quat&) { EXPECT_EQ(a, b); }},
        {"gravity off, drifting",
         [](RigidBody& rb) {
             rb.setUseGravity(false);
             rb.setVelocity({1, 0, 0});
         },
         [](const Vec3& a, const Vec3& b, const Quat&) {
             // Exact equality is deliberate: even a tiny pull per step would add up over the run.
             // The distance bound is loose, since 1 m/s for 16.7 s gives about 16.7 m against the
             // 10 required.
             EXPECT_EQ(a.y, b.y);
             EXPECT_GT(b.x - a.x, 10);
         }},
        {"height frozen under gravity while moving",
         [](RigidBody& rb) {
             rb.setConstraints(freeze::PositionY);
             rb.setVelocity({3, 0, 0});
         },
         [](const Vec3& a, const Vec3& b, const Quat&) {
             EXPECT_EQ(a.y, b.y);
             EXPECT_GT(b.x - a.x, 30);
         }},
        {"sideways frozen stops motion already along it",
         [](RigidBody& rb) {
             rb.setUseGravity(false);
             rb.setVelocity({2, 0, 5});
             // Frozen after the velocity is written, so the freeze has to cancel the 5 m/s already
             // set along z while leaving the 2 m/s along x alone.
             rb.setConstraints(freeze::PositionZ);
         },
         [](const Vec3& a, const Vec3& b, const Quat&) {
             EXPECT_EQ(a.z, b.z);
             EXPECT_GT(b.x - a.x, 20);
         }},
        {"rotation frozen while spun",
         [](RigidBody& rb) {
             rb.setUseGravity(false);
             rb.setAngularVelocity({0, 3, 1});
             rb.setConstraints(freeze::Rotation);
         },
         [](const Vec3&, const Vec3&, const Quat& turn) { EXPECT_NEAR(glm::angle(turn), 0, 1e-5f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsRig rig;
        GameObject* o = rig.object("Body", {0, 50, 0});
        rig.box(o, {1, 1, 1});
        auto* rb = o->addComponent<RigidBody>();
        // Without damping the distance travelled is simply speed times time, which the lower
        // bounds in the cases rely on.
        rb->linearDamping = 0;
        c.setup(*rb);
        rig.frames(1);
        const Vec3 start = o->transform().position();
        const Quat q0 = o->transform().rotation();
        rig.frames(1000);
        c.check(start, o->transform().position(), glm::inverse(q0) * o->transform().rotation());
    }
}

// A ramp flight: the launch replaces the velocity, then gravity is switched
// off and the sideways axis frozen by writes repeated every frame.
TEST(RigidBodies, SwitchesRewrittenEveryFrameHoldAndLetGoWhenCleared) {
    PhysicsRig rig;
    GameObject* o = rig.object("Car", {0, 20, 0});
    rig.box(o, {1, 1, 1});
    auto* rb = o->addComponent<RigidBody>();
    // Lets the body pick up falling speed, so the launch below must overwrite a downward velocity
    // and not add to it.
    rig.frames(10);
    rb->setVelocity({10, 0, 3});
    float y = 0, z = 0;
    for (int i = 0; i < 60; ++i) {
        rb->setUseGravity(false);
        rb->setConstraints(freeze::PositionZ);
        rig.frames(1);
        // The baseline comes after the first frame with both switches on; the other 59 must then
        // leave y and z exactly unchanged.
        if (i == 0) {
            y = o->transform().position().y;
            z = o->transform().position().z;
        }
    }
    EXPECT_EQ(o->transform().position().y, y);
    EXPECT_EQ(o->transform().position().z, z);
    EXPECT_NEAR(rb->velocity().x, 9.5f, 0.1f) << "only the default damping slows it";
    rb->setUseGravity(true);
    rb->setConstraints(0);
    rig.frames(60);
    EXPECT_LT(o->transform().position().y, y - 3);
}

TEST(RigidBodies, AVelocityWriteIsReadBackAtOnceAndMovesTheBody) {
    PhysicsRig rig;
    GameObject* o = rig.object("Car", {0, 0, 0});
    rig.box(o, {1, 1, 1});
    auto* rb = o->addComponent<RigidBody>();
    rb->setUseGravity(false);
    rb->linearDamping = 0;
    // The body has already been stepped when the velocity is written, and no frame runs between
    // the write and the read below.
    rig.frames(2);
    rb->setVelocity({0, 0, 45});
    EXPECT_EQ(rb->velocity(), Vec3(0, 0, 45));
    const float z = o->transform().position().z;
    rig.frames(60);
    // 60 frames at 45 m/s cover 45 m. One frame is worth 0.75 m, so the tolerance would expose a
    // single lost or extra one.
    EXPECT_NEAR(o->transform().position().z - z, 45, 0.05f);
    EXPECT_NEAR(rb->velocity().z, 45, 1e-3f);
}

TEST(RigidBodies, ABodyFallsAndRestsOnStaticGround) {
    PhysicsRig rig;
    // The ground's top face is at y = 0 (centre -0.5 plus half its height), so a 1 m crate rests
    // with its centre at 0.5.
    rig.box(rig.object("Ground", {0, -0.5f, 0}), {20, 1, 20});
    GameObject* crate = rig.object("Crate", {0, 3, 0});
    rig.box(crate, {1, 1, 1});
    auto* rb = crate->addComponent<RigidBody>();
    rig.frames(180);
    EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.05f);
    EXPECT_LT(glm::length(rb->velocity()), 0.05f);
}

TEST(RigidBodies, ABodyAddedAtRunTimeTakesOverItsCollidersAndGoingAwayFreesThem) {
    PhysicsRig rig;
    rig.box(rig.object("Ground", {0, -0.5f, 0}), {20, 1, 20});
    GameObject* crate = rig.object("Crate", {0, 3, 0});
    rig.box(crate, {1, 1, 1});
    // The lid sits flush on the crate: its top at 3.5 plus half the lid's height gives 3.75.
    rig.box(rig.object("Lid", {0, 3.75f, 0}, crate), {1, 0.5f, 1});
    rig.frames(30);
    EXPECT_EQ(crate->transform().position().y, 3) << "static until it has a body";
    crate->addComponent<RigidBody>();
    rig.frames(180);
    EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.05f);
    EXPECT_EQ(rig.world.counts().bodies, 1u);

    rig.engine.destroy(crate);
    // Destruction takes effect at the end of a frame, so the counts are read only after one has
    // run.
    rig.frames(1);
    EXPECT_EQ(rig.world.counts().bodies, 0u);
    // Only the ground's collider remains; the crate's own box and the child lid's have both gone.
    EXPECT_EQ(rig.world.counts().colliders, 1u);
    RaycastHit hit;
    // The ray runs down through the space where the lid and crate rested, up to y = 1.5, so a
    // leftover collider would be hit before the ground.
    ASSERT_TRUE(raycast(rig.engine, {0, 5, 0}, {0, -1, 0}, 10, hit));
    EXPECT_EQ(hit.collider->gameObject().name, "Ground");
}

}  // namespace
}  // namespace lap::test
