// Ramp flights: the launch threshold, what a launch replaces and awards, the
// flight frames and the two-frame landing, gravity in the first tenth of a
// second, relaunches, pauses and "LookPoint" turns.
#include "CarTestKit.h"
#include "car/PlayerFlyingScript.h"
#include "garage/GameManagerScript.h"
#include "platform/render/Animator.h"

namespace lap {
namespace {

using testkit::setSpeedKmh;

// Drives a PlayerFlyingScript on a kit-made car with hand-picked frame times and trigger entries
// sent straight to the car, then reads back the rigid body, the controller, the wheel objects, the
// animator and the static point count. An entry sets the velocity, the points and a 2.5 s timer at
// once; the frames that follow count the timer down and apply the flight state, and the first
// frame that begins with the timer run out applies the ground state. Several loops reuse one car,
// so the landing frames and the resets of the shared count between cases matter.
class PlayerFlying : public ::testing::Test {
protected:
    // pointCount is static and outlives the fixture, so it is cleared here or points from an
    // earlier test would leak into this one. The script's references are filled in before the
    // first frame because its start step runs there and already needs pointUpObj to hide it.
    void SetUp() override {
        GameManagerScript::pointCount = 0;
        car = testkit::makeCar(e);
        fly = car.object->addComponent<PlayerFlyingScript>();
        wheels = e.createObject("Wheels", car.object);
        fakeWheels = e.createObject("FakeWheels", car.object);
        GameObject* body = e.createObject("Body", car.object);
        anim = body->addComponent<Animator>();
        points = e.createObject("PointUp");
        fly->wheelOriginal = wheels;
        fly->wheelfake = fakeWheels;
        fly->rot = body;
        fly->pointUpObj = points;
        tracker = testkit::makeTrigger(e, "Tracker");
        e.frame(0.01f);  // start, then a ground frame
    }
    // The launch as the physics step delivers it, between two frames.
    void enter(Collider* c) { e.sendTriggerEnter(*car.object, *c); }
    // The speed is set first because the script judges it at the moment of entry. After a launch
    // the body has 45 m/s, or 162 km/h, along the car's forward, not the speed passed in.
    void launchAt(float kmh) {
        setSpeedKmh(*car.body, kmh);
        enter(tracker);
    }
    bool rota() const { return anim->getBool("Rota"); }

