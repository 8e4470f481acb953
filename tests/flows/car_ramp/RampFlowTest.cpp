// A whole ramp jump through the real scene loader and physics: a script holds
// the throttle of the player's car down a straight, over a ramp whose top
// carries a "Tracker" trigger. A probe label puts the car's state into the
// trace each time it changes, and the test reads the trace like a log.
#include "app/App.h"
#include "app/Script.h"
#include "car/PlayerFlyingScript.h"
#include "garage/GameManagerScript.h"
#include "platform/scene/ContentLibrary.h"
#include "platform/store/Store.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/VehicleController.h"
#include "support/GameRun.h"
#include "support/InProcessGame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace lap {
namespace {

// "points <n> <flight|ground> <air|low> <control|no control> <wheels|fake wheels>"
struct FlightProbe : Behaviour {
    void update() override {
        GameObject* car = engine().findWithTag("Player");
        auto* label = gameObject().getComponent<Text>();
        if (!car || !label) return;
        auto* fly = car->getComponent<PlayerFlyingScript>();
        auto* drive = car->getComponent<VehicleController>();
        // Past the ramp the ground is flat at height 0, and a car on its
        // wheels holds its origin about half a metre above it.
        const Vec3 at = car->transform().position();
        const bool air = at.x > 74.0f && at.y > 1.5f;
        GameObject* wheels = car->findChild("Wheels");
        std::string s = "points " + std::to_string(GameManagerScript::pointCount);
        s += fly && fly->once ? " flight" : " ground";
        s += air ? " air" : " low";
        s += drive && drive->controlEnabled ? " control" : " no control";
        s += wheels && wheels->activeSelf() ? " wheels" : " fake wheels";
        label->setText(s);
    }
};

constexpr size_t kNone = std::string::npos;

// The index of the first trace line at or after `from` that holds `event`.
size_t find(const std::vector<std::string>& trace, const std::string& event, size_t from = 0) {
    for (size_t i = from; i < trace.size(); ++i)
        if (trace[i].find(event) != kNone) return i;
    return kNone;
}

std::string probe(const std::string& state) { return "label Probe \"" + state + "\""; }

TEST(RampFlow, AFastCarOverTheRampFliesEarnsTenPointsAndLandsWithControl) {
    TypeRegistry reg;
    registerAllTypes(reg);
    for (const char* type : {"BoxCollider", "HullCollider", "RigidBody", "VehicleController"})
        ASSERT_NE(reg.find(type), nullptr) << type;
    reg.add<FlightProbe>("FlightProbe");

    GameManagerScript::pointCount = 0;
    lap::testing::InProcessGame game(LAPLINE_TEST_DATA "/content", reg);
    Engine& engine = game.engine;
    game.physics.vehicles().setSpeedTrace(true);
    std::vector<std::string> trace;
    engine.setTraceSink([&](std::string_view l) { trace.emplace_back(l); });
    engine.store().setChangeListener([&](std::string_view key, std::string_view value) {
        engine.trace("store " + std::string(key) + " " + std::string(value));
    });
    std::string error;
    ASSERT_TRUE(game.start(0, lap::testing::readFile(LAPLINE_TEST_DATA "/drive.txt"), error)) << error;
    for (const ContentError& err : game.library.checkAll()) ADD_FAILURE() << err.text();
    for (int f = 0; f < 20 * 60 && !engine.quitRequested(); ++f) engine.frame(1.0f / 60);

    std::string all;
    for (const std::string& l : trace)
        if (l.find(" speed ") != kNone || l.find(" label ") != kNone || l.find(" store PointCount") != kNone)
            all += l + "\n";

    const size_t onRoad = find(trace, probe("points 0 ground low control wheels"));
    ASSERT_NE(onRoad, kNone) << all;
    // The launch: ten points on the label and in the store, then the flight
    // frames (control off, the flight wheels) with the car high above the road.
    const size_t paid = find(trace, "label Points \"10\"", onRoad);
    ASSERT_NE(paid, kNone) << all;
    EXPECT_NE(find(trace, "store PointCount 10", onRoad), kNone) << all;
    const size_t flying = find(trace, probe("points 10 flight low no control fake wheels"), onRoad);
    const size_t airborne = find(trace, probe("points 10 flight air no control fake wheels"), onRoad);
    ASSERT_NE(airborne, kNone) << all;
    EXPECT_LT(flying, airborne) << all;
    // Faster than 50 km/h on the way to the ramp.
    bool fastBeforeLaunch = false;
    for (size_t i = onRoad; i < flying; ++i) {
        size_t at = trace[i].find(" speed PlayerCar ");
        if (at != kNone && std::stof(trace[i].substr(at + 17)) > 50) fastBeforeLaunch = true;
    }
    EXPECT_TRUE(fastBeforeLaunch) << all;
    // Back on its wheels with control, and it stays so.
    const size_t landed = find(trace, probe("points 10 ground low control wheels"), airborne);
    ASSERT_NE(landed, kNone) << all;
    EXPECT_EQ(find(trace, "label Probe", landed + 1), kNone) << "the car bounced back into the air\n" << all;
    EXPECT_EQ(find(trace, "label Points \"20\""), kNone) << "one ramp, one launch\n" << all;
    EXPECT_EQ(GameManagerScript::pointCount, 10);
}

}  // namespace
}  // namespace lap
