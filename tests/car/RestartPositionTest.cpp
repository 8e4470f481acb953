// Respawns by the R key and the button: what is copied and what is kept, the
// lockout (a press in the frame it ends is served and locks anew), pauses,
// and the button that shows once a point is known.
#include "CarTestKit.h"
#include "car/RestartPosition.h"

namespace lap {
namespace {

// Places the car far from a known point, asks for a respawn through the key or the handler, and
// tells from the car's position whether it was served. A key press takes effect in the next frame,
// while ReSpwanPlayer acts during the call; both obey one lockout that is counted in game time.
// The lockout tests therefore use frames of a quarter second, which add up exactly around the 1 s
// limit.
const Vec3 kAway{500, 3, 500};

class RestartPositionTest : public ::testing::Test {
protected:
    // The point is created but not assigned to rePos, so a test starts without one and has to opt
    // in.
    void SetUp() override {
        e.addSystem(&keys);
        car = testkit::makeCar(e);
        point = e.createObject("Point");
        point->transform().setPosition({10, 1, 20});
        point->transform().setEulerAngles({10, 250, 5});
        button = e.createObject("RespawnButton");
        GameObject* holder = e.createObject("Restart");
        holder->tag = "RestartPos";
        restart = holder->addComponent<RestartPosition>();
        restart->playerSpwan = car.object;
        restart->rePosButton = button;
    }
    // keys is declared after e and destroyed before it, so it is taken out of the engine while
    // both still exist.
    void TearDown() override { e.removeSystem(&keys); }
    void putCarAway() {
        car.object->transform().setPosition(kAway);
        car.object->transform().setEulerAngles({0, 0, 0});
    }
    bool carAtPoint() const {
        return distance(car.object->transform().position(), point->transform().position()) < 1e-4f;
    }

    Engine e;
    testkit::KeyPresser keys;
    testkit::Car car;
    GameObject *point = nullptr, *button = nullptr;
    RestartPosition* restart = nullptr;
};

TEST_F(RestartPositionTest, WithoutAPointTheButtonIsHiddenAndNothingMoves) {
    // Switched on by hand so that the first frame has something to hide.
    button->setActive(true);
    putCarAway();
    e.frame(0.1f);
    EXPECT_FALSE(button->activeSelf());
    keys.press();
    e.frame(0.1f);
    restart->ReSpwanPlayer();
    e.frame(0.1f);
    EXPECT_EQ(car.object->transform().position(), kAway);
}

// valueRepos is not raised here, so the button stays hidden; a respawn depends on rePos and not on
// whether the button can be seen. Position and rotation are copied, so the car leaves the point
// with its old velocity.
TEST_F(RestartPositionTest, APresetPointServesTheKeyAndTheButtonWhileTheButtonIsHidden) {
    for (bool byKey : {true, false}) {
        SCOPED_TRACE(byKey ? "key R" : "button handler");
        restart->rePos = point;
        putCarAway();
        car.body->setVelocity({30, -2, 4});
        e.frame(2.0f);  // any earlier lockout is over
        if (byKey)
            keys.press();
        else
            restart->ReSpwanPlayer();
        e.frame(0.1f);
        EXPECT_FALSE(button->activeSelf());
        EXPECT_TRUE(carAtPoint());
        testkit::expectVecNear(car.object->transform().eulerAngles(), point->transform().eulerAngles(), 1e-3f);
        EXPECT_EQ(car.body->velocity(), Vec3(30, -2, 4)) << "a respawn keeps the velocity";
    }
}

// No point is assigned in this test: valueRepos alone decides, and -1 hides the button just as 0
// does.
TEST_F(RestartPositionTest, TheButtonShowsWhileValueReposIsAboveZero) {
    e.frame(0.1f);
    for (int v : {1, 0, 2, -1}) {
        restart->valueRepos = v;
        e.frame(0.1f);
        EXPECT_EQ(button->activeSelf(), v > 0) << v;
    }
}

TEST_F(RestartPositionTest, TheLockoutEndsInTheFirstFrameAboveOneSecondAndAServedPressLocksAgain) {
    restart->rePos = point;
    e.frame(0.25f);
    // Frames of 0.25 s: a respawn in frame 1 locks frames 2..5 (1.0 s is not
    // above 1); frame 6 ends the lockout and serves its press.
    const std::vector<int> presses = {1, 2, 5, 6, 7, 10, 11, 12};
    // Serving frame 6 starts a new lockout over frames 7 to 10, so 11 is the next one served, and
    // it locks out 12.
    const std::vector<int> served = {1, 6, 11};
    std::vector<int> moved;
    for (int f = 1; f <= 12; ++f) {
        // Moved away before each frame, since a car left at the point would count as served in the
        // following frames too.
        putCarAway();
        bool press = std::find(presses.begin(), presses.end(), f) != presses.end();
        if (press) keys.press();
        e.frame(0.25f);
        if (carAtPoint()) moved.push_back(f);
    }
    EXPECT_EQ(moved, served);
}

TEST_F(RestartPositionTest, TheButtonHandlerObeysTheSameLockout) {
    restart->rePos = point;
    e.frame(0.25f);
    restart->ReSpwanPlayer();
    EXPECT_TRUE(carAtPoint());
    putCarAway();
    for (int i = 0; i < 3; ++i) e.frame(0.25f);  // 0.75 s
    // Neither this refused call nor the refused key after it extends the lockout, which still ends
    // at 1.25 s.
    restart->ReSpwanPlayer();
    keys.press();
    e.frame(0.25f);  // 1.0 s
    EXPECT_FALSE(carAtPoint());
    e.frame(0.25f);  // 1.25 s: over
    restart->ReSpwanPlayer();
    EXPECT_TRUE(carAtPoint());
}

TEST_F(RestartPositionTest, APauseDoesNotRunTheLockoutDown) {
    restart->rePos = point;
    e.frame(0.25f);
    keys.press();
    e.frame(0.25f);
    ASSERT_TRUE(carAtPoint());
    e.setTimeScale(0);
    // Five seconds of frames at time scale 0 add nothing to the lockout. The four frames after the
    // pause bring it to 1.0 s, still not above the limit, and the fifth ends it and serves the
    // key.
    for (int i = 0; i < 20; ++i) e.frame(0.25f);
    putCarAway();
    keys.press();
    e.frame(0.25f);
    EXPECT_FALSE(carAtPoint());
    e.setTimeScale(1);
    for (int i = 0; i < 4; ++i) e.frame(0.25f);  // 1.0 s of game time since the respawn
    keys.press();
    e.frame(0.25f);
    EXPECT_TRUE(carAtPoint());
}

// The test does not clear rePos after the destroy, so the script has to notice that the object is
// gone rather than that nothing was assigned.
TEST_F(RestartPositionTest, APointThatIsDestroyedCountsAsNoPoint) {
    restart->rePos = point;
    e.frame(0.1f);
    e.destroy(point);
    e.frame(0.1f);
    putCarAway();
    keys.press();
    e.frame(0.1f);
    restart->ReSpwanPlayer();
    EXPECT_EQ(car.object->transform().position(), kAway);
}

}  // namespace
}  // namespace lap
