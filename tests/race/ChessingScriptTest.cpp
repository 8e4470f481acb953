// Chase progress: the count panel and countdown of the current count come on
// at a 2-second tick, every other one is off at once, and a new run starts
// from count 0.
#include "platform/core/Engine.h"
#include "race/ChessingScript.h"
#include "race/TimeDisplayScript.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace lap {
namespace {

class ChessingScriptTest : public ::testing::Test {
protected:
    static constexpr float kDt = 0.5f;

    void SetUp() override {
        ChessingScript::chessCount = 3;  // left over from an earlier run
        chase = e.createObject("Chase")->addComponent<ChessingScript>();
        for (int i = 0; i < 4; ++i) {
            panels[i] = e.createObject("CountPanel" + std::to_string(i));
            GameObject* cp = e.createObject("Checkpoint" + std::to_string(i));
            countdowns[i] = cp->addComponent<TimeDisplayScript>();
            countdowns[i]->timer = 1e6f;
            chase->countPanels.push_back(panels[i]);
            chase->checkPoints.push_back(cp);
        }
        e.createObject("PlayerCar")->tag = "Player";
        e.frame(kDt);
    }
    std::array<bool, 4> panelsOn() const {
        std::array<bool, 4> a{};
        for (int i = 0; i < 4; ++i) a[i] = panels[i]->activeSelf();
        return a;
    }
    std::array<bool, 4> countdownsOn() const {
        std::array<bool, 4> a{};
        for (int i = 0; i < 4; ++i) a[i] = countdowns[i]->enabled;
        return a;
    }

    Engine e;
    ChessingScript* chase = nullptr;
    std::array<GameObject*, 4> panels{};
    std::array<TimeDisplayScript*, 4> countdowns{};
};

using Row = std::array<bool, 4>;

TEST_F(ChessingScriptTest, ANewRunStartsAtZeroWithEveryPanelOff) {
    EXPECT_EQ(ChessingScript::chessCount, 0);
    EXPECT_EQ(panelsOn(), (Row{false, false, false, false}));
    // Before the first checkpoint the countdowns are left as the scene has them.
    EXPECT_EQ(countdownsOn(), (Row{true, true, true, true}));
    panels[2]->setActive(true);
    e.frame(kDt);
    EXPECT_FALSE(panels[2]->activeSelf());
}

TEST_F(ChessingScriptTest, TheCurrentPanelAndCountdownComeOnAtTheNextTick) {
    ChessingScript::chessCount = 1;
    // Both timers pass 2 s in the fifth frame (2.5 s); 2.0 s is not yet a tick.
    // The current countdown is only ever switched on, so the scene's setting
    // stands until then; the others go off at once.
    for (int f = 1; f <= 4; ++f) {
        e.frame(kDt);
        EXPECT_EQ(panelsOn(), (Row{false, false, false, false})) << "frame " << f;
        EXPECT_EQ(countdownsOn(), (Row{false, true, false, false})) << "frame " << f;
    }
    e.frame(kDt);
    EXPECT_EQ(panelsOn(), (Row{false, true, false, false}));
    EXPECT_EQ(countdownsOn(), (Row{false, true, false, false}));
    e.frame(kDt);  // stays on between ticks
    EXPECT_EQ(panelsOn(), (Row{false, true, false, false}));

    // The timers are not reset by the change: 0.5 s already ran, so the next
    // tick is 2 s after that, four frames on.
    ChessingScript::chessCount = 2;
    for (int f = 1; f <= 3; ++f) {
        e.frame(kDt);
        EXPECT_EQ(panelsOn(), (Row{false, false, false, false})) << "frame " << f;
        EXPECT_EQ(countdownsOn(), (Row{false, false, false, false})) << "frame " << f;
    }
    e.frame(kDt);
    EXPECT_EQ(panelsOn(), (Row{false, false, true, false}));
    EXPECT_EQ(countdownsOn(), (Row{false, false, true, false}));
}

TEST_F(ChessingScriptTest, ACountPastTheArraysLeavesEverythingOff) {
    ChessingScript::chessCount = 4;
    for (int f = 0; f < 8; ++f) e.frame(kDt);
    EXPECT_EQ(panelsOn(), (Row{false, false, false, false}));
    EXPECT_EQ(countdownsOn(), (Row{false, false, false, false}));
}

TEST_F(ChessingScriptTest, FewerCheckpointsThanPanelsStillSwitchThePanels) {
    chase->checkPoints.resize(1);
    ChessingScript::chessCount = 3;
    for (int f = 0; f < 5; ++f) e.frame(kDt);
    EXPECT_EQ(panelsOn(), (Row{false, false, false, true}));
}

}  // namespace
}  // namespace lap
