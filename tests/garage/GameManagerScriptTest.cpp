// The live balance and the play time: shown and stored every frame, the cap
// of 10000 applied after the store, play time counted from 0 in each scene at
// half the game time, up to 100000, and keeping pace however large it grows.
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

TEST_F(GameManagerScriptTest, AnEmptyStoreStartsTheBalanceAtZero) {
    e.frame(1.0f);
    EXPECT_EQ(GameManagerScript::pointCount, 0);
    EXPECT_EQ(label->text(), "0");
}

// Whatever the store holds from before (another scene, another run, an edited
// save), a scene's play time starts from 0: its first frame at 1/60 s stores 0.0083.
TEST_F(GameManagerScriptTest, EachSceneCountsItsPlayTimeFromZeroAndNeverReadsTheStoredOne) {
    for (float stored : {0.0f, 5000.0f, 100000.0f, -40.0f, std::numeric_limits<float>::quiet_NaN(),
                         std::numeric_limits<float>::infinity()}) {
        Engine fresh;
        fresh.store().setFloat("TimerCount", stored);
        auto* m = fresh.createObject("Manager")->addComponent<GameManagerScript>();
        m->timerCount = 123;  // as a scene file might set it
        fresh.frame(1.0f / 60);
        EXPECT_NEAR(m->timerCount, 0.0083f, 0.00005f) << stored;
        EXPECT_FLOAT_EQ(fresh.store().getFloat("TimerCount"), m->timerCount) << stored;
    }
}

// Near the cap a float's steps are 1/128 s apart, coarser than the 1/120 s a
// frame adds: a minute of frames there must still add 30 s, not 28.1.
TEST_F(GameManagerScriptTest, PlayTimeKeepsPaceWhenTheCountIsLarge) {
    for (float from : {5400.0f, 90000.0f}) {
        e.frame(0);
        manager->timerCount = from;
        for (int i = 0; i < 3600; ++i) e.frame(1.0f / 60);
        EXPECT_NEAR(manager->timerCount, from + 30, 0.008f) << "from " << from;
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

TEST_P(GameManagerPlayTime, GrowsByHalfTheGameDeltaUpToTheCap) {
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
                         ::testing::Values(PlayTimeCase{"half_the_game_time", 0, 1, 1, {0.5f, 1.0f, 1.5f}},
                                           PlayTimeCase{"slowed_game", 10, 1, 0.5f, {10.25f, 10.5f}},
                                           PlayTimeCase{"paused", 10, 1, 0, {10, 10}},
                                           PlayTimeCase{"just_below_the_cap", 99999.9f, 1, 1, {100000, 100000}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lap
