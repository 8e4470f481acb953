// The race outcome: which flag wins the latch, the result panel and log line,
// the hand-over to a computer driver after 1 s and the result scene after 4 s.
#include "garage/GameManagerScript.h"
#include "platform/core/Engine.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/AiVehicleController.h"
#include "race/FinishLine.h"
#include "race/LapManagerScript.h"
#include "race/WinLooseScript.h"
#include "state/Rewards.h"
#include "SceneLog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lap {
namespace {

constexpr float kDt = 0.5f;

// A race scene's outcome parts, started by one frame.
struct OutcomeScene {
    SceneLog scenes;
    Engine e;
    std::vector<std::string> logs;
    WinLooseScript* outcome = nullptr;
    GameObject* panel = nullptr;
    Text* label = nullptr;
    GameObject* gamePanel = nullptr;
    GameObject* car = nullptr;

    OutcomeScene() {
        WinLooseScript::winPoint = 0;
        WinLooseScript::loosePoint = 0;
        e.setSceneSource(&scenes);
        e.setLogSink([this](std::string_view l) { logs.emplace_back(l); });
        outcome = e.createObject("Outcome")->addComponent<WinLooseScript>();
        panel = e.createObject("WinLoosePanel");
        label = e.createObject("Result", e.createObject("Frame", panel))->addComponent<Text>();
        gamePanel = e.createObject("GamePanel");
        outcome->winLoosePanel = panel;
        outcome->gamePanel = gamePanel;
        car = e.createObject("PlayerCar");
        car->tag = "Player";
        e.frame(kDt);
    }
    // Runs frames until a scene is requested; the seconds of game time that
    // took, or -1 when none came within `seconds`. The scene objects are gone
    // once the request has been applied, so nothing runs past it.
    float secondsToSceneRequest(float seconds, int& scene) {
        for (float t = kDt; t <= seconds + 1e-4f; t += kDt) {
            e.frame(kDt);
            if (e.pendingScene() >= 0) {
                scene = e.pendingScene();
                return t;
            }
        }
        scene = -1;
        return -1;
    }
};

TEST(WinLooseScriptTest, AnOutcomeShowsAtOnceHandsOverAfterOneSecondAndLoadsAfterFour) {
    struct Case {
        int* flag;
        const char* text;
        const char* log;
        int scene;
    };
    const Case cases[] = {{&WinLooseScript::winPoint, "WINNER", "Win...", 6},
                          {&WinLooseScript::loosePoint, "LOOSER", "Loose...", 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        OutcomeScene s;
        EXPECT_FALSE(s.panel->activeSelf());
        *c.flag = 1;
        s.e.frame(kDt);
        EXPECT_TRUE(s.panel->activeSelf());
        EXPECT_EQ(s.label->text(), c.text);
        EXPECT_EQ(s.logs, std::vector<std::string>{c.log});

        s.e.frame(kDt);  // 0.5 s after the outcome
        EXPECT_EQ(s.car->getComponent<AiVehicleController>(), nullptr);
        EXPECT_TRUE(s.gamePanel->activeSelf());
        s.e.frame(kDt);  // 1 s
        EXPECT_NE(s.car->getComponent<AiVehicleController>(), nullptr);
        EXPECT_FALSE(s.gamePanel->activeSelf());

        int scene = -1;
        EXPECT_FLOAT_EQ(s.secondsToSceneRequest(5, scene), 3.0f);  // 4 s after the outcome
        EXPECT_EQ(scene, c.scene);
        EXPECT_EQ(s.logs.size(), 1u);
    }
}

TEST(WinLooseScriptTest, TheFirstFlagWinsAndALaterOneChangesNothing) {
    struct Case {
        int* first;
        int* later;
        const char* text;
        int scene;
    };
    const Case cases[] = {{&WinLooseScript::loosePoint, &WinLooseScript::winPoint, "LOOSER", 5},
                          {&WinLooseScript::winPoint, &WinLooseScript::loosePoint, "WINNER", 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        OutcomeScene s;
        *c.first = 1;
        s.e.frame(kDt);
        *c.later = 1;
        int scene = -1;
        EXPECT_FLOAT_EQ(s.secondsToSceneRequest(5, scene), 4.0f);
        EXPECT_EQ(scene, c.scene);
        EXPECT_EQ(s.label->text(), c.text);
        EXPECT_EQ(s.logs.size(), 1u);
    }
}

TEST(WinLooseScriptTest, BothFlagsInOneFrameWithoutCrossingsAreDecidedByWhoIsFartherAlongTheRoad) {
    // The player's car at x = 100 won by the rewarded video; the opponent that finished
    // in the same frame a little ahead, level (a dead heat, the player's), or a little behind.
    struct Case {
        float rivalX;
        const char* text;
        int scene;
    };
    const Case cases[] = {{100.4f, "LOOSER", 5}, {100.0f, "WINNER", 6}, {99.6f, "WINNER", 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rivalX);
        OutcomeScene s;
        s.car->transform().setPosition({100, 0, 3});
        GameObject* rival = s.e.createObject("Rival");
        rival->transform().setPosition({c.rivalX, 0, -3});
        WinLooseScript::winPoint = 1;
        WinLooseScript::loosePoint = 1;
        FinishLine::reset();
        FinishLine::firstRival.car = rival;
        s.e.frame(kDt);
        EXPECT_TRUE(s.panel->activeSelf());
        EXPECT_EQ(s.label->text(), c.text);
        int scene = -1;
        EXPECT_GT(s.secondsToSceneRequest(10, scene), 0.0f) << "the race ends";
        EXPECT_EQ(scene, c.scene);
    }
}

// The win bonus is paid once, for a race whose three laps were driven; a win
// the rewarded video's laps gave, or a loss, pays nothing.
TEST(WinLooseScriptTest, OnlyAWinOfThreeDrivenLapsPaysTheWinBonus) {
    const struct {
        const char* name;
        int* flag;
        int lapsDriven;
        int outcome;
        bool byVideo;
        int bonus;
    } cases[] = {
        {"three laps driven", &WinLooseScript::winPoint, 3, 1, false, rewards::WinBonus},
        {"the video after two laps", &WinLooseScript::winPoint, 2, 1, true, 0},
        {"the video at the start", &WinLooseScript::winPoint, 0, 1, true, 0},
        {"a loss", &WinLooseScript::loosePoint, 3, 2, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OutcomeScene s;
        GameManagerScript::pointCount = 120;
        LapManagerScript::lapsDriven = c.lapsDriven;
        *c.flag = 1;
        for (int i = 0; i < 4; ++i) s.e.frame(kDt);
        EXPECT_EQ(GameManagerScript::pointCount, 120 + c.bonus);
        EXPECT_EQ(s.outcome->outcome(), c.outcome);
        EXPECT_EQ(s.outcome->wonByVideo(), c.byVideo);
        EXPECT_EQ(s.label->text(), c.outcome == 1 ? "WINNER" : "LOOSER") << "a win all the same";
    }
    GameManagerScript::pointCount = 0;
    LapManagerScript::lapsDriven = 0;
}

TEST(WinLooseScriptTest, ARaceSceneClearsFlagsLeftFromTheLastRace) {
    WinLooseScript::winPoint = 1;
    WinLooseScript::loosePoint = 1;
    Engine e;
    e.createObject("Outcome")->addComponent<WinLooseScript>();  // no references: must not crash
    e.frame(kDt);
    EXPECT_EQ(WinLooseScript::winPoint, 0);
    EXPECT_EQ(WinLooseScript::loosePoint, 0);
}

TEST(WinLooseScriptTest, TheHandOverGoesOnWithoutAPlayerCar) {
    OutcomeScene s;
    s.car->tag = "";
    WinLooseScript::winPoint = 1;
    int scene = -1;
    EXPECT_FLOAT_EQ(s.secondsToSceneRequest(5, scene), 4.5f);  // seen in the first frame, loaded 4 s later
    EXPECT_FALSE(s.gamePanel->activeSelf());
    EXPECT_EQ(scene, 6);
}

}  // namespace
}  // namespace lap
