// The shipped scenes' controls as a player meets them, in-process with the
// real loader and physics: what Escape (a phone's back button) does on every
// screen, the quit panel over the tap-to-play overlay taking the click, where
// the two ad buttons sit, and what the front screens say about points.
#include "garage/CarSellection.h"
#include "menus/ControlsHint.h"
#include "menus/RunAgain.h"
#include "platform/core/Engine.h"
#include "platform/input/Pointers.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "state/Rewards.h"
#include "support/InProcessGame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lap {
namespace {

using lap::testing::InProcessGame;

using FrontControls = lap::testing::ShippedGame;

// What Escape does, scene by scene: a run pauses (and a second press resumes),
// the garage and the result screens go to the title, the title asks to quit.
TEST_F(FrontControls, EscapeDoesWhatEachScreenPromises) {
    enum class Does { Pause, Title, QuitPanel };
    const struct {
        const char* name;
        int scene;
        Does does;
        const char* panel;  // shown once Escape went down
    } cases[] = {
        {"title", 0, Does::QuitPanel, "QuitPanel"},
        {"garage", 1, Does::Title, nullptr},
        {"chase", 2, Does::Pause, "PausePanel"},
        {"endless", 3, Does::Pause, "PausePanel"},
        {"lost", 5, Does::Title, nullptr},
        {"won", 6, Does::Title, nullptr},
        {"first race", 7, Does::Pause, "PausePanel"},
        {"last race", 14, Does::Pause, "PausePanel"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        InProcessGame game(LAPLINE_CONTENT_DIR, reg);
        if (!start(game, c.scene, "1 key Escape\n2 key Escape\n")) return;
        Engine& e = game.engine;
        run(e, 1.5f);
        switch (c.does) {
            case Does::Pause:
                EXPECT_EQ(e.timeScale(), 0);
                EXPECT_TRUE(shown(e, c.panel));
                run(e, 1.0f);  // the second press
                EXPECT_EQ(e.timeScale(), 1) << "a second press resumes";
                EXPECT_FALSE(shown(e, c.panel));
                break;
            case Does::Title:
                EXPECT_EQ(e.sceneIndex(), 0);
                break;
            case Does::QuitPanel:
                EXPECT_EQ(e.sceneIndex(), 0);
                EXPECT_TRUE(shown(e, c.panel));
                break;
        }
    }
}

// Escape on the title while "TAP TO PLAY" covers it: the quit panel must come
// up above the overlay, and a click on YES must reach it, not the overlay.
TEST_F(FrontControls, TheQuitPanelComesUpAboveTheTapToPlayOverlayAndTakesTheClick) {
    InProcessGame game(LAPLINE_CONTENT_DIR, reg);
    if (!start(game, 0, "0.5 key Escape\n")) return;
    Engine& e = game.engine;
    PointerState pointers;
    UiSystem ui(&pointers);
    e.addSystem(&ui);
    run(e, 1.0f);
    ASSERT_TRUE(shown(e, "TapPlay")) << "the overlay is still up";
    ASSERT_TRUE(shown(e, "QuitPanel"));
    ScreenRect yes;
    ASSERT_TRUE(ui.screenRect(e, *e.findByName("QuitYes"), yes));
    pointers.beginFrame();
    pointers.down(PointerState::kMouse, yes.x + yes.w / 2, yes.y + yes.h / 2, false);
    e.frame(kDt);
    pointers.beginFrame();
    pointers.up(PointerState::kMouse, yes.x + yes.w / 2, yes.y + yes.h / 2);
    e.frame(kDt);
    EXPECT_TRUE(e.quitRequested()) << "the click went to the overlay under the panel";
    e.removeSystem(&ui);
}

// The rewarded video adds 50 laps: it means something only while a race runs,
// so it sits on the race's pause panel; the title keeps the interstitial.
TEST_F(FrontControls, TheRewardedVideoIsOnTheRacePausePanelAndWinsTheRace) {
    {
        InProcessGame title(LAPLINE_CONTENT_DIR, reg);
        if (!start(title, 0, "")) return;
        int rewarded = 0, interstitial = 0;
        title.engine.forEach<Button>([&](Button& b) {
            rewarded += b.onClick.component == "AdCall" && b.onClick.method == "ShowRewardedVideo";
            interstitial += b.onClick.component == "AdCall" && b.onClick.method == "ShowInterstial";
        });
        EXPECT_EQ(rewarded, 0) << "a reward on the title is wiped by the next race start";
        EXPECT_EQ(interstitial, 1);
    }
    InProcessGame race(LAPLINE_CONTENT_DIR, reg);
    if (!start(race, 7, "2 press PauseButton\n3 press VideoAdButton\n4 press ResumeButton\n")) return;
    run(race.engine, 3.5f);
    const GameObject* status = race.engine.findByName("VideoStatus");
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->getComponent<Text>()->text(), "False-VideoAd");
    run(race.engine, 1.0f);
    EXPECT_EQ(WinLooseScript::winPoint, 1) << "the bonus laps end the race as a win";
}

// The way into each run marks it, so "RACE AGAIN" replays the run that led to
// the result: the chase after a chase, a race (by the loading screen) after a race.
TEST_F(FrontControls, RaceAgainReplaysTheRunThatLedToTheResult) {
    const struct {
        const char* what;
        std::vector<int> before;  // scenes started before the result screen
        int loads;
    } cases[] = {{"a chase", {2}, 2}, {"a race after a chase", {2, 4}, 4}, {"a chase after a race", {4, 2}, 2}};
    for (const auto& c : cases)
        for (int result : {5, 6}) {
            SCOPED_TRACE(std::string(c.what) + ", result scene " + std::to_string(result));
            RunAgain::againScene = 4;
            for (int scene : c.before) {
                InProcessGame earlier(LAPLINE_CONTENT_DIR, reg);
                if (!start(earlier, scene, "")) return;
                earlier.engine.frame(kDt);
            }
            InProcessGame after(LAPLINE_CONTENT_DIR, reg);
            if (!start(after, result, "0.5 press RaceAgainButton\n")) return;
            run(after.engine, 0.6f);
            EXPECT_EQ(after.engine.pendingScene() >= 0 ? after.engine.pendingScene() : after.engine.sceneIndex(),
                      c.loads);
        }
    RunAgain::againScene = 4;
}

// The numbers the front screens show agree with what the game pays and how it names the car.
TEST_F(FrontControls, TheGarageHintAndTheLoadingScreenSayWhatIsTrue) {
    InProcessGame garage(LAPLINE_CONTENT_DIR, reg);
    if (!start(garage, 1, "")) return;
    run(garage.engine, 0.1f);
    const std::string hint = garage.engine.findByPath("Canvas/Hint")->getComponent<Text>()->text();
    EXPECT_NE(hint.find(std::to_string(rewards::WinBonus) + " points"), std::string::npos) << hint;
    EXPECT_NE(hint.find("10 points"), std::string::npos) << hint;

    for (int k : {0, 5, 7}) {
        CarSellection::colorPoint = k;
        InProcessGame loading(LAPLINE_CONTENT_DIR, reg);
        if (!start(loading, 4, "")) return;
        run(loading.engine, 0.1f);
        const GameObject* level = loading.engine.findByName("Level");
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(level->getComponent<Text>()->text(), std::to_string(rewards::carNumber(k))) << "selection " << k;
    }
}

// The controls card comes up at the first run of a launch and goes again; the next run does without it.
TEST_F(FrontControls, TheControlsShowOnceAtTheFirstRunOfALaunch) {
    for (int scene : {2, 3}) {
        SCOPED_TRACE(scene);
        ControlsHint::shown = false;
        InProcessGame first(LAPLINE_CONTENT_DIR, reg);
        if (!start(first, scene, "")) return;
        run(first.engine, 0.5f);
        EXPECT_TRUE(shown(first.engine, "ControlsHint"));
        run(first.engine, 7.0f);
        EXPECT_FALSE(shown(first.engine, "ControlsHint"));
        InProcessGame second(LAPLINE_CONTENT_DIR, reg);
        if (!start(second, scene, "")) return;
        run(second.engine, 0.5f);
        EXPECT_FALSE(shown(second.engine, "ControlsHint"));
    }
}

// Paused, the card steps aside for the pause panel; on resume it is back for the rest of its seconds.
TEST_F(FrontControls, ThePauseHidesTheControlsCardUntilResume) {
    ControlsHint::shown = false;
    InProcessGame race(LAPLINE_CONTENT_DIR, reg);
    if (!start(race, 7, "1 key Escape\n2 key Escape\n")) return;
    run(race.engine, 0.5f);
    EXPECT_TRUE(shown(race.engine, "ControlsHint"));
    run(race.engine, 1.0f);  // paused at 1 s
    EXPECT_EQ(race.engine.timeScale(), 0.0f);
    EXPECT_FALSE(shown(race.engine, "ControlsHint"));
    run(race.engine, 1.0f);  // resumed at 2 s
    EXPECT_TRUE(shown(race.engine, "ControlsHint"));
    run(race.engine, 6.5f);
    EXPECT_FALSE(shown(race.engine, "ControlsHint"));
}

}  // namespace
}  // namespace lap
