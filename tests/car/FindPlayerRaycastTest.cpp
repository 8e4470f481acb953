// Checkpoint markers: only the player's car registers them, and a touched
// marker registers itself with the scene's RestartPosition in every frame.
#include "CarTestKit.h"
#include "car/FindPlayerRaycast.h"
#include "car/RestartPosition.h"

namespace lap {
namespace {

// Sets up a marker, a car, a respawn button and a RestartPosition, and follows a contact through
// them: the trigger sets the marker's flag, later frames write the marker into rePos and show the
// button, and the R key then moves the car. The constructor runs one frame, so the tests begin
// with a scene that has already started.
struct Rig {
    Engine e;
    testkit::KeyPresser keys;
    testkit::Car car = testkit::makeCar(e);
    GameObject* button = e.createObject("RespawnButton");
    RestartPosition* restart = nullptr;
    GameObject* marker = e.createObject("Marker");
    FindPlayerRaycast* find = nullptr;
    Rig() {
        e.addSystem(&keys);
        GameObject* holder = e.createObject("Restart");
        holder->tag = "RestartPos";
        restart = holder->addComponent<RestartPosition>();
        restart->playerSpwan = car.object;
        restart->rePosButton = button;
        marker->transform().setPosition({40, 0, 0});
        marker->transform().setEulerAngles({0, 90, 0});
        find = marker->addComponent<FindPlayerRaycast>();
        e.frame(0.1f);
    }
    // keys is declared after the engine and so destroyed before it; removing it here keeps the
    // engine from holding a pointer to a dead system.
    ~Rig() { e.removeSystem(&keys); }
};

TEST(FindPlayerRaycast, OnlyAColliderTaggedPlayerRegistersTheMarker) {
    struct Case {
        const char* tag;
        bool registers;
    } cases[] = {{"Player", true}, {"Enemy", false}, {"player", false}, {"", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        Rig r;
        r.e.sendTriggerEnter(*r.marker, *testkit::makeTrigger(r.e, c.tag));
        // No frame has run since the contact, so the flag must be set by the trigger handler
        // itself.
        EXPECT_EQ(r.find->once, c.registers);
        r.e.frame(0.1f);
        r.e.frame(0.1f);
        // Two frames have passed and the value is still 1, so it does not grow with each frame.
        EXPECT_EQ(r.restart->valueRepos, c.registers ? 1 : 0);
        EXPECT_EQ(r.restart->rePos == ObjectRef(r.marker), c.registers);
        EXPECT_EQ(r.button->activeSelf(), c.registers);
    }
}

TEST(FindPlayerRaycast, ATouchedMarkerKeepsRegisteringAndTheKeyTakesTheCarThere) {
    Rig r;
    Collider* carCollider = r.car.object->addComponent<BoxCollider>();
    r.e.queueTrigger(true, *r.marker, *carCollider);
    r.e.frame(0.1f);
    GameObject* elsewhere = r.e.createObject("Elsewhere");
    // Overwriting the point shows that the marker registers again: after a single registration,
    // Elsewhere would stay.
    r.restart->rePos = elsewhere;
    r.e.frame(0.1f);
    EXPECT_EQ(r.restart->rePos, ObjectRef(r.marker));
    r.car.object->transform().setPosition({-5, 0, 0});
    r.keys.press();
    r.e.frame(0.1f);
    EXPECT_EQ(r.car.object->transform().position(), Vec3(40, 0, 0));
    // The marker's 90 degree yaw turns forward from +Z to +X, so the car takes over its rotation
    // as well as its position.
    testkit::expectVecNear(r.car.object->transform().forward(), {1, 0, 0});
}

}  // namespace
}  // namespace lap
