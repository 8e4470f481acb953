// Chase checkpoints: the player's first entry counts, the finish wins for the
// player and loses for an "Enemy" car, and nothing else reacts.
#include "platform/core/Collider.h"
#include "platform/core/Engine.h"
#include "race/ChessTrig.h"
#include "race/ChessingScript.h"

#include <gtest/gtest.h>

namespace lap {
namespace {

TEST(ChessTrigTest, EntriesByTagAndFinish) {
    struct Case {
        const char* tag;
        bool finish;
        int countAfterTwoEntries;
        int scene;  // requested by each entry, -1 for none
    };
    const Case cases[] = {
        {"Player", false, 1, -1}, {"Player", true, 1, 6},  {"Enemy", false, 0, -1},
        {"Enemy", true, 0, 5},    {"Ground", true, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + (c.finish ? " at the finish" : " at a checkpoint"));
        ChessingScript::chessCount = 0;
        Engine e;
        GameObject* checkpoint = e.createObject("Checkpoint");
        checkpoint->addComponent<ChessTrig>()->winPoint = c.finish;
        GameObject* car = e.createObject("Car");
        car->tag = c.tag;
        auto* collider = car->addComponent<Collider>();
        e.frame(0.1f);
        for (int entry = 1; entry <= 2; ++entry) {
            e.sendTriggerEnter(*checkpoint, *collider);
            EXPECT_EQ(e.pendingScene(), c.scene) << "entry " << entry;
            e.frame(0.1f);  // without a scene list the request lapses and the checkpoint stays
        }
        EXPECT_EQ(ChessingScript::chessCount, c.countAfterTwoEntries);
    }
}

TEST(ChessTrigTest, EachCheckpointCountsOnceAndTheFinishIgnoresTheCount) {
    ChessingScript::chessCount = 0;
    Engine e;
    GameObject* first = e.createObject("First");
    first->addComponent<ChessTrig>();
    GameObject* finish = e.createObject("Finish");
    finish->addComponent<ChessTrig>()->winPoint = true;
    GameObject* car = e.createObject("PlayerCar");
    car->tag = "Player";
    auto* collider = car->addComponent<Collider>();
    e.frame(0.1f);
    e.sendTriggerEnter(*finish, *collider);  // skipped the first checkpoint
    EXPECT_EQ(e.pendingScene(), 6);
    e.sendTriggerEnter(*first, *collider);
    e.sendTriggerEnter(*first, *collider);
    EXPECT_EQ(ChessingScript::chessCount, 2);
}

}  // namespace
}  // namespace lap
