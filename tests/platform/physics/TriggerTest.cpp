// Trigger entries and exits: both sides hear them with the right collider,
// a child collider's body hears them too, and the activation rules hold
// (switching off drops overlaps silently, switching on inside reports entry,
// off and on inside one frame is an exit and a new entry), objects made in a
// start step join in the next frame, and a handler that switches an object
// off stops the reports still queued for it.
#include "PhysicsRig.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

namespace lap::test {
namespace {

using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

// A 1 m box drifting along +X at 6 m/s through a gate 1 m thick at x = 5:
// they overlap while the box's centre is between x = 4 and 6 (0.67 s to 1 s).
TEST(Triggers, PassingThroughReportsEntryThenExitToBothObjectsWithTheOtherCollider) {
    PhysicsRig rig;
    BoxCollider* gate = rig.box(rig.object("Gate", {5, 0, 0}), {1, 4, 4}, true);
    GameObject* mover = rig.object("Mover", {0, 0, 0});
    BoxCollider* moverBox = rig.box(mover, {1, 1, 1});
    rig.drifter(mover, {6, 0, 0});

    rig.frames(30);
    EXPECT_THAT(rig.take(), IsEmpty());
    rig.frames(15);
    ASSERT_THAT(rig.log.lines, UnorderedElementsAre("Gate.enter:Mover", "Mover.enter:Gate"));
    for (size_t i = 0; i < rig.log.lines.size(); ++i)
        EXPECT_EQ(rig.log.others[i], rig.log.lines[i][0] == 'G' ? static_cast<Collider*>(moverBox) : gate);
    rig.take();
    rig.frames(15);
    EXPECT_THAT(rig.take(), IsEmpty()) << "still inside: nothing new";
    rig.frames(15);
    EXPECT_THAT(rig.take(), UnorderedElementsAre("Gate.exit:Mover", "Mover.exit:Gate"));
    rig.frames(30);
    EXPECT_THAT(rig.take(), IsEmpty());
}

// A body with two child colliders; only the right one passes through the gate.
TEST(Triggers, AChildColliderReportsAsItselfAndToItsBodysObject) {
    PhysicsRig rig;
    rig.box(rig.object("Gate", {5, 0, 2}), {1, 2, 1.5f}, true);
    GameObject* car = rig.object("Car", {0, 0, 0});
    rig.drifter(car, {6, 0, 0});
    rig.box(rig.object("Left", {0, 0, -2}, car), {1, 1, 1});
    BoxCollider* right = rig.box(rig.object("Right", {0, 0, 2}, car), {1, 1, 1});

    rig.frames(45);
    EXPECT_THAT(rig.log.lines, UnorderedElementsAre("Gate.enter:Right", "Right.enter:Gate", "Car.enter:Gate"));
    for (size_t i = 0; i < rig.log.lines.size(); ++i)
        if (rig.log.lines[i].starts_with("Gate")) {
            EXPECT_EQ(rig.log.others[i], right);
        }
    rig.take();
    rig.frames(30);
    EXPECT_THAT(rig.take(), UnorderedElementsAre("Gate.exit:Right", "Right.exit:Gate", "Car.exit:Gate"));
}

// A crate floating inside a gate under a parent zone; each case switches
// something off (no exit may be reported), then on again (an entry is).
TEST(Triggers, SwitchingOffDropsOverlapsSilentlyAndSwitchingOnInsideReportsEntry) {
    struct Scene {
        GameObject* zone;
        GameObject* gate;
        BoxCollider* gateBox;
        GameObject* crate;
    };
    struct Case {
        const char* name;
        std::function<void(Scene&)> off, on;
    };
    const Case cases[] = {
        {"crate deactivated", [](Scene& s) { s.crate->setActive(false); }, [](Scene& s) { s.crate->setActive(true); }},
        {"gate deactivated", [](Scene& s) { s.gate->setActive(false); }, [](Scene& s) { s.gate->setActive(true); }},
        {"parent of the gate deactivated", [](Scene& s) { s.zone->setActive(false); },
         [](Scene& s) { s.zone->setActive(true); }},
        {"gate collider disabled", [](Scene& s) { s.gateBox->enabled = false; },
         [](Scene& s) { s.gateBox->enabled = true; }},
        {"crate destroyed", [](Scene& s) { s.crate->engine().destroy(s.crate); }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsRig rig;
        Scene s;
        s.zone = rig.engine.createObject("Zone");
        s.gate = rig.object("Gate", {0, 0, 0}, s.zone);
        s.gateBox = rig.box(s.gate, {4, 4, 4}, true);
        s.crate = rig.object("Crate", {0, 0, 0});
        rig.box(s.crate, {1, 1, 1});
        rig.drifter(s.crate, {0, 0, 0});
        rig.frames(2);
        EXPECT_THAT(rig.take(), UnorderedElementsAre("Gate.enter:Crate", "Crate.enter:Gate"));
        c.off(s);
        rig.frames(10);
        EXPECT_THAT(rig.take(), IsEmpty());
        if (!c.on) continue;
        c.on(s);
        rig.frames(2);
        EXPECT_THAT(rig.take(), UnorderedElementsAre("Gate.enter:Crate", "Crate.enter:Gate"));
    }
}

TEST(Triggers, AnObjectCreatedOrFirstActivatedInsideReportsEntry) {
    PhysicsRig rig;
    rig.box(rig.object("Gate", {0, 0, 0}), {4, 4, 4}, true);
    GameObject* hidden = rig.object("Hidden", {1, 0, 0});
    rig.box(hidden, {1, 1, 1});
    hidden->setActive(false);
    rig.frames(5);
    EXPECT_THAT(rig.take(), IsEmpty());

    rig.box(rig.object("New", {-1, 0, 0}), {1, 1, 1});
    rig.frames(2);
    EXPECT_THAT(rig.take(), UnorderedElementsAre("Gate.enter:New", "New.enter:Gate"));
    hidden->setActive(true);
    rig.frames(2);
    EXPECT_THAT(rig.take(), UnorderedElementsAre("Gate.enter:Hidden", "Hidden.enter:Gate"));
}

TEST(Triggers, OnlyPairsWithAnActiveTriggerReport) {
    PhysicsRig rig;
    GameObject* closed = rig.object("Closed", {5, 0, 0});
    rig.box(closed, {1, 4, 4}, true);
    closed->setActive(false);
    rig.box(rig.object("Wall", {5, 0, 10}), {1, 4, 4});  // solid
    GameObject* a = rig.object("A", {0, 0, 0});
    rig.box(a, {1, 1, 1});
    rig.drifter(a, {6, 0, 0});
    GameObject* b = rig.object("B", {4.4f, 0, 10});
    rig.box(b, {1, 1, 1});
    rig.drifter(b, {0, 0, 0});  // touches the solid wall
    rig.frames(90);
    EXPECT_THAT(rig.take(), IsEmpty());
    EXPECT_GT(a->transform().position().x, 7) << "went through the inactive gate";
}

// The endless road: ground tiles are static boxes that code moves into a
// static trigger volume; no rigid body takes part.
TEST(Triggers, AStaticColliderMovedByCodeIntoAStaticTriggerIsReported) {
    PhysicsRig rig;
    rig.box(rig.object("Looper", {0, 0, 0}), {2, 4, 4}, true);
    GameObject* tile = rig.object("Tile", {-50, 0, 0});
    rig.box(tile, {10, 1, 4});
    rig.box(rig.object("Other", {-50, 0, 0}), {10, 1, 4});  // a static tile under it: never reported
    rig.frames(3);
    EXPECT_THAT(rig.take(), IsEmpty());
    tile->transform().setPosition({0, 0, 0});
    rig.frames(1);
    EXPECT_THAT(rig.take(), UnorderedElementsAre("Looper.enter:Tile", "Tile.enter:Looper"));
    tile->transform().setPosition({60, 0, 0});
    rig.frames(1);
    EXPECT_THAT(rig.take(), UnorderedElementsAre("Looper.exit:Tile", "Tile.exit:Looper"));
}

// Two static colliders that stand still are not looked at again step after
// step, so a move by code must be: here the tile never leaves the turned
// trigger's bounding box, only the trigger itself, and comes back into it.
TEST(Triggers, AStaticColliderMovedOutOfAStaticTriggerWithinItsBoundsIsReportedEachTime) {
    PhysicsRig rig;
    GameObject* gate = rig.object("Gate", {0, 0, 0});
    gate->transform().setRotation(glm::angleAxis(glm::radians(45.0f), Vec3(0, 1, 0)));
    rig.box(gate, {2, 4, 2}, true);  // a diamond: corners 1.41 m out along x and z
    GameObject* tile = rig.object("Tile", {0, 0, 0});
    rig.box(tile, {0.2f, 1, 0.2f});
    rig.frames(3);
    EXPECT_THAT(rig.take(), UnorderedElementsAre("Gate.enter:Tile", "Tile.enter:Gate"));
    for (int round = 0; round < 2; ++round) {
        tile->transform().setPosition({1.2f, 0, 1.2f});  // past the diamond's edge, inside its bounds
        rig.frames(3);
        EXPECT_THAT(rig.take(), UnorderedElementsAre("Gate.exit:Tile", "Tile.exit:Gate")) << "round " << round;
        tile->transform().setPosition({0.3f, 0, -0.2f});
        rig.frames(3);
        EXPECT_THAT(rig.take(), UnorderedElementsAre("Gate.enter:Tile", "Tile.enter:Gate")) << "round " << round;
    }
}

// A drum's solid parts become triggers: the crate resting on one falls in.
TEST(Triggers, ASolidSwitchedToATriggerAtRunTimeLetsGoAndReportsEntry) {
    PhysicsRig rig;
    BoxCollider* floor = rig.box(rig.object("Floor", {0, -0.5f, 0}), {10, 1, 10});
    GameObject* crate = rig.object("Crate", {0, 0.6f, 0});
    rig.box(crate, {1, 1, 1});
    crate->addComponent<RigidBody>();
    rig.frames(90);
    EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.05f) << "rests on the solid floor";
    EXPECT_THAT(rig.take(), IsEmpty());

    floor->isTrigger = true;
    rig.frames(1);
    EXPECT_THAT(rig.take(), UnorderedElementsAre("Floor.enter:Crate", "Crate.enter:Floor"));
    rig.frames(30);
    EXPECT_LT(crate->transform().position().y, 0.0f);
}

// A respawn: the body jumps past a gate and keeps its velocity.
TEST(Triggers, ATeleportKeepsVelocityAndDoesNotSweepThroughWhatLiesBetween) {
    PhysicsRig rig;
    rig.box(rig.object("Gate", {5, 0, 0}), {1, 4, 4}, true);
    GameObject* mover = rig.object("Mover", {0, 0, 0});
    rig.box(mover, {1, 1, 1});
    RigidBody* rb = rig.drifter(mover, {10, 0, 0});
    rig.frames(6);
    mover->transform().setPosition({20, 0, 0});
    rig.frames(1);
    EXPECT_NEAR(mover->transform().position().x, 20 + 10 * PhysicsRig::kDt, 1e-3f);
    EXPECT_NEAR(rb->velocity().x, 10, 1e-3f);
    rig.frames(30);
    EXPECT_THAT(rig.take(), IsEmpty());
    EXPECT_NEAR(mover->transform().position().x, 20 + 31 * 10 * PhysicsRig::kDt, 1e-2f);
}

TEST(Triggers, AtTimeScaleZeroNothingMovesAndNothingIsReported) {
    PhysicsRig rig;
    rig.box(rig.object("Gate", {5, 0, 0}), {1, 4, 4}, true);
    GameObject* mover = rig.object("Mover", {0, 0, 0});
    rig.box(mover, {1, 1, 1});
    rig.drifter(mover, {6, 0, 0});
    GameObject* late = rig.object("Late", {5, 0, 1});
    rig.box(late, {1, 1, 1});
    late->setActive(false);
    rig.frames(10);
    const float x = mover->transform().position().x;

    rig.engine.setTimeScale(0);
    late->setActive(true);
    rig.frames(120);
    EXPECT_FLOAT_EQ(mover->transform().position().x, x);
    EXPECT_THAT(rig.take(), IsEmpty());

    rig.engine.setTimeScale(1);
    rig.frames(1);
    EXPECT_THAT(rig.take(), UnorderedElementsAre("Gate.enter:Late", "Late.enter:Gate"));
}

// Writes "<object>.start" into the rig's log.
struct StartNote : Behaviour {
    TriggerLog* log = nullptr;
    void start() override { log->lines.push_back(gameObject().name + ".start"); }
};

// Makes a crate inside the gate from its start step.
struct CrateMaker : Behaviour {
    PhysicsRig* rig = nullptr;
    void start() override {
        GameObject* crate = rig->object("Crate", {0, 0, 0});
        rig->box(crate, {1, 1, 1});
        crate->addComponent<StartNote>()->log = &rig->log;
    }
};

TEST(Triggers, AnObjectMadeInAStartStepJoinsInTheNextFrameAfterItsOwnStart) {
    PhysicsRig rig;
    rig.box(rig.object("Gate", {0, 0, 0}), {4, 4, 4}, true);
    rig.engine.createObject("Maker")->addComponent<CrateMaker>()->rig = &rig;
    rig.frames(1);
    EXPECT_THAT(rig.take(), IsEmpty()) << "the crate is made, and is not in the world yet";
    rig.frames(1);
    const std::vector<std::string> lines = rig.take();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Crate.start");
    EXPECT_THAT(std::vector<std::string>(lines.begin() + 1, lines.end()),
                UnorderedElementsAre("Gate.enter:Crate", "Crate.enter:Gate"));
}

// A crate resting inside a gate; one of them (or the gate's parent) is
// switched off and on again between two steps, by code between frames or by
// a behaviour's per-frame step.
TEST(Triggers, OffAndOnInsideOneFrameIsAnExitAndANewEntry) {
    struct Toggle : Behaviour {
        GameObject* target = nullptr;
        void update() override {
            if (!target) return;
            target->setActive(false);
            target->setActive(true);
            target = nullptr;
        }
    };
    for (const char* which : {"Crate", "Gate", "Zone", "Gate, from a per-frame step"}) {
        SCOPED_TRACE(which);
        PhysicsRig rig;
        GameObject* zone = rig.engine.createObject("Zone");
        GameObject* gate = rig.object("Gate", {0, 0, 0}, zone);
        rig.box(gate, {4, 4, 4}, true);
        GameObject* crate = rig.object("Crate", {0, 0, 0});
        rig.box(crate, {1, 1, 1});
        auto* toggle = rig.engine.createObject("Toggler")->addComponent<Toggle>();
        rig.frames(2);
        ASSERT_THAT(rig.take(), UnorderedElementsAre("Gate.enter:Crate", "Crate.enter:Gate"));
        const std::string w = which;
        GameObject* target = w == "Crate" ? crate : w == "Zone" ? zone : gate;
        if (w.find("per-frame") != std::string::npos) {
            toggle->target = target;
            rig.frames(1);
        } else {
            target->setActive(false);
            target->setActive(true);
        }
        rig.frames(1);
        const std::vector<std::string> lines = rig.take();
        ASSERT_EQ(lines.size(), 4u) << ::testing::PrintToString(lines);
        EXPECT_THAT(std::vector<std::string>(lines.begin(), lines.begin() + 2),
                    UnorderedElementsAre("Gate.exit:Crate", "Crate.exit:Gate"));
        EXPECT_THAT(std::vector<std::string>(lines.begin() + 2, lines.end()),
                    UnorderedElementsAre("Gate.enter:Crate", "Crate.enter:Gate"));
        rig.frames(5);
        EXPECT_THAT(rig.take(), IsEmpty());
    }
}

// One crate arrives in two gates in the same step; the first gate to hear of
// it switches the second one off, which then hears nothing, nor does the crate
// hear of it.
TEST(Triggers, AnObjectSwitchedOffByAnEarlierHandlerHearsNoMoreOfThatStep) {
    struct Closer : Behaviour {
        GameObject* other = nullptr;
        void onTriggerEnter(Collider&) override { other->setActive(false); }
    };
    PhysicsRig rig;
    GameObject* crate = rig.object("Crate", {-3, 0, 0});
    rig.box(crate, {1, 1, 4});
    rig.drifter(crate, {6, 0, 0});
    GameObject* first = rig.object("First", {0, 0, -1.5f});
    rig.box(first, {1, 4, 1}, true);
    GameObject* second = rig.object("Second", {0, 0, 1.5f});
    rig.box(second, {1, 4, 1}, true);
    first->addComponent<Closer>()->other = second;
    rig.frames(30);  // the crate is in both gates by now
    EXPECT_THAT(rig.take(), UnorderedElementsAre("First.enter:Crate", "Crate.enter:First"));
}

}  // namespace
}  // namespace lap::test
