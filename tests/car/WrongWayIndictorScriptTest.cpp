// The wrong-way sign over a ray caster that honours the distance it is
// given: name matches, the 100 m reach, the one-frame green line, the log
// line in every matching frame, and a ray into open space changing nothing.
#include "CarTestKit.h"
#include "car/WrongWayIndictorScript.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/ui/Image.h"

namespace lap {
namespace {

// Sets up an eye that looks along its forward axis, puts named boxes in its way and reads the
// sign, the log and the debug lines after a few frames. What the ray meets first decides the
// outcome: a collider with the reference's name turns the sign on and logs, another name turns it
// off, and a miss leaves it as it was. The sign thus carries state from frame to frame, so its
// value before a scene change matters. The last test repeats the rules with PhysicsWorld in place
// of the kit's BoxRays.
class WrongWay : public ::testing::Test {
protected:
    // No box exists yet when the first frame runs, so the start step switches the sign off and the
    // ray that follows hits nothing and leaves it off.
    void SetUp() override {
        e.addSystem(&rays);
        e.setLogSink([this](std::string_view l) { logs.emplace_back(l); });
        eye = e.createObject("Eye");
        sign = e.createObject("Sign")->addComponent<Image>();
        reference = e.createObject("BackRef");  // no collider: only its name counts
        script = eye->addComponent<WrongWayIndictorScript>();
        script->crossWay = sign;
        script->backRefPos = reference;
        e.frame(0.1f);
    }
    // rays is declared after e and destroyed before it, so the engine has to let go of it here.
    void TearDown() override { e.removeSystem(&rays); }
    // Starts from an empty list and compares whole lines, so neither earlier nor other messages
    // count. With one line per matching frame the result is the number of frames that saw the
    // reference's name.
    int framesLogging(int frames) {
        logs.clear();
        for (int i = 0; i < frames; ++i) e.frame(0.1f);
        return static_cast<int>(std::count(logs.begin(), logs.end(), "There is something in front of the object!"));
    }

    Engine e;
    testkit::BoxRays rays{e};
    std::vector<std::string> logs;
    GameObject *eye = nullptr, *reference = nullptr;
    Image* sign = nullptr;
    WrongWayIndictorScript* script = nullptr;
};

TEST_F(WrongWay, StartsOffAndALookAlikeAheadTurnsItOnLoggingInEveryFrame) {
    EXPECT_FALSE(sign->enabled);
    testkit::makeBox(e, "BackRef", {0, 0, 50});
    EXPECT_EQ(framesLogging(3), 3);
    EXPECT_TRUE(sign->enabled);
    // Three frames each drew a line but one is left, so a line lasts for a single frame. It ends
    // at the full 100 m reach, not at the box, whose near face is 49 m away.
    ASSERT_EQ(e.debugLines().size(), 1u);
    testkit::expectVecNear(e.debugLines()[0].from, {0, 0, 0});
    testkit::expectVecNear(e.debugLines()[0].to, {0, 0, 100});
    EXPECT_EQ(e.debugLines()[0].color, Color::green());
}

// Distances are to the box centres, and a box reaches 1 m towards the eye: 99 puts the near face
// at 98 and hits, 102 puts it at 101 and misses. A wall in front of a match hides it, because the
// ray does not look past its first hit.
TEST_F(WrongWay, OnlyTheFirstColliderOnTheRayWithin100MetresCounts) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, float>> boxes;  // name, distance ahead along +X
        bool hit;                                          // a line is drawn
        bool on;                                           // after starting off
    } cases[] = {
        {"match ahead", {{"BackRef", 30}}, true, true},
        {"match at 98 m", {{"BackRef", 99}}, true, true},  // the near face is at 98
        {"match beyond 100 m", {{"BackRef", 102}}, false, false},
        {"other in front of a match", {{"Wall", 20}, {"BackRef", 40}}, true, false},
        {"match in front of another", {{"BackRef", 20}, {"Wall", 40}}, true, true},
        {"name differs in case", {{"backref", 30}}, true, false},
        {"nothing", {}, false, false},
    };
    eye->transform().setPosition({5, 1, 5});
    eye->transform().setEulerAngles({0, 90, 0});  // looks along +X
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<GameObject*> made;
        for (auto& [name, at] : c.boxes) made.push_back(&testkit::makeBox(e, name, {5 + at, 1, 5})->gameObject());
        // A miss keeps the previous state, so without this reset the sign lit by the 98 m case
        // would still be on in the case beyond 100 m.
        sign->enabled = false;
        int logged = framesLogging(1);
        EXPECT_EQ(sign->enabled, c.on);
        EXPECT_EQ(logged, c.on ? 1 : 0);
        EXPECT_EQ(e.debugLines().size(), c.hit ? 1u : 0u);
        if (c.hit) testkit::expectVecNear(e.debugLines()[0].to, {105, 1, 5});
        // Boxes left over would stand in the way of the next case's ray, so they are destroyed and
        // a frame runs before that case begins.
        for (GameObject* o : made) e.destroy(o);
        e.frame(0.1f);
    }
}

