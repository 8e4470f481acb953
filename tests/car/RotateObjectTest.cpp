// Spinning about the object's own axes at rotateAngle x speed degrees per
// second of game time.
#include "CarTestKit.h"
#include "car/RotateObject.h"

namespace lap {
namespace {

TEST(RotateObject, SpinsAboutItsOwnAxesScaledBySpeedAndTheGameDelta) {
    struct Case {
        const char* name;
        Vec3 angle;
        float speed, dt, timeScale;
        Vec3 forward;  // from a start yawed 90 degrees (forward +X)
    } cases[] = {
        {"speed 0", {0, 90, 0}, 0, 1, 1, {1, 0, 0}},
        {"no angle", {0, 0, 0}, 5, 1, 1, {1, 0, 0}},
        {"paused", {0, 90, 0}, 1, 1, 0, {1, 0, 0}},
        {"yaw 90", {0, 45, 0}, 2, 1, 1, {0, 0, -1}},
        {"negative speed", {0, 45, 0}, -2, 1, 1, {0, 0, 1}},
        {"half a second", {0, 180, 0}, 1, 0.5f, 1, {0, 0, -1}},
        // Pitching about the object's own X (world -Z after the yaw) tips its nose down.
        {"own x axis", {90, 0, 0}, 1, 1, 1, {0, -1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine e;
        GameObject* o = e.createObject("Spinner");
        o->transform().setEulerAngles({0, 90, 0});
        auto* r = o->addComponent<RotateObject>();
        r->rotateAngle = c.angle;
        r->speed = c.speed;
        e.setTimeScale(c.timeScale);
        e.frame(c.dt);
        testkit::expectVecNear(o->transform().forward(), c.forward);
    }
}

}  // namespace
}  // namespace lap
