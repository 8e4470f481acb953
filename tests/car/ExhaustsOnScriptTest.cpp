// The exhaust follows the speed strictly above 120 km/h and, on the player's
// car only, goes out while the flight flag is up.
#include "CarTestKit.h"
#include "car/ExhaustsOnScript.h"
#include "car/PlayerFlyingScript.h"
#include "garage/GameManagerScript.h"

namespace lap {
namespace {

// Puts a car with an exhaust child into an engine, sets its speed and flight flag, runs a frame
// and checks whether the exhaust object is active. The flight behaviour is disabled unless asked
// for, so that the table test can write its flag without the behaviour changing it. The ramp test
// enables it and starts a flight with a trigger contact instead.
struct Rig {
    // The engine must stay the first member: the car and the exhaust below are created from it in
    // declaration order.
    Engine e;
    testkit::Car car = testkit::makeCar(e);
    GameObject* exhaust = e.createObject("Exhaust", car.object);
    ExhaustsOnScript* script = nullptr;
    PlayerFlyingScript* fly = nullptr;

    explicit Rig(bool playerMark, bool withFlight = true, bool flightRuns = false) {
        if (withFlight) {
            fly = car.object->addComponent<PlayerFlyingScript>();
            fly->enabled = flightRuns;  // disabled: the test sets the flag itself
        }
        script = car.object->addComponent<ExhaustsOnScript>();
        script->exhaust = exhaust;
        script->playerMark = playerMark;
    }
};

TEST(ExhaustsOn, FollowsSpeedAndOnThePlayersCarTheFlightFlag) {
    // A speed of 120 is set as the closest reachable value not above it, so those rows sit just
    // under the limit and 120.01 just over it. The 300 row is flying without playerMark and stays
    // on, which shows that the flag is ignored there.
    struct Case {
        float kmh;
        bool playerMark;
        bool flying;
        bool on;
    } cases[] = {
        {120.0f, false, false, false}, {120.01f, false, false, true}, {300.0f, false, true, true},
        {120.0f, true, false, false},  {121.0f, true, false, true},   {121.0f, true, true, false},
        {0.0f, true, true, false},     {0.0f, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.kmh << " km/h, playerMark " << c.playerMark << ", flying " << c.flying);
        Rig r(c.playerMark);
        r.e.frame(0.1f);
        testkit::setSpeedKmh(*r.car.body, c.kmh);
        r.fly->once = c.flying;
        r.e.frame(0.1f);
        EXPECT_EQ(r.exhaust->activeSelf(), c.on);
        r.e.setTimeScale(0);
        r.e.frame(0.1f);
        EXPECT_EQ(r.exhaust->activeSelf(), c.on) << "a pause does not stop the effect";
    }
}

TEST(ExhaustsOn, ThePlayersCarWithoutAFlightBehaviourFollowsTheSpeedAlone) {
    // playerMark asks for the flight flag, but there is no flight behaviour to read it from.
    Rig r(true, false);
    r.e.frame(0.1f);
    testkit::setSpeedKmh(*r.car.body, 150);
    r.e.frame(0.1f);
    EXPECT_TRUE(r.exhaust->activeSelf());
}

TEST(ExhaustsOn, GoesOutDuringARealRampFlightAndComesBackAfterTheFirstGroundFrame) {
    // The count is static and outlives every engine, so a value left by another test is cleared
    // first.
    GameManagerScript::pointCount = 0;
    Rig r(true, true, true);
    Collider* tracker = testkit::makeTrigger(r.e, "Tracker");
    r.e.frame(0.1f);
    testkit::setSpeedKmh(*r.car.body, 150);
    r.e.frame(0.1f);
    ASSERT_TRUE(r.exhaust->activeSelf());
    r.e.sendTriggerEnter(*r.car.object, *tracker);  // 162 km/h from here on
    r.e.frame(0.1f);
    // Two frames let the flag go up and the exhaust see it, whichever script runs first. At 162
    // km/h the speed alone would keep the exhaust lit.
    r.e.frame(0.1f);
    EXPECT_FALSE(r.exhaust->activeSelf());
    r.e.frame(2.5f);  // the last flight frame
    EXPECT_FALSE(r.exhaust->activeSelf());
    r.e.frame(0.1f);  // first ground frame clears the flag
    r.e.frame(0.1f);
    EXPECT_TRUE(r.exhaust->activeSelf());
}

}  // namespace
}  // namespace lap
