// Chasing a target: at most speed x delta a frame, landing on the target
// without overshoot, facing it from where the frame began.
#include "CarTestKit.h"
#include "car/FollowTargetScript.h"

namespace lap {
namespace {

// Places a chaser at the origin, runs frames and compares where it stands and faces with worked
// values. The table test takes one frame per case in a new engine, and the second test moves the
// target before each of four frames.
TEST(FollowTarget, MovesAtMostSpeedTimesDeltaAndFacesTheTargetFromWhereItStood) {
    // The step is speed x dt x timeScale, capped at the distance of 10: 4 x 0.5 gives 2, 20 x 0.5
    // just reaches 10, and 1e6 x 0.5 is cut to 10. A step of -4 x 0.5 ends at -2.
    struct Case {
        const char* name;
        float speed, dt, timeScale;
        bool look;
        Vec3 position;  // after one frame, from the origin towards (10, 0, 0)
        Vec3 forward;
    } cases[] = {
        {"speed 0, looking", 0, 0.5f, 1, true, {0, 0, 0}, {1, 0, 0}},
        {"speed 0, not looking", 0, 0.5f, 1, false, {0, 0, 0}, {0, 0, 1}},
        {"part way", 4, 0.5f, 1, false, {2, 0, 0}, {0, 0, 1}},
        {"large speed lands exactly", 1e6f, 0.5f, 1, true, {10, 0, 0}, {1, 0, 0}},
        {"exactly the distance", 20, 0.5f, 1, false, {10, 0, 0}, {0, 0, 1}},
        {"negative speed backs away", -4, 0.5f, 1, true, {-2, 0, 0}, {1, 0, 0}},
        {"paused: turns but stays", 4, 0.5f, 0, true, {0, 0, 0}, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine e;
        GameObject* target = e.createObject("Target");
        target->transform().setPosition({10, 0, 0});
        GameObject* chaser = e.createObject("Chaser");
        auto* f = chaser->addComponent<FollowTargetScript>();
        f->target = target;
        f->speed = c.speed;
        f->TargetLookOn = c.look;
        e.setTimeScale(c.timeScale);
        e.frame(c.dt);
        EXPECT_EQ(chaser->transform().position(), c.position);
        // In the row that lands on the target no direction is left after the move, so (1, 0, 0)
        // can only come from the starting place.
        testkit::expectVecNear(chaser->transform().forward(), c.forward);
    }
}

TEST(FollowTarget, KeepsUpWithAMovingTarget) {
    Engine e;
    GameObject* target = e.createObject("Target");
    GameObject* chaser = e.createObject("Chaser");
    auto* f = chaser->addComponent<FollowTargetScript>();
    f->target = target;
    f->speed = 1;
    for (int i = 1; i <= 4; ++i) {
        // The target stays farther away than one step, 40 - 3 = 37 before the last frame, so each
        // frame adds a full 1 to z.
        target->transform().setPosition({0, 0, 10.0f * i});
        e.frame(1.0f);
        EXPECT_FLOAT_EQ(chaser->transform().position().z, static_cast<float>(i));
    }
}

}  // namespace
}  // namespace lap