// The sign goes out on seeing something else, not on losing sight of the match: three empty frames
// leave it on without a new log line, and the fence then clears it in one frame.
TEST_F(WrongWay, AMissKeepsTheSignAsItWasAndAnyOtherColliderPutsItOut) {
    BoxCollider* ref = testkit::makeBox(e, "BackRef", {0, 0, 50});
    framesLogging(1);
    ASSERT_TRUE(sign->enabled);
    ref->gameObject().setActive(false);  // open space ahead
    EXPECT_EQ(framesLogging(3), 0);
    EXPECT_TRUE(sign->enabled);
    EXPECT_TRUE(e.debugLines().empty());
    testkit::makeBox(e, "Fence", {0, 0, 60});
    framesLogging(1);
    EXPECT_FALSE(sign->enabled);
}

// With backRefPos empty there is no name to compare, so even a hit neither lights the sign nor
// puts it out; both starting states are tried to show this.
TEST_F(WrongWay, WithoutAReferenceTheRayIsDrawnButTheSignIsLeftAlone) {
    script->backRefPos = ObjectRef();
    testkit::makeBox(e, "BackRef", {0, 0, 50});
    for (bool start : {true, false}) {
        sign->enabled = start;
        EXPECT_EQ(framesLogging(2), 0);
        EXPECT_EQ(sign->enabled, start);
        EXPECT_EQ(e.debugLines().size(), 1u);
    }
}

// With no ray system in the engine each cast counts as a miss, even with a matching box 50 m
// ahead.
TEST_F(WrongWay, WithoutAPhysicsWorldNothingIsEverHit) {
    e.removeSystem(&rays);
    testkit::makeBox(e, "BackRef", {0, 0, 50});
    EXPECT_EQ(framesLogging(2), 0);
    EXPECT_FALSE(sign->enabled);
    // TearDown removes rays, so it is put back first.
    e.addSystem(&rays);
}

// The same rules over the physics world's own rays.
TEST(WrongWayInThePhysicsWorld, SeesALookAlikeWithin100MetresAndIsPutOutByAnythingElse) {
    Engine e;
    PhysicsWorld world;  // after the engine, so it goes first
    e.addSystem(&world);
    GameObject* eye = e.createObject("Eye");
    eye->transform().setPosition({0, 1, 0});
    auto* sign = e.createObject("Sign")->addComponent<Image>();
    auto* script = eye->addComponent<WrongWayIndictorScript>();
    script->crossWay = sign;
    script->backRefPos = e.createObject("BackRef");
    BoxCollider* far = testkit::makeBox(e, "BackRef", {0, 1, 103});  // near face at 102
    e.frame(1.0f / 60);
    EXPECT_FALSE(sign->enabled);
    EXPECT_TRUE(e.debugLines().empty());

    far->gameObject().transform().setPosition({0, 1, 99});  // near face at 98
    e.frame(1.0f / 60);
    e.frame(1.0f / 60);
    EXPECT_TRUE(sign->enabled);
    ASSERT_EQ(e.debugLines().size(), 1u);
    testkit::expectVecNear(e.debugLines()[0].to, {0, 1, 100});

    // The match stays in place behind the fence, whose near face at 29 m is hit first. Once the
    // fence is inactive the ray reaches the match again, and one frame turns the sign back on.
    BoxCollider* fence = testkit::makeBox(e, "Fence", {0, 1, 30});
    e.frame(1.0f / 60);
    e.frame(1.0f / 60);
    EXPECT_FALSE(sign->enabled);
    fence->gameObject().setActive(false);
    e.frame(1.0f / 60);
    EXPECT_TRUE(sign->enabled);
    // world is destroyed before e, so it is taken out of the engine while both still exist.
    e.removeSystem(&world);
}

}  // namespace
}  // namespace lap