    // Declared first and so destroyed last; the raw pointers below refer to objects created
    // through it and are not deleted by the fixture.
    Engine e;
    testkit::Car car;
    PlayerFlyingScript* fly = nullptr;
    GameObject *wheels = nullptr, *fakeWheels = nullptr, *points = nullptr;
    Animator* anim = nullptr;
    Collider* tracker = nullptr;
};

TEST_F(PlayerFlying, StartHidesThePointsDisplayAndTheGroundFrameShowsTheNormalWheels) {
    EXPECT_FALSE(points->activeSelf());
    EXPECT_TRUE(wheels->activeSelf());
    EXPECT_FALSE(fakeWheels->activeSelf());
    EXPECT_FALSE(fly->once);
}

// The limit is exclusive and the tag is compared with its case: 50.0 stays on the ground while
// 50.01 launches, and "tracker" does nothing even at 200. A refused entry must leave the velocity
// untouched as well as pay nothing.
TEST_F(PlayerFlying, OnlyATrackerEntryStrictlyAbove50KmhLaunches) {
    struct Case {
        const char* tag;
        float kmh;
        bool launches;
    } cases[] = {
        {"Tracker", 50.0f, false}, {"Tracker", 49.99f, false},   {"Tracker", 0.0f, false},   {"Tracker", 50.01f, true},
        {"Tracker", 200.0f, true}, {"LookPoint", 200.0f, false}, {"tracker", 200.0f, false}, {"", 200.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + " at " + std::to_string(c.kmh));
        GameManagerScript::pointCount = 0;
        Collider* other = testkit::makeTrigger(e, c.tag);
        // The body stores a velocity in m/s, so rounding in the conversion could push 50.0 over
        // the limit or 50.01 under it, and the case would then test the wrong side.
        ASSERT_EQ(setSpeedKmh(*car.body, c.kmh), c.kmh) << "each speed here is exactly reachable";
        Vec3 before = car.body->velocity();
        enter(other);
        EXPECT_EQ(GameManagerScript::pointCount, c.launches ? 10 : 0);
        EXPECT_EQ(fly->flightTimeLeft(), c.launches ? 2.5f : 0.0f);
        if (!c.launches) {
            EXPECT_EQ(car.body->velocity(), before);
        }
        e.frame(0.01f);
        EXPECT_EQ(fly->once, c.launches);
        // Land before the next case.
        e.frame(3.0f);
        // The 3.0 s frame outlasts the 2.5 s timer but still counts as a flight frame, so a second
        // frame is needed to clear once.
        e.frame(0.01f);
        ASSERT_FALSE(fly->once);
    }
}

// The old velocity contributes nothing, not even its upward 5 m/s: with the car yawed to +X the
// result is 45 along X. The entry does this itself, before a frame runs.
TEST_F(PlayerFlying, ALaunchReplacesTheWholeVelocityWithForwardTimes45AndShowsThePointsAtOnce) {
    car.object->transform().setEulerAngles({0, 90, 0});  // forward is +X
    car.body->setVelocity({20, 5, -7});                  // 80 km/h, sideways and upwards too
    enter(tracker);
    testkit::expectVecNear(car.body->velocity(), {45, 0, 0});
    EXPECT_EQ(GameManagerScript::pointCount, 10);
    EXPECT_TRUE(points->activeSelf());
    // The flight state waits for the per-frame step.
    EXPECT_FALSE(fly->once);
    EXPECT_TRUE(car.controller->controlEnabled);
    EXPECT_EQ(car.body->constraints(), 0);
}

// From 2.5 s the frames leave 2.0, 0.75, 0.5 and 0.25, values that binary floats hold exactly, so
// no rounding blurs the 1 s limit. Setting "Rota" by hand to false and then to true shows that the
// late frames write neither value.
TEST_F(PlayerFlying, FlightFramesTakeControlFreezeZOnlySwapWheelsAndSpinWhileAtLeastOneSecondIsLeft) {
    launchAt(100);
    e.frame(0.5f);  // 2.0 left
    EXPECT_TRUE(fly->once);
    EXPECT_FALSE(car.controller->controlEnabled);
    EXPECT_EQ(car.body->constraints(), freeze::PositionZ);
    EXPECT_FALSE(wheels->activeSelf());
    EXPECT_TRUE(fakeWheels->activeSelf());
    EXPECT_TRUE(rota());
    // Below 1 s left "Rota" is not touched: a reset from outside stays until landing.
    e.frame(1.25f);  // 0.75 left
    anim->setBool("Rota", false);
    e.frame(0.25f);  // 0.5 left
    EXPECT_FALSE(rota());
    anim->setBool("Rota", true);
    e.frame(0.25f);  // 0.25 left
    EXPECT_TRUE(rota());
    EXPECT_TRUE(fly->once);
}

// The timer is decremented before it is compared. In the first case 2.5 goes to 2.45 and 2.41,
// both with gravity off, then to 2.39, which turns it on. A single 0.2 s frame goes straight to
// 2.3, so such a flight has no frame without gravity.
TEST_F(PlayerFlying, GravityIsOffOnlyWhileTheDecrementedTimerIsStill2Point4OrMore) {
    struct Case {
        std::vector<float> deltas;
        std::vector<bool> gravity;  // after each frame
    } cases[] = {
        {{0.05f, 0.04f, 0.02f, 0.5f}, {false, false, true, true}},
        {{0.1f}, {false}},  // 2.5f - 0.1f rounds to 2.4f: not below
        {{0.11f, 0.01f}, {true, true}},
        {{0.2f, 0.2f, 0.2f}, {true, true, true}},  // a long first frame: gravity stays on all flight
    };
    for (const Case& c : cases) {
        // Ends the flight of the previous case, whose frames add up to at most 0.61 s, and lets a
        // ground frame follow; on the first pass the car is on the ground already.
        e.frame(3.0f);
        e.frame(0.01f);
        launchAt(100);
        for (size_t i = 0; i < c.deltas.size(); ++i) {
            e.frame(c.deltas[i]);
            EXPECT_EQ(car.body->useGravity(), c.gravity[i])
                << "frame " << i << " of a flight starting with " << c.deltas[0];
        }
    }
}

TEST_F(PlayerFlying, TheFlightEndsInTwoFramesAndTheGroundFrameRestoresEverything) {
    struct Case {
        std::vector<float> deltas;  // the last one brings the timer to 0 or below
    } cases[] = {{{1.0f, 1.0f, 0.5f}}, {{2.0f, 1.0f}}, {{2.5f}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.deltas.size());
        launchAt(100);
        for (float d : c.deltas) e.frame(d);
        EXPECT_LE(fly->flightTimeLeft(), 0.0f);
        EXPECT_TRUE(fly->once) << "the frame that runs the timer out is still a flight frame";
        EXPECT_FALSE(car.controller->controlEnabled);
        // With frames of 2.0 and 1.0 the timer overshoots to -0.5. The ground frame brings it back
        // to exactly 0, so a reader between the two frames can see a negative value.
        e.frame(0.01f);
        EXPECT_EQ(fly->flightTimeLeft(), 0.0f);
        EXPECT_FALSE(fly->once);
        EXPECT_TRUE(car.controller->controlEnabled);
        EXPECT_TRUE(car.body->useGravity());
        EXPECT_EQ(car.body->constraints(), 0);
        EXPECT_TRUE(wheels->activeSelf());
        EXPECT_FALSE(fakeWheels->activeSelf());
        EXPECT_FALSE(rota());
    }
}

// The ground state is written again in later ground frames, not just once on landing. Other code
// that switches off control or gravity, or adds constraints, while the car is on the ground
// therefore loses its change at the next frame.
TEST_F(PlayerFlying, GroundFramesUndoWhateverChangedTheCarInBetween) {
    car.controller->controlEnabled = false;
    car.body->setUseGravity(false);
    car.body->setConstraints(freeze::Position | freeze::RotationY);
    wheels->setActive(false);
    fakeWheels->setActive(true);
    anim->setBool("Rota", true);
    e.frame(0.01f);
    EXPECT_TRUE(car.controller->controlEnabled);
    EXPECT_TRUE(car.body->useGravity());
    EXPECT_EQ(car.body->constraints(), 0);
    EXPECT_TRUE(wheels->activeSelf());
    EXPECT_FALSE(fakeWheels->activeSelf());
    EXPECT_FALSE(rota());
}

// A flight in progress does not block the entry: with 1.9 s left the timer goes back to 2.5, the
// count rises by another 10 and the velocity follows the new heading, here -Z. The points display
// keeps its own 1 s clock.
TEST_F(PlayerFlying, ARelaunchMidFlightRestartsItAndPaysAgainButDoesNotRestartThePointsDisplay) {
    launchAt(100);  // display shown at game time T
    e.frame(0.6f);
    car.object->transform().setEulerAngles({0, 180, 0});
    launchAt(100);
    EXPECT_EQ(GameManagerScript::pointCount, 20);
    EXPECT_EQ(fly->flightTimeLeft(), 2.5f);
    testkit::expectVecNear(car.body->velocity(), {0, 0, -45});
    e.frame(0.3f);  // T + 0.9
    EXPECT_TRUE(points->activeSelf());
    e.frame(0.1f);  // T + 1.0: hidden 1 s after it first appeared
    EXPECT_FALSE(points->activeSelf());
    // The first flight would have ended by now; the restarted one goes on.
    e.frame(1.5f);  // 2.5 s after the first launch
    // The frames since the relaunch total 1.91 s, which leaves 0.59 s of the second flight.
    e.frame(0.01f);
    EXPECT_TRUE(fly->once);
    // A launch after the display has gone shows it again.
    launchAt(100);
    EXPECT_TRUE(points->activeSelf());
    EXPECT_EQ(GameManagerScript::pointCount, 30);
}

// Twenty frames of 0.5 s would outlast a 2.5 s flight four times over, yet the flight timer and
// the hiding of the display both wait for game time. After the pause one 0.5 s frame completes the
// display's first second.
TEST_F(PlayerFlying, NothingAdvancesWhileTheTimeScaleIsZero) {
    launchAt(100);
    e.frame(0.5f);
    e.setTimeScale(0);
    for (int i = 0; i < 20; ++i) e.frame(0.5f);
    EXPECT_EQ(fly->flightTimeLeft(), 2.0f);
    EXPECT_TRUE(fly->once);
    EXPECT_TRUE(points->activeSelf());
    e.setTimeScale(1);
    e.frame(0.5f);
    EXPECT_FALSE(points->activeSelf());
    EXPECT_EQ(fly->flightTimeLeft(), 1.5f);
}

TEST_F(PlayerFlying, ALookPointTurnsTheCarTowardsLpolWhateverItsSpeedAndATrackerNeverTurnsIt) {
    GameObject* point = e.createObject("Aim");
    point->transform().setPosition({10, 0, 0});
    fly->lpol = point;
    Collider* look = testkit::makeTrigger(e, "LookPoint");

    struct Case {
        float kmh;
        bool flying;
    } cases[] = {{0, false}, {20, false}, {150, true}};
    for (const Case& c : cases) {
        car.object->transform().setEulerAngles({0, 0, 0});
        if (c.flying) {
            launchAt(c.kmh);
            e.frame(0.1f);
        }
        // A launch overwrites the velocity, so the case's speed is set again before the LookPoint
        // entry.
        setSpeedKmh(*car.body, c.kmh);
        enter(look);
        testkit::expectVecNear(car.object->transform().forward(), {1, 0, 0});
        EXPECT_EQ(GameManagerScript::pointCount, c.flying ? 10 : 0) << "a LookPoint pays nothing";
        GameManagerScript::pointCount = 0;
    }
    car.object->transform().setEulerAngles({0, 0, 0});
    // The car still has 150 km/h from the last case, so this entry does launch; the heading stays
    // at +Z although lpol is still set.
    enter(tracker);
    testkit::expectVecNear(car.object->transform().forward(), {0, 0, 1});
}

}  // namespace
}  // namespace lap
