// Bodies are drawn between their last two fixed steps: a body gliding and
// spinning at a steady rate moves by the same amount per second on screen at
// any display rate, jittered or not, and a teleport is drawn where it lands,
// never swept across the gap.
#include "PhysicsRig.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace lap::test {
namespace {

constexpr float kSpeed = 30;  // m/s along +X
constexpr float kSpin = 2;    // rad/s about +Y

// Frame times of a display at `hz`, each off by up to `jitterMs` either way
// (a fixed sequence, the same on every run).
struct Display {
    float hz, jitterMs;
    uint32_t seed = 12345;
    float next() {
        seed = seed * 1664525u + 1013904223u;
        const float u = static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);  // 0..1
        return 1.0f / hz + (u * 2 - 1) * jitterMs / 1000;
    }
};

struct Glider {
    PhysicsRig rig;
    GameObject* body;
    GameObject* badge;  // a child, drawn with it
    Glider() {
        body = rig.object("Glider", {0, 0, 0});
        rig.box(body, {1, 1, 1});
        RigidBody* rb = rig.drifter(body, {kSpeed, 0, 0});
        rb->setAngularVelocity({0, kSpin, 0});
        rb->angularDamping = 0;
        badge = rig.engine.createObject("Badge", body);
        badge->transform().setLocalPosition({0, 2, 0});
    }
    float drawnYaw() const {  // radians
        const Vec3 f = body->transform().renderRotation() * kForward;
        return static_cast<float>(std::atan2(double(f.x), double(f.z)));
    }
};

float wrapPi(float a) {
    while (a > 3.14159265f) a -= 6.2831853f;
    while (a < -3.14159265f) a += 6.2831853f;
    return a;
}

TEST(SmoothMotion, ASteadyBodyMovesSteadilyOnScreenAtAnyDisplayRate) {
    const Display displays[] = {{60, 0}, {90, 0}, {120, 0}, {144, 0}, {30, 0}, {60, 1.5f}, {90, 1.5f}, {144, 1.5f}};
    for (Display d : displays) {
        SCOPED_TRACE(std::to_string(d.hz) + " Hz, +-" + std::to_string(d.jitterMs) + " ms");
        Glider g;
        g.rig.frames(3);
        float x = g.body->transform().renderPosition().x, yaw = g.drawnYaw();
        float worstMove = 0, worstTurn = 0;
        for (int i = 0; i < 300; ++i) {
            const float dt = d.next();
            g.rig.engine.frame(dt);
            const Transform& t = g.body->transform();
            const float nx = t.renderPosition().x, nyaw = g.drawnYaw();
            worstMove = std::max(worstMove, std::fabs((nx - x) - kSpeed * dt));
            worstTurn = std::max(worstTurn, std::fabs(wrapPi(nyaw - yaw) - kSpin * dt));
            x = nx;
            yaw = nyaw;
            // Drawn no further back than one fixed step from where it is.
            const float behind = t.position().x - nx;
            ASSERT_GE(behind, -1e-3f);
            ASSERT_LE(behind, kSpeed * PhysicsWorld::kFixedStep + 1e-3f);
            const Vec3 badge = g.badge->transform().renderPosition();
            ASSERT_NEAR(badge.x, nx, 1e-3f);
            ASSERT_NEAR(badge.y, 2, 1e-3f);
        }
        EXPECT_LT(worstMove, 2e-3f) << "metres off the steady step of a frame";
        EXPECT_LT(worstTurn, 1e-3f) << "radians off the steady turn of a frame";
    }
}

TEST(SmoothMotion, ATeleportIsDrawnWhereItLandsNotSweptAcrossTheGap) {
    for (float hz : {60.0f, 144.0f, 240.0f}) {
        SCOPED_TRACE(std::to_string(hz) + " Hz");
        Glider g;
        g.rig.frames(30, 1 / hz);
        g.body->transform().setPosition({500, 0, 0});
        EXPECT_NEAR(g.body->transform().renderPosition().x, 500, 1e-3f) << "drawn there at once";
        float x = 500;
        for (int i = 0; i < 10; ++i) {
            g.rig.engine.frame(1 / hz);
            const float nx = g.body->transform().renderPosition().x;
            EXPECT_GE(nx, x - 1e-3f);
            EXPECT_LE(nx - x, kSpeed / hz + 1e-3f) << "frame " << i << " after the jump";
            x = nx;
        }
    }
}

}  // namespace
}  // namespace lap::test
