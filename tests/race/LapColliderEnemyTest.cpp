// An opponent's lap triggers: the raise of its badge, the loss on every
// counted finish (the leader's too), and the entry latch that only an exit
// from a lap trigger re-arms.
#include "platform/core/Collider.h"
#include "platform/core/Engine.h"
#include "race/EnemyCanvas.h"
#include "race/FinishLine.h"
#include "race/LapColliderEnemy.h"
#include "race/WinLooseScript.h"

#include <gtest/gtest.h>

namespace lap {
namespace {

class LapColliderEnemyTest : public ::testing::Test {
protected:
    void SetUp() override {
        WinLooseScript::loosePoint = 0;
        car = e.createObject("Enemy1");
        car->addComponent<LapColliderEnemy>();
        badge = e.createObject("Badge", car)->addComponent<EnemyCanvas>();  // on a child, as scenes put it
        lapBoxA = trigger("LapBoxEnemyA", "LapBoxEnemy");
        lapBoxB = trigger("LapBoxEnemyB", "LapBoxEnemy");
        ramp = trigger("Ramp", "Tracker");
        e.frame(0.1f);  // the badge starts at 4
    }
    Collider* trigger(const char* name, const char* tag) {
        GameObject* o = e.createObject(name);
        o->tag = tag;
        return o->addComponent<Collider>();
    }
    void enter(Collider* t) { e.sendTriggerEnter(*car, *t); }
    void exit(Collider* t) { e.sendTriggerExit(*car, *t); }

    Engine e;
    GameObject* car = nullptr;
    EnemyCanvas* badge = nullptr;
    Collider* lapBoxA = nullptr;
    Collider* lapBoxB = nullptr;
    Collider* ramp = nullptr;
};

TEST_F(LapColliderEnemyTest, AnOpponentThatFinishesIsALossWhateverItsBadge) {
    // Badge 1 is the leader: it used to finish for free, and a second place won.
    for (int before : {1, 2, 3, 4, 5}) {
        WinLooseScript::loosePoint = 0;
        FinishLine::reset();
        badge->enemynum = before;
        enter(lapBoxA);
        EXPECT_EQ(badge->enemynum, before + 1) << "the badge rule stays";
        EXPECT_EQ(WinLooseScript::loosePoint, 1) << "from " << before;
        EXPECT_EQ(FinishLine::firstRival.car.get(), car) << "the finisher is known for a photo finish";
        exit(lapBoxA);
    }
}

TEST_F(LapColliderEnemyTest, OneRaisePerPassAndAnyLapTriggerExitReArms) {
    badge->enemynum = 0;
    enter(lapBoxA);
    enter(lapBoxB);  // no exit in between
    EXPECT_EQ(badge->enemynum, 1);
    exit(lapBoxB);  // the latch is the car's, not the trigger's
    enter(lapBoxA);
    EXPECT_EQ(badge->enemynum, 2);
}

TEST_F(LapColliderEnemyTest, OtherTriggersNeitherCountNorReArm) {
    badge->enemynum = 0;
    enter(ramp);
    EXPECT_EQ(badge->enemynum, 0);
    EXPECT_EQ(WinLooseScript::loosePoint, 0);
    enter(lapBoxA);  // the ramp did not close the latch
    EXPECT_EQ(badge->enemynum, 1);
    exit(ramp);  // nor does leaving it open it
    enter(lapBoxA);
    EXPECT_EQ(badge->enemynum, 1);
}

TEST_F(LapColliderEnemyTest, TheLossStaysWhenTheNumberIsLoweredLater) {
    badge->enemynum = 2;
    enter(lapBoxA);
    ASSERT_EQ(WinLooseScript::loosePoint, 1);
    exit(lapBoxA);
    badge->enemynum = 0;  // placing gives the car first place afterwards
    enter(lapBoxA);
    EXPECT_EQ(WinLooseScript::loosePoint, 1);
}

TEST_F(LapColliderEnemyTest, ABadgeOnAnInactiveChildIsNotRaisedButTheFinishStillCounts) {
    badge->enemynum = 2;
    badge->gameObject().setActive(false);
    enter(lapBoxA);
    EXPECT_EQ(badge->enemynum, 2);
    EXPECT_EQ(WinLooseScript::loosePoint, 1);
}

}  // namespace
}  // namespace lap
