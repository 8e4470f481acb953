// The chase camera's distance: 20 % of itself per second towards 6.5 while
// the player is fast and towards 5.5 otherwise, the bound applied only in the
// frame after it was reached or crossed, from both sides.
#include "CarTestKit.h"
#include "car/MotionEffectLiteScript.h"
#include "platform/vehicle/VehicleCamera.h"

namespace lap {
namespace {

struct Rig {
    Engine e;
    testkit::Car car = testkit::makeCar(e);
    VehicleCamera* cam = nullptr;
    Rig() {
        GameObject* camera = e.createObject("Camera");
        cam = camera->addComponent<VehicleCamera>();
        camera->addComponent<MotionEffectLiteScript>();
    }
    // One frame at `dt` from `start`; the start step runs in the first frame.
    float step(float kmh, float start, float dt) {
        testkit::setSpeedKmh(*car.body, kmh);
        cam->distance = start;
        e.frame(dt);
        return cam->distance;
    }
};

TEST(MotionEffectLite, OneFrameFromEachSideOfEachBound) {
    struct Case {
        float kmh, start, dt, expected;
    } cases[] = {
        // fast: grows by d * dt * 0.2 while below 6.5, else is set to 6.5
        {150, 6.0f, 0.5f, 6.0f + 6.0f * 0.5f * 0.2f},
        {150, 5.0f, 0.1f, 5.0f + 5.0f * 0.1f * 0.2f},
        {150, 6.49f, 0.5f, 6.49f + 6.49f * 0.5f * 0.2f},  // passes 6.5 and stays past it this frame
        {150, 6.5f, 0.5f, 6.5f},
        {150, 6.6f, 0.5f, 6.5f},
        {150, 9.0f, 0.5f, 6.5f},
        // not fast (120 is not fast): shrinks while above 5.5, else is set to 5.5
        {120, 6.0f, 0.5f, 6.0f - 6.0f * 0.5f * 0.2f},
        {0, 9.0f, 0.5f, 9.0f - 9.0f * 0.5f * 0.2f},
        {0, 5.51f, 0.5f, 5.51f - 5.51f * 0.5f * 0.2f},
        {0, 5.5f, 0.5f, 5.5f},
        {0, 5.4f, 0.5f, 5.5f},
        {0, 1.0f, 0.5f, 5.5f},
    };
    for (const Case& c : cases) {
        Rig r;
        EXPECT_FLOAT_EQ(r.step(c.kmh, c.start, c.dt), c.expected) << c.kmh << " km/h from " << c.start;
    }
}

TEST(MotionEffectLite, ACrossedBoundIsAppliedInTheNextFrame) {
    Rig r;
    EXPECT_GT(r.step(150, 6.4f, 0.5f), 6.5f);
    r.e.frame(0.5f);
    EXPECT_EQ(r.cam->distance, 6.5f);
    r.e.frame(0.5f);
    EXPECT_EQ(r.cam->distance, 6.5f);
    testkit::setSpeedKmh(*r.car.body, 100);
    r.cam->distance = 5.6f;
    r.e.frame(0.5f);
    EXPECT_LT(r.cam->distance, 5.5f);
    r.e.frame(0.5f);
    EXPECT_EQ(r.cam->distance, 5.5f);
}

TEST(MotionEffectLite, TheDistanceMovesExponentially) {
    Rig r;
    r.step(150, 5.5f, 0.1f);
    for (int i = 0; i < 8; ++i) {
        float d = r.cam->distance;
        r.e.frame(0.1f);
        EXPECT_FLOAT_EQ(r.cam->distance, d * 1.02f);
    }
}

TEST(MotionEffectLite, APauseFreezesTheDistance) {
    Rig r;
    r.step(150, 6.0f, 0.1f);
    float d = r.cam->distance;
    r.e.setTimeScale(0);
    for (int i = 0; i < 5; ++i) r.e.frame(0.5f);
    EXPECT_EQ(r.cam->distance, d);
}

TEST(MotionEffectLite, WithoutAPlayerControllerTheCameraIsLeftAlone) {
    Engine e;
    GameObject* camera = e.createObject("Camera");
    auto* cam = camera->addComponent<VehicleCamera>();
    camera->addComponent<MotionEffectLiteScript>();
    GameObject* player = e.createObject("Player");
    player->tag = "Player";
    cam->distance = 6.2f;
    e.frame(0.5f);
    EXPECT_EQ(cam->distance, 6.2f);
}

}  // namespace
}  // namespace lap
