// The player's laps: box hand-over, labels, bar, banners, win zone and the
// win flag, with the player's car entering boxes the way physics reports it.
#include "platform/core/Collider.h"
#include "platform/core/Engine.h"
#include "race/LapCollider.h"
#include "race/LapManagerScript.h"
#include "race/WinLooseScript.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace lap {
namespace {

// Drives the lap manager through a race by reporting the player's collider to five box triggers
// and stepping the engine. An entry raises the static lapBoxPoint, and the next frame acts on its
// value: it turns the passed box off and the next one on, or after the fifth counts a lap in
// lapPoint. Labels, bar, banners, win zone and win flag are then read back. The order is entry
// first, frame second, because two entries without a frame between them skip a step.
class LapManagerScriptTest : public ::testing::Test {
protected:
    // Half a second is exact in binary, so four frames make exactly the two seconds a banner stays
    // up.
    static constexpr float kDt = 0.5f;

    void SetUp() override {
        // These are statics and outlive a test's engine, so a lap or a win left by one test would
        // otherwise carry into the next.
        LapManagerScript::lapPoint = 0;
        LapManagerScript::lapBoxPoint = 0;
        WinLooseScript::winPoint = 0;
        WinLooseScript::loosePoint = 0;

        // The references go in before the frame that ends SetUp(), because that frame runs the
        // manager's start and its first switching of the boxes.
        manager = e.createObject("Manager")->addComponent<LapManagerScript>();
        manager->lapText = e.createObject("LapText")->addComponent<Text>();
        manager->lapBar = e.createObject("LapBar")->addComponent<Image>();
        manager->lapTextDisplay = e.createObject("Banner")->addComponent<Text>();
        manager->lapTextDisplayFinal = e.createObject("FinalBanner")->addComponent<Text>();
        winZone = e.createObject("WinZone");
        manager->winZone = winZone;
        for (int i = 0; i < 5; ++i) {
            boxes[i] = e.createObject("LapBox" + std::to_string(i + 1));
            boxes[i]->addComponent<LapCollider>();
        }
        manager->lapBox1 = boxes[0];
        manager->lapBox2 = boxes[1];
        manager->lapBox3 = boxes[2];
        manager->lapBox4 = boxes[3];
        manager->lapBox5 = boxes[4];
        GameObject* car = e.createObject("PlayerCar");
        car->tag = "Player";
        player = car->addComponent<Collider>();
        e.frame(kDt);  // start, then box 1 comes on
    }

    // The physics layer reports entries only for active boxes.
    void enter(int box) {
        // Boxes are numbered from 1, as in their object names, so box 1 is boxes[0].
        if (boxes[box - 1]->activeInHierarchy()) e.sendTriggerEnter(*boxes[box - 1], *player);
    }
    // Passes the five boxes one frame apart; the last frame is the one that counts the lap.
    void driveLap() {
        for (int b = 1; b <= 5; ++b) {
            // Stops the lap at the first box the manager has not switched on. A fatal assertion
            // leaves only this helper; the calling test goes on.
            ASSERT_TRUE(boxes[b - 1]->activeInHierarchy()) << "box " << b;
            enter(b);
            e.frame(kDt);
        }
    }
    std::array<bool, 5> activeBoxes() const {
        std::array<bool, 5> a{};
        for (int i = 0; i < 5; ++i) a[i] = boxes[i]->activeInHierarchy();
        return a;
    }

