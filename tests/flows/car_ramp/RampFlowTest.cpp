// A whole ramp jump through the real scene loader and physics: the player's
// car is driven down a straight by a script, over a ramp whose top carries a
// "Tracker" trigger. A probe label puts the car's state into the trace every
// time it changes, and the test reads the trace like a player's log.
#include "app/App.h"
#include "app/Script.h"
#include "app/ScriptPlayer.h"
#include "car/PlayerFlyingScript.h"
#include "garage/GameManagerScript.h"
#include "platform/physics/Raycast.h"
#include "platform/scene/ContentLibrary.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/VehicleController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace lap {
namespace {

// Writes "points <n> <flight|ground> <air|low> <control|no control> <wheels|fake wheels>".
struct FlightProbe : Behaviour {
    void update() override {
        GameObject* car = engine().findWithTag("Player");
        auto* label = gameObject().getComponent<Text>();
        if (!car || !label) return;
        auto* fly = car->getComponent<PlayerFlyingScript>();
        auto* drive = car->getComponent<VehicleController>();
        RaycastHit hit;
        Vec3 from = car->transform().position();
        // Clearance under the car; the chassis box sits above its origin.
        bool air = !raycast(engine(), from, {0, -1, 0}, 100.0f, hit) || hit.distance > 1.5f;
        GameObject* wheels = car->findChild("Wheels");
        std::string s = "points " + std::to_string(GameManagerScript::pointCount);
        s += fly && fly->once ? " flight" : " ground";
        s += air ? " air" : " low";
        s += drive && drive->controlEnabled ? " control" : " no control";
        s += wheels && wheels->activeSelf() ? " wheels" : " fake wheels";
        label->setText(s);
    }
};

std::string readAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream b;
    b << in.rdbuf();
    return b.str();
}

// The probe states in the order the trace shows them.
std::vector<std::string> probeStates(const std::vector<std::string>& trace) {
    std::vector<std::string> states;
    const std::string key = "label Probe \"";
    for (const std::string& line : trace) {
        size_t at = line.find(key);
        if (at == std::string::npos) continue;
        std::string s = line.substr(at + key.size());
        if (!s.empty() && s.back() == '"') s.pop_back();
        states.push_back(s);
    }
    return states;
}

size_t firstAfter(const std::vector<std::string>& states, size_t from, const std::string& wanted) {
    for (size_t i = from; i < states.size(); ++i)
        if (states[i] == wanted) return i;
    return std::string::npos;
}

TEST(RampFlow, AFastCarOnTheRampFliesEarnsTenPointsAndLandsWithControl) {
    TypeRegistry reg;
    registerAllTypes(reg);
    if (!reg.find("BoxCollider") || !reg.find("RigidBody") || !reg.find("VehicleController"))
        GTEST_SKIP() << "the physics layer is not in this build";
    reg.add<FlightProbe>("FlightProbe");

    GameManagerScript::pointCount = 0;
    ContentLibrary lib(LAPLINE_TEST_DATA "/content", reg);
    std::vector<ContentError> errs;
    ASSERT_TRUE(lib.loadIndex(errs)) << (errs.empty() ? "" : errs[0].text());
    ContentScenes scenes(lib);
    ScriptParse script = parseScript(readAll(LAPLINE_TEST_DATA "/drive.txt"));
    ASSERT_TRUE(script.error.empty()) << script.error;
    ScriptPlayer player(script.commands);

    Engine engine;
    std::vector<std::string> trace;
    engine.setTraceSink([&](std::string_view l) { trace.emplace_back(l); });
    engine.setSceneSource(&scenes);
    engine.addSystem(&player);
    std::string error;
    ASSERT_TRUE(engine.loadSceneNow(0, error)) << error;
    if (!engine.system<RaycastProvider>()) {
        engine.removeSystem(&player);
        GTEST_SKIP() << "no physics world in this engine";
    }
    for (int f = 0; f < 12 * 60 && !engine.quitRequested(); ++f) engine.frame(1.0f / 60);
    engine.removeSystem(&player);

    std::vector<std::string> states = probeStates(trace);
    std::string all;
    for (auto& s : states) all += s + "\n";
    size_t start = firstAfter(states, 0, "points 0 ground low control wheels");
    ASSERT_NE(start, std::string::npos) << all;
    size_t launched = firstAfter(states, start, "points 10 flight low no control fake wheels");
    size_t airborne = firstAfter(states, start, "points 10 flight air no control fake wheels");
    ASSERT_NE(airborne, std::string::npos) << all;
    EXPECT_TRUE(launched == std::string::npos || launched < airborne) << all;
    size_t landed = firstAfter(states, airborne, "points 10 ground low control wheels");
    EXPECT_NE(landed, std::string::npos) << all;
    for (auto& s : states) EXPECT_EQ(s.find("points 20"), std::string::npos) << "one ramp, one launch\n" << all;
    EXPECT_EQ(states.back(), "points 10 ground low control wheels") << all;

    // The point label and the store see the launch too.
    auto has = [&](const std::string& event) {
        return std::any_of(trace.begin(), trace.end(), [&](const std::string& l) { return l.find(event) != std::string::npos; });
    };
    EXPECT_TRUE(has("label Points \"10\""));
    EXPECT_TRUE(has("store PointCount 10"));
    EXPECT_FALSE(has("store PointCount 20"));
}

}  // namespace
}  // namespace lap
