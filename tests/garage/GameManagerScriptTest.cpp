// The live balance and the play time: shown and stored every frame, the cap
// of 10000 applied after the store, play time a running total of game time
// up to 100000 that carries on from what the store holds.
#include "garage/GameManagerScript.h"
#include "platform/core/Engine.h"
#include "platform/store/Store.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace lap {
namespace {

class GameManagerScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameManagerScript::pointCount = 77;
        GameManagerScript::sliderCount = 2;
        e.store().setChangeListener([this](std::string_view k, std::string_view v) {
            if (k == "PointCount") stored.emplace_back(v);
        });
        manager = e.createObject("Manager")->addComponent<GameManagerScript>();
        label = e.createObject("Points")->addComponent<Text>();
        manager->pointCountText = label;
    }
    Engine e;
    GameManagerScript* manager = nullptr;
    Text* label = nullptr;
    std::vector<std::string> stored;
};

TEST_F(GameManagerScriptTest, ABalanceRaisedPastTheCapIsShownAndStoredOnceThenCapped) {
    e.store().setInt("PointCount", 9995);
    stored.clear();
    e.frame(0.1f);
    EXPECT_EQ(GameManagerScript::pointCount, 9995);
    EXPECT_EQ(label->text(), "9995");
    GameManagerScript::pointCount += 10;  // a ramp flight
    e.frame(0.1f);
    EXPECT_EQ(label->text(), "10005");
    EXPECT_EQ(e.store().getInt("PointCount"), 10005);
    EXPECT_EQ(GameManagerScript::pointCount, 10000);
    e.frame(0.1f);
    EXPECT_EQ(label->text(), "10000");
    EXPECT_EQ(e.store().getInt("PointCount"), 10000);
    e.frame(0.1f);
    EXPECT_EQ(stored, (std::vector<std::string>{"10005", "10000"}));
    EXPECT_EQ(GameManagerScript::sliderCount, 2) << "the drum counter is not this behaviour's";
}

TEST_F(GameManagerScriptTest, AnEmptyStoreStartsTheBalanceAtZeroAndPlayTimeAtZero) {
    manager->timerCount = 123;
    e.frame(1.0f);
    EXPECT_EQ(GameManagerScript::pointCount, 0);
    EXPECT_EQ(label->text(), "0");
    EXPECT_FLOAT_EQ(manager->timerCount, 1.0f);
    EXPECT_FLOAT_EQ(e.store().getFloat("TimerCount"), 1.0f);
}

// The figure the title shows must never go down: each scene with a manager,
// and each run of the game, adds to the stored total instead of starting over.
TEST_F(GameManagerScriptTest, PlayTimeAddsUpAcrossScenesAndRuns) {
    e.store().setFloat("TimerCount", 5000);
    e.frame(1.0f);
    e.frame(1.0f);
    EXPECT_FLOAT_EQ(e.store().getFloat("TimerCount"), 5002.0f);

    // The next scene (or the next run of the game) finds 5002 and goes on from there.
    Engine next;
    next.store().setFloat("TimerCount", e.store().getFloat("TimerCount"));
    auto* again = next.createObject("Manager")->addComponent<GameManagerScript>();
    next.frame(0.5f);
    EXPECT_FLOAT_EQ(again->timerCount, 5002.5f);
    EXPECT_FLOAT_EQ(next.store().getFloat("TimerCount"), 5002.5f);
}

TEST_F(GameManagerScriptTest, AStoredPlayTimeThatIsNoTimeStartsAgainFromZero) {
    for (float bad : {-40.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        Engine fresh;
        fresh.store().setFloat("TimerCount", bad);
        auto* m = fresh.createObject("Manager")->addComponent<GameManagerScript>();
        fresh.frame(1.0f);
        EXPECT_FLOAT_EQ(m->timerCount, 1.0f) << bad;
    }
}

struct PlayTimeCase {
    const char* name;
    float startAt;  // set after the start step
    float delta;
    float timeScale;
    std::vector<float> after;  // timerCount after each further frame
};
void PrintTo(const PlayTimeCase& c, std::ostream* os) { *os << c.name; }

class GameManagerPlayTime : public GameManagerScriptTest, public ::testing::WithParamInterface<PlayTimeCase> {};

TEST_P(GameManagerPlayTime, GrowsByTheGameDeltaUpToTheCap) {
    const PlayTimeCase& c = GetParam();
    e.frame(0);
    manager->timerCount = c.startAt;
    e.setTimeScale(c.timeScale);
    for (float want : c.after) {
        e.frame(c.delta);
        EXPECT_FLOAT_EQ(manager->timerCount, want) << c.name;
        EXPECT_FLOAT_EQ(e.store().getFloat("TimerCount"), want) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, GameManagerPlayTime,
                         ::testing::Values(PlayTimeCase{"full_speed", 0, 1, 1, {1.0f, 2.0f, 3.0f}},
                                           PlayTimeCase{"slowed_game", 10, 1, 0.5f, {10.5f, 11.0f}},
                                           PlayTimeCase{"paused", 10, 1, 0, {10, 10}},
                                           PlayTimeCase{"just_below_the_cap", 99999.9f, 1, 1, {100000, 100000}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lap
