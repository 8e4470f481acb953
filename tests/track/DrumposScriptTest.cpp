// Drums: every third one to start shows its hint; the player's exit hides the
// effect, softens the parts 3 s later (and every frame after) and removes the
// drum 5 s after the first exit. Other tags change nothing.
#include "garage/GameManagerScript.h"
#include "platform/core/Engine.h"
#include "platform/physics/Colliders.h"
#include "track/DrumposScript.h"

#include <gtest/gtest.h>

#include <vector>

namespace lap {
namespace {

struct Drum {
    GameObject* root = nullptr;
    GameObject* effect = nullptr;
    GameObject* slider = nullptr;
    std::vector<BoxCollider*> parts;
    DrumposScript* script = nullptr;
    ObjectRef ref;
};

Drum makeDrum(Engine& e, int partCount = 2) {
    Drum d;
    d.root = e.createObject("Drum");
    d.ref = d.root;
    d.effect = e.createObject("Effect", d.root);
    d.slider = e.createObject("Slider", d.root);
    d.script = d.root->addComponent<DrumposScript>();
    d.script->effect = d.effect;
    d.script->slider = d.slider;
    for (int i = 0; i < partCount; ++i) {
        GameObject* part = e.createObject("Part", d.root);
        d.parts.push_back(part->addComponent<BoxCollider>());
        d.script->boxs.push_back(part);
    }
    return d;
}

class DrumposScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameManagerScript::sliderCount = 0;
        player = e.createObject("Car");
        player->tag = "Player";
        playerBox = player->addComponent<BoxCollider>();
        stranger = e.createObject("Enemy");
        stranger->tag = "Enemy";
        strangerBox = stranger->addComponent<BoxCollider>();
    }
    // Runs 0.5 s frames until game time reaches `t` seconds.
    void runTo(double t) {
        while (e.gameTime() + 1e-6 < t) e.frame(0.5f);
    }
    bool softened(const Drum& d) const {
        for (auto* p : d.parts)
            if (!p->isTrigger) return false;
        return true;
    }
    Engine e;
    GameObject* player = nullptr;
    BoxCollider* playerBox = nullptr;
    GameObject* stranger = nullptr;
    BoxCollider* strangerBox = nullptr;
};

TEST_F(DrumposScriptTest, EveryThirdDrumToStartShowsItsHint) {
    std::vector<Drum> drums;
    for (int i = 0; i < 4; ++i) drums.push_back(makeDrum(e));
    e.frame(0.5f);
    // Two more start a frame later: the count carries across frames.
    for (int i = 0; i < 3; ++i) drums.push_back(makeDrum(e));
    e.frame(0.5f);
    std::vector<bool> shown;
    for (auto& d : drums) shown.push_back(d.slider->activeSelf());
    EXPECT_EQ(shown, (std::vector<bool>{false, false, true, false, false, true, false}));
    EXPECT_EQ(GameManagerScript::sliderCount, 1);
    for (auto& d : drums) EXPECT_FALSE(d.effect->activeSelf());
}

TEST_F(DrumposScriptTest, ThePlayerLeavingSoftensThePartsAfterThreeSecondsAndRemovesTheDrumAfterFive) {
    Drum d = makeDrum(e);
    e.frame(0.5f);  // t = 0.5, started
    e.queueTrigger(true, *d.root, *playerBox);
    e.frame(0.5f);  // t = 1
    EXPECT_TRUE(d.effect->activeSelf());
    e.queueTrigger(false, *d.root, *playerBox);
    e.frame(0.5f);  // t = 1.5: the exit
    EXPECT_FALSE(d.effect->activeSelf());

    runTo(4.5);  // the wait ends in this frame, after the per-frame step
    EXPECT_FALSE(softened(d));
    e.frame(0.5f);  // t = 5
    EXPECT_TRUE(softened(d));
    // Something makes a part solid again: the next frame undoes it.
    d.parts[0]->isTrigger = false;
    e.frame(0.5f);  // t = 5.5
    EXPECT_TRUE(d.parts[0]->isTrigger);
    runTo(6.0);
    ASSERT_TRUE(d.ref);
    e.frame(0.5f);  // t = 6.5, 5 s after the exit
    EXPECT_FALSE(d.ref);
}

TEST_F(DrumposScriptTest, ReEntryShowsTheEffectAgainAndTheFirstRemovalStands) {
    Drum d = makeDrum(e);
    e.frame(0.5f);
    e.queueTrigger(true, *d.root, *playerBox);
    e.queueTrigger(false, *d.root, *playerBox);
    e.frame(0.5f);  // t = 1: in and out in one frame
    runTo(2.0);
    e.queueTrigger(true, *d.root, *playerBox);
    e.frame(0.5f);  // t = 2.5
    EXPECT_TRUE(d.effect->activeSelf());
    e.queueTrigger(false, *d.root, *playerBox);
    e.frame(0.5f);  // t = 3: a second exit, a second removal for t = 8
    EXPECT_FALSE(d.effect->activeSelf());
    runTo(4.5);
    EXPECT_TRUE(softened(d)) << "the first exit's wait ended at t = 4";
    runTo(5.5);
    ASSERT_TRUE(d.ref);
    e.frame(0.5f);  // t = 6
    EXPECT_FALSE(d.ref);
}

TEST_F(DrumposScriptTest, OtherTagsNeitherShowTheEffectNorStartTheCollapse) {
    Drum d = makeDrum(e);
    e.frame(0.5f);
    for (BoxCollider* other : {strangerBox, d.parts[0]}) {
        e.queueTrigger(true, *d.root, *other);
        e.frame(0.5f);
        EXPECT_FALSE(d.effect->activeSelf());
        e.queueTrigger(false, *d.root, *other);
    }
    d.effect->setActive(true);
    runTo(20);
    ASSERT_TRUE(d.ref);
    EXPECT_TRUE(d.effect->activeSelf()) << "a stranger's exit hides nothing";
    EXPECT_FALSE(softened(d));
}

TEST_F(DrumposScriptTest, ADrumWithoutPartsIsStillRemovedFiveSecondsAfterThePlayerLeft) {
    Drum d = makeDrum(e, 0);
    e.frame(0.5f);
    e.queueTrigger(false, *d.root, *playerBox);
    e.frame(0.5f);  // t = 1
    runTo(5.5);
    ASSERT_TRUE(d.ref);
    e.frame(0.5f);  // t = 6
    EXPECT_FALSE(d.ref);
}

TEST_F(DrumposScriptTest, NothingRunsOutWhileTheGameIsPaused) {
    Drum d = makeDrum(e);
    e.frame(0.5f);
    e.queueTrigger(false, *d.root, *playerBox);
    e.frame(0.5f);  // t = 1
    e.setTimeScale(0);
    for (int i = 0; i < 40; ++i) e.frame(0.5f);
    EXPECT_TRUE(d.ref);
    EXPECT_FALSE(softened(d));
    e.setTimeScale(1);
    runTo(4.5);
    EXPECT_TRUE(softened(d));
}

}  // namespace
}  // namespace lap
