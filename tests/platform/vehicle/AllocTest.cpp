// A running scene's physics frame must not touch the heap once warm: cars
// driving through triggers, wheel objects, a computer driver and a chase
// camera. Counts every operator new of the binary (Bullet's own pools use
// malloc and are not counted: this watches our layer).
#include "CarRig.h"

#include "platform/vehicle/AiVehicleController.h"
#include "platform/vehicle/VehicleCamera.h"

#include "support/CountingNew.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

using lap::testing::allocationCount;

namespace lap::test {
namespace {

// Shared by every gate: the circling cars pass different gates in turn.
struct Counter : Behaviour {
    static inline int entries = 0;
    void onTriggerEnter(Collider&) override { ++entries; }
};

TEST(PhysicsAlloc, ARunningSceneDoesNotAllocateOnceWarm) {
    CarRig rig;
    rig.ground();
    Counter::entries = 0;
    for (int i = 0; i < 6; ++i) {
        GameObject* gate = rig.engine.createObject("Gate");
        gate->transform().setPosition({i * 10.0f - 25, 1, 0});
        auto* box = gate->addComponent<BoxCollider>();
        box->size = {6, 3, 40};
        box->isTrigger = true;
        gate->addComponent<Counter>();
    }
    GameObject* player = rig.car("Player", {-30, 0.6f, -10}, 90, "Player");
    for (const char* w : {"WheelFL", "WheelFR", "WheelRL", "WheelRR"}) rig.engine.createObject(w, player);
    GameObject* route = rig.engine.createObject("Route");
    for (float x : {-40.0f, 40.0f}) rig.engine.createObject("P", route)->transform().setPosition({x, 0, 10});
    GameObject* enemy = rig.car("Enemy", {-30, 0.6f, 10}, 90);
    enemy->addComponent<AiVehicleController>()->route = route;
    rig.engine.createObject("Camera")->addComponent<VehicleCamera>();
    rig.engine.input().setKey(Key::Up, true);
    rig.engine.input().setKey(Key::Left, true);

    rig.frames(600);  // warm: lists at their size, cars circling through the gates
    const int entries = Counter::entries;
    const long before = allocationCount.load();
    rig.frames(600);
    EXPECT_EQ(allocationCount.load() - before, 0);
    EXPECT_GT(Counter::entries, entries) << "triggers were reported meanwhile";
}

}  // namespace
}  // namespace lap::test
