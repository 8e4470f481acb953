// Physics and vehicle components as scene files write them: every field
// reaches its component, the rigid body's setters count as changes the world
// applies, and the loaded scene runs (the car drives its default route).
#include "CarRig.h"

#include "app/App.h"
#include "platform/scene/ContentLibrary.h"
#include "platform/vehicle/AiVehicleController.h"
#include "platform/vehicle/VehicleCamera.h"

#include <gtest/gtest.h>

namespace lap::test {
namespace {

class SceneFile : public ::testing::Test {
protected:
    void SetUp() override {
        registerAllTypes(registry);
        std::vector<ContentError> errors;
        ASSERT_TRUE(library.buildSceneFile("fixtures/range.json", rig.engine, errors))
            << (errors.empty() ? "" : errors[0].text());
    }
    TypeRegistry registry;
    ContentLibrary library{LAPLINE_TEST_DATA, registry};
    CarRig rig;
};

TEST_F(SceneFile, FieldsReachTheirComponents) {
    auto* ramp = rig.engine.findByName("Ramp")->getComponent<HullCollider>();
    EXPECT_EQ(ramp->points.size(), 6u);
    EXPECT_TRUE(ramp->ignoreRaycast);
    auto* ball = rig.engine.findByName("Ball");
    EXPECT_EQ(ball->getComponent<SphereCollider>()->center, Vec3(0, 0.1f, 0));
    auto* rb = ball->getComponent<RigidBody>();
    EXPECT_FALSE(rb->useGravity());
    EXPECT_EQ(rb->velocity(), Vec3(1, 0, 0));
    EXPECT_EQ(rb->angularVelocity(), Vec3(0, 2, 0));
    EXPECT_EQ(rb->constraints(), freeze::PositionY | freeze::RotationX);
    EXPECT_EQ(rb->mass, 3);
    EXPECT_TRUE(rig.engine.findByName("Mover")->getComponent<RigidBody>()->isKinematic);
    EXPECT_TRUE(rig.engine.findByName("Mover")->getComponent<BoxCollider>()->isTrigger);

    auto* vc = rig.engine.findByName("Enemy")->getComponent<VehicleController>();
    EXPECT_EQ(vc->engineForce, 9000);
    EXPECT_EQ(vc->wheelHalfTrack, Vec3(0.8f, 0.2f, 1.3f));
    EXPECT_EQ(vc->rollInfluence, 0.12f);
    auto* ai = rig.engine.findByName("Enemy")->getComponent<AiVehicleController>();
    EXPECT_EQ(ai->topSpeed, 80);
    EXPECT_FALSE(ai->route) << "left for the default route";
    EXPECT_FALSE(rig.engine.findByName("Route")->getComponent<AiRoute>()->loop);
    auto* cam = rig.engine.findByName("Camera")->getComponent<VehicleCamera>();
    EXPECT_EQ(cam->target.get(), rig.engine.findByName("Route"));
    EXPECT_EQ(cam->lookHeight, 0.8f);
}

TEST_F(SceneFile, TheLoadedSceneRuns) {
    GameObject* ball = rig.engine.findByName("Ball");
    GameObject* enemy = rig.engine.findByName("Enemy");
    rig.frames(CarRig::framesFor(20));
    EXPECT_FLOAT_EQ(ball->transform().position().y, 10) << "gravity off and height frozen, from the file";
    EXPECT_NEAR(ball->transform().position().x, 20, 0.1f);
    // The route ends at P2: the car stops near it. It brakes from 80 km/h
    // once there, with the wheel turned towards the point behind it; the
    // gentler lock at speed scrubs less, so it stops a little further on.
    EXPECT_NEAR(enemy->transform().position().z, 120, 16);
    EXPECT_LT(enemy->getComponent<VehicleController>()->currentSpeed(), 5);
    EXPECT_TRUE(enemy->getComponent<AiVehicleController>()->driver().finished());
}

}  // namespace
}  // namespace lap::test