    Engine e;
    LapManagerScript* manager = nullptr;
    GameObject* winZone = nullptr;
    std::array<GameObject*, 5> boxes{};
    Collider* player = nullptr;
};

TEST_F(LapManagerScriptTest, ThreeLapsInOrderFinishTheRace) {
    EXPECT_EQ(activeBoxes(), (std::array<bool, 5>{true, false, false, false, false}));
    EXPECT_FALSE(winZone->activeSelf());
    EXPECT_FALSE(manager->lapTextDisplay->enabled);
    EXPECT_FALSE(manager->lapTextDisplayFinal->enabled);

    struct Lap {
        const char* counter;  // the lap label once the lap is counted
        const char* banner;   // the banner's text then
        float fill;
        bool winZoneOn;
    };
    // The fill is lapPoint over 3 and is not cut off at 1: lapPoint stands at 5 after the finish,
    // hence 5/3 in the last row.
    const Lap laps[] = {
        {"1/3", "LAP 1 Complete", 1.0f / 3, false},
        {"2/3", "LAP 2 Complete", 2.0f / 3, true},
        {"FINISH", "FINISH", 5.0f / 3, true},
    };
    EXPECT_EQ(manager->lapText->text(), "0/3");
    EXPECT_FLOAT_EQ(manager->lapBar->fillAmount, 0.0f);
    for (int lap = 1; lap <= 3; ++lap) {
        SCOPED_TRACE("lap " + std::to_string(lap));
        driveLap();
        // The labels of the counting frame still show the old count.
        EXPECT_EQ(manager->lapText->text(), lap == 1 ? "0/3" : laps[lap - 2].counter);
        // One more frame brings the labels up to the new count: after lap 2 the text goes from
        // "1/3", row laps[0], to "2/3", row laps[1].
        e.frame(kDt);
        EXPECT_EQ(manager->lapText->text(), laps[lap - 1].counter);
        EXPECT_EQ(manager->lapTextDisplay->text(), laps[lap - 1].banner);
        EXPECT_FLOAT_EQ(manager->lapBar->fillAmount, laps[lap - 1].fill);
        EXPECT_EQ(winZone->activeSelf(), laps[lap - 1].winZoneOn);
        EXPECT_EQ(activeBoxes(), (std::array<bool, 5>{true, false, false, false, false}));
    }
    // lapPoint goes 0, 1, 2 and then to 5 at the finish, so it is no count of laps from there on;
    // lapsDriven keeps the 3.
    EXPECT_EQ(LapManagerScript::lapPoint, 5);
    EXPECT_EQ(LapManagerScript::lapsDriven, 3);
    EXPECT_EQ(WinLooseScript::winPoint, 1);
    EXPECT_EQ(manager->lapTextDisplayFinal->text(), "FINAL LAP");
    // The finish is felt, once, whatever frames follow.
    EXPECT_EQ(e.input().jolts(), std::vector<Jolt>{Jolt::Finish});
    e.frame(kDt);
    EXPECT_EQ(e.input().jolts(), std::vector<Jolt>{Jolt::Finish});
}

// Only box 1 is on, so enter() sends nothing for 2 and 5, and the frame runs with lapBoxPoint
// still at 0.
TEST_F(LapManagerScriptTest, AnInactiveBoxDoesNotCount) {
    enter(2);
    enter(5);
    e.frame(kDt);
    EXPECT_EQ(LapManagerScript::lapBoxPoint, 0);
    EXPECT_EQ(activeBoxes(), (std::array<bool, 5>{true, false, false, false, false}));
}

TEST_F(LapManagerScriptTest, TwoEntriesBeforeTheNextFrameActOnTheNewValueOnly) {
    enter(1);
    // Box 1 goes off only in a frame, so this second entry gets through too and lapBoxPoint goes
    // from 0 to 2. The step for 1, which would turn box 1 off and box 2 on, is never run.
    enter(1);
    e.frame(kDt);
    EXPECT_EQ(LapManagerScript::lapBoxPoint, 2);
    // The step for 2 switches box 2 off and box 3 on; box 1 is left as it was.
    EXPECT_EQ(activeBoxes(), (std::array<bool, 5>{true, false, true, false, false}));
}

TEST_F(LapManagerScriptTest, BannersShowForTwoSecondsAfterLapsOneAndTwoOnly) {
    struct Step {
        bool banner;
        bool finalBanner;
    };
    // Frame by frame (0.5 s) from the frame that counts the lap.
    const Step lap1[] = {{true, false}, {true, false}, {true, false}, {true, false}, {false, false}};
    // The final banner joins in after lap 2, with one lap left. Both go off in the fifth frame, 4
    // x 0.5 = 2 s after the counting one.
    const Step lap2[] = {{true, true}, {true, true}, {true, true}, {true, true}, {false, false}};

    driveLap();
    for (size_t f = 0; f < std::size(lap1); ++f) {
        // Index 0 is the frame driveLap() has just run, so time moves on only from index 1.
        if (f) e.frame(kDt);
        EXPECT_EQ(manager->lapTextDisplay->enabled, lap1[f].banner) << "lap 1, frame " << f;
        EXPECT_EQ(manager->lapTextDisplayFinal->enabled, lap1[f].finalBanner) << "lap 1, frame " << f;
    }
    driveLap();
    EXPECT_TRUE(winZone->activeSelf()) << "the win zone opens in the frame lap 2 completes";
    for (size_t f = 0; f < std::size(lap2); ++f) {
        if (f) e.frame(kDt);
        EXPECT_EQ(manager->lapTextDisplay->enabled, lap2[f].banner) << "lap 2, frame " << f;
        EXPECT_EQ(manager->lapTextDisplayFinal->enabled, lap2[f].finalBanner) << "lap 2, frame " << f;
    }
    driveLap();
    EXPECT_EQ(WinLooseScript::winPoint, 1) << "raised in the frame lap 3 completes";
    EXPECT_EQ(LapManagerScript::lapPoint, 5);
    // The finish puts up no banner, even though the banner's text changes to "FINISH" a frame
    // later.
    EXPECT_FALSE(manager->lapTextDisplay->enabled);
    EXPECT_FALSE(manager->lapTextDisplayFinal->enabled);
}

TEST_F(LapManagerScriptTest, FiftyLapBonusFinishesTheRaceInTheNextFrame) {
    driveLap();
    e.frame(kDt);
    // One driven lap plus 50 makes 51, past the three needed. The next frame takes that as a
    // finish and leaves lapPoint at 5, as three driven laps do.
    LapManagerScript::lapPoint += 50;
    e.frame(kDt);
    EXPECT_EQ(LapManagerScript::lapsDriven, 1) << "the bonus laps are not driven ones";
    EXPECT_EQ(manager->lapText->text(), "FINISH");
    EXPECT_EQ(manager->lapTextDisplay->text(), "FINISH");
    // Over 3, either count, 51 or 5, is more than a full bar, so only the lower bound is checked.
    EXPECT_GE(manager->lapBar->fillAmount, 1.0f);
    EXPECT_TRUE(winZone->activeSelf());
    EXPECT_EQ(LapManagerScript::lapPoint, 5);
    EXPECT_EQ(WinLooseScript::winPoint, 1);
}

TEST_F(LapManagerScriptTest, ARaceSceneStartsFromZeroAfterAnAbandonedOne) {
    // Set after SetUp() has run its frame in e, so only the manager starting in the second engine
    // can bring them back to 0; both engines share the statics.
    LapManagerScript::lapPoint = 2;
    LapManagerScript::lapBoxPoint = 3;
    LapManagerScript::lapsDriven = 2;
    Engine next;
    next.createObject("Manager")->addComponent<LapManagerScript>();  // no references set: must not crash
    next.frame(kDt);
    EXPECT_EQ(LapManagerScript::lapPoint, 0);
    EXPECT_EQ(LapManagerScript::lapBoxPoint, 0);
    EXPECT_EQ(LapManagerScript::lapsDriven, 0);
}

}  // namespace
}  // namespace lap
