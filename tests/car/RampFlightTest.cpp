// Ramp flights on the shipped ramp and player car: whatever the approach (on
// the ramp's axis or up to 10 degrees off it) and whatever steering was held
// into the launch, the car flies straight and lands on its four wheels.
#include "app/App.h"
#include "car/PlayerFlyingScript.h"
#include "garage/GameManagerScript.h"
#include "platform/physics/Colliders.h"
#include "platform/render/TexturePatterns.h"
#include "platform/scene/ContentLibrary.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/vehicle/GamePhysics.h"
#include "platform/vehicle/VehicleController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace lap {
namespace {

constexpr float kDt = 1.0f / 60;
constexpr float kRampX = 150;  // the ramp's foot; its top (and the launch trigger) is 13-14 m on

float headingOf(const GameObject& o) {
    const Vec3 f = o.transform().forward();
    return static_cast<float>(std::atan2(double(f.x), double(f.z)) * 57.29577951308232);
}

struct Flight {
    bool launched = false, landed = false;
    float turn = 0;           // degrees of heading from the launch to the touchdown
    float landingUp = 0;      // the car's up against the world's up at the touchdown
    float lowestUpAfter = 1;  // the lowest of it in the 5 s after the touchdown
    float rideHeight = 0;     // the car's height 5 s after the touchdown
};

// A wide road along +X with the race ramp on it; the car starts far enough
// back to reach it well above the launch speed, on a line that crosses the
// middle of the ramp at `offAxis` degrees and `aside` metres off its centre
// line. Left is held for `steerBefore` seconds before the launch and stays
// held through the flight.
Flight fly(float offAxis, float aside, float steerBefore) {
    TypeRegistry reg;
    registerAllTypes(reg);
    registerGeneratedTextures();
    ContentLibrary library(LAPLINE_CONTENT_DIR, reg);
    Engine engine;
    GamePhysics physics;
    physics.install(engine);
    GameManagerScript::pointCount = 0;
    std::vector<ContentError> errors;
    TemplateRef ramp = library.sceneTemplate("race_ramp", errors);
    TemplateRef carTemplate = library.sceneTemplate("race_player_car", errors);
    for (const ContentError& e : errors) ADD_FAILURE() << e.text();
    if (!ramp || !carTemplate) return {};

    for (int i = -1; i < 9; ++i) {
        GameObject* g = engine.createObject("Ground");
        g->transform().setPosition({i * 80.0f, -0.5f, 0});
        g->addComponent<BoxCollider>()->size = {80, 1, 200};
    }
    engine.spawn(*ramp, {kRampX, 0, 0}, Quat(1, 0, 0, 0));
    const float rad = offAxis * 3.14159265f / 180;
    const Vec3 dir(std::cos(rad), 0, std::sin(rad));
    const Vec3 middle(kRampX + 7, 0.6f, aside);
    const float run = kRampX + 7 + 20;  // metres to the ramp's middle
    GameObject* car = engine.spawn(*carTemplate, middle - dir * run, quatFromEuler({0, 90 - offAxis, 0}));
    auto* fly = car->getComponent<PlayerFlyingScript>();
    Input& in = engine.input();

    Flight f;
    float launchHeading = 0;
    bool high = false;  // has been well above the road since the launch
    int after = -1;     // frames since the touchdown
    for (int frame = 0; frame < 60 * 20 && after < 300; ++frame) {
        in.setKey(Key::Up, true);
        // The trigger sits 13 m up the ramp: steer for the last stretch before it.
        const float toLaunch = kRampX + 12 - car->transform().position().x;
        const float speed = car->getComponent<VehicleController>()->currentSpeed() / 3.6f;
        in.setKey(Key::Left, steerBefore > 0 && after < 0 && toLaunch < speed * steerBefore);
        engine.frame(kDt);
        const Transform& t = car->transform();
        if (fly->once && !f.launched) {
            f.launched = true;
            launchHeading = headingOf(*car);
        }
        high |= f.launched && t.position().y > 4;
        if (high && after < 0 && t.position().y < 1) {
            after = 0;
            f.landed = true;
            f.turn = std::fabs(headingOf(*car) - launchHeading);
            f.landingUp = t.up().y;
        }
        if (after >= 0) {
            f.lowestUpAfter = std::min(f.lowestUpAfter, t.up().y);
            ++after;
        }
    }
    f.rideHeight = car->transform().position().y;
    EXPECT_EQ(GameManagerScript::pointCount, 10) << "one launch";
    return f;
}

void expectLandsOnItsWheels(const Flight& f, float maxTurn) {
    ASSERT_TRUE(f.landed);
    EXPECT_LT(f.turn, maxTurn);
    EXPECT_GT(f.landingUp, 0.97f) << "level at the touchdown";
    EXPECT_GT(f.lowestUpAfter, 0.95f) << "does not tip over as it lands";
    EXPECT_NEAR(f.rideHeight, 0.45f, 0.1f) << "on its wheels on the road";
}

TEST(RampFlight, StraightOrUpToTenDegreesOffTheRampTheCarLandsOnItsWheels) {
    struct Case {
        float offAxis, aside, maxTurn;
    };
    const Case cases[] = {
        {0, 0, 3},
        {5, 0, 3},
        {-5, 0, 3},
        {10, 0, 3},
        {-10, 0, 3},
        // Nearer an edge, one side's wheels leave the ramp first and the car
        // takes off rolling.
        {5, 1, 3},
        {-5, 1, 3},
        {10, 1, 3},
        {-10, 1, 3},
        // Two wheels run off the ramp's side: a rough take-off, twisted a little.
        {0, 1.5f, 8},
        {-10, 1.5f, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.offAxis) + " degrees off the ramp's axis, " + std::to_string(c.aside) +
                     " m aside");
        expectLandsOnItsWheels(fly(c.offAxis, c.aside, 0), c.maxTurn);
    }
}

TEST(RampFlight, SteeringHeldIntoTheLaunchDoesNotTurnTheFlight) {
    for (float held : {0.1f, 0.2f, 0.3f}) {
        SCOPED_TRACE("Left held for " + std::to_string(held) + " s before the launch");
        expectLandsOnItsWheels(fly(0, 0, held), 3);
    }
}

}  // namespace
}  // namespace lap
