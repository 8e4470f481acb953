// The shipped scenes' controls as a player meets them, in-process with the
// real loader and physics: what Escape (a phone's back button) does on every
// screen, the quit panel over the tap-to-play overlay taking the click, the
// keys that press TAP TO PLAY, where the two ad buttons sit and what the race's
// rewarded video gives, what the front screens say about points and levels,
// and a refused purchase that changes nothing.
#include "garage/CarSellection.h"
#include "menus/ControlsHint.h"
#include "menus/RunAgain.h"
#include "platform/ads/HouseAdService.h"
#include "platform/core/Collider.h"
#include "platform/core/Engine.h"
#include "platform/input/Pointers.h"
#include "platform/input/Rumble.h"
#include "platform/input/TiltSteering.h"
#include "platform/store/Store.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "state/Rewards.h"
#include "support/InProcessGame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace lap {
namespace {

using lap::testing::InProcessGame;

using FrontControls = lap::testing::ShippedGame;

// The title's settings: STEERING and RUMBLE step through their choices and
// store them under the keys the platform reads (tilt steering, the rumble switch).
TEST_F(FrontControls, TheSteeringAndRumbleSettingsStepThroughTheirChoicesAndAreStored) {
    if (!start(0,
               "0.2 press SettingsButton\n0.4 press SteeringButton\n0.6 press RumbleButton\n"
               "0.8 press SteeringButton\n"))
        return;
    const struct {
        float at;
        const char* steering;
        const char* rumble;
        int steeringStored, rumbleOffStored;
    } steps[] = {{0.3f, "BUTTONS", "ON", 0, 0},
                 {0.5f, "TILT", "ON", 1, 0},
                 {0.7f, "TILT", "OFF", 1, 1},
                 {0.9f, "BUTTONS", "OFF", 0, 1}};
    float now = 0;
    for (const auto& s : steps) {
        run(s.at - now);
        now = s.at;
        SCOPED_TRACE(s.at);
        GameObject* steering = game.engine.findByName("SteeringLabel");
        GameObject* rumble = game.engine.findByName("RumbleLabel");
        ASSERT_TRUE(steering && rumble);
        EXPECT_EQ(steering->getComponent<Text>()->text(), s.steering);
        EXPECT_EQ(rumble->getComponent<Text>()->text(), s.rumble);
        EXPECT_EQ(game.engine.store().getInt(TiltSteering::kStoreKey), s.steeringStored);
        EXPECT_EQ(game.engine.store().getInt(kRumbleOffKey), s.rumbleOffStored);
    }
}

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
    EXPECT_EQ(status->getComponent<Text>()->text(), "False-VideoAd") << "this game has no ad service";
    run(race.engine, 1.0f);
    EXPECT_EQ(WinLooseScript::winPoint, 1) << "the bonus laps end the race as a win";
}

// The race's ads are pre-loaded when the race starts, not when the pause panel
// first shows: half a second after the first pause a video is ready and shown.
TEST_F(FrontControls, TheRewardedVideoShowsAnAdHalfASecondAfterTheFirstPause) {
    InProcessGame race(LAPLINE_CONTENT_DIR, reg);
    if (!start(race, 7, "2 press PauseButton\n2.5 press VideoAdButton\n")) return;
    Engine& e = race.engine;
    HouseAdService house(e, false);  // joins before the first frame, as the app's does
    e.addSystem(&house);
    std::vector<std::string> trace;
    e.setTraceSink([&](std::string_view l) { trace.emplace_back(l); });
    run(e, 2.6f);
    EXPECT_EQ(e.timeScale(), 0) << "still paused";
    EXPECT_EQ(e.findByName("VideoStatus")->getComponent<Text>()->text(), "True-VideoAd");
    EXPECT_TRUE(std::any_of(trace.begin(), trace.end(), [](const std::string& l) {
        return l.ends_with("ad show rewarded Default");
    })) << "no rewarded video was shown";
    e.setTraceSink(nullptr);
    e.removeSystem(&house);
}

// A win by the video is a win, but only three laps driven pay the win bonus,
// and the result screen says which the race was.
TEST_F(FrontControls, OnlyARaceOfThreeDrivenLapsPaysTheWinBonus) {
    const struct {
        const char* name;
        bool byVideo;
        int paid;
        const char* points;
        const char* subline;
        const char* place;  // the video wins with the car still on the grid, in the back half
    } cases[] = {
        {"three laps driven", false, rewards::WinBonus, "POINTS +50  (WIN BONUS +50)", "FIRST ACROSS THE LINE",
         "PLACE 1st / 10"},
        {"won by the video", true, 0, "POINTS +0  (NO WIN BONUS)", "WON BY VIDEO", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        InProcessGame race(LAPLINE_CONTENT_DIR, reg);
        if (!start(race, 7, c.byVideo ? "1 press PauseButton\n1.2 press VideoAdButton\n1.4 press ResumeButton\n" : ""))
            return;
        Engine& e = race.engine;
        run(e, 1.0f);
        Collider* car = e.findWithTag("Player")->getComponent<Collider>();
        ASSERT_NE(car, nullptr);
        // The boxes report the car's passes, one box a frame, as a lap of the road would.
        for (int frame = 0; frame < 600 && WinLooseScript::winPoint == 0; ++frame) {
            if (!c.byVideo)
                for (const char* box : {"LapBox1", "LapBox2", "LapBox3", "LapBox4", "LapBox5"})
                    if (GameObject* o = e.findByName(box); o && o->activeInHierarchy()) e.sendTriggerEnter(*o, *car);
            e.frame(kDt);
        }
        ASSERT_EQ(WinLooseScript::winPoint, 1);
        EXPECT_EQ(LapManagerScript::lapsDriven, c.byVideo ? 0 : 3);
        run(e, 4.5f);
        ASSERT_EQ(e.sceneIndex(), 6) << "the won scene";
        EXPECT_EQ(e.store().getInt("PointCount"), c.paid);
        EXPECT_EQ(e.findByName("ResultPoints")->getComponent<Text>()->text(), c.points);
        EXPECT_EQ(e.findByName("Subline")->getComponent<Text>()->text(), c.subline);
        const std::string place = e.findByName("ResultPlace")->getComponent<Text>()->text();
        if (c.place)
            EXPECT_EQ(place, c.place);
        else
            EXPECT_TRUE(place.starts_with("PLACE ") && place != "PLACE 1st / 10") << place;
    }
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

// The numbers the front screens show agree with what the game pays, and the
// loading screen's level is the selection followed by the digit 1.
TEST_F(FrontControls, TheGarageHintAndTheLoadingScreenSayWhatIsTrue) {
    InProcessGame garage(LAPLINE_CONTENT_DIR, reg);
    if (!start(garage, 1, "")) return;
    run(garage.engine, 0.1f);
    const std::string hint = garage.engine.findByPath("Canvas/Hint")->getComponent<Text>()->text();
    EXPECT_NE(hint.find(std::to_string(rewards::WinBonus) + " points"), std::string::npos) << hint;
    EXPECT_NE(hint.find("10 points"), std::string::npos) << hint;

    for (const auto& [k, level] : {std::pair{0, "01"}, std::pair{3, "31"}, std::pair{7, "71"}}) {
        CarSellection::colorPoint = k;
        InProcessGame loading(LAPLINE_CONTENT_DIR, reg);
        if (!start(loading, 4, "")) return;
        run(loading.engine, 0.1f);
        const GameObject* label = loading.engine.findByName("Level");
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getComponent<Text>()->text(), level) << "selection " << k;
    }
}

// Every text on screen: what it says and whether it shows.
std::vector<std::string> screenTexts(Engine& e) {
    std::vector<std::string> out;
    e.forEach<Text>([&](Text& t) {
        const bool on = t.enabled && t.gameObject().activeInHierarchy();
        out.push_back(t.gameObject().name + (on ? " shows \"" : " hidden \"") + t.text() + "\"");
    });
    return out;
}

// Beside the buy button, for as long as it is up, a steady line says what a
// purchase needs. A press the balance cannot pay for (200 is not enough) does
// nothing at all, on screen or in the store; 201 buys and leaves 1.
TEST_F(FrontControls, TheGarageSaysWhatBuyingNeedsAndARefusedBuyChangesNothing) {
    for (const auto& [balance, buys] : {std::pair{200, false}, std::pair{201, true}}) {
        SCOPED_TRACE("balance " + std::to_string(balance));
        InProcessGame garage(LAPLINE_CONTENT_DIR, reg);
        garage.engine.store().setInt("PointCount", balance);
        if (!start(garage, 1, "0.5 press NextButton\n1.5 press BuyButton\n")) return;
        Engine& e = garage.engine;
        run(e, 1.2f);
        ASSERT_EQ(CarSellection::colorPoint, 1);
        ASSERT_TRUE(shown(e, "BuyButton"));
        const GameObject* needs = e.findByName("BuyNeeds");
        ASSERT_TRUE(needs && needs->activeInHierarchy()) << "the line is there before any press";
        EXPECT_EQ(needs->getComponent<Text>()->text(), "NEEDS MORE THAN 200 POINTS");
        const std::vector<std::string> before = screenTexts(e);
        run(e, 1.0f);
        EXPECT_EQ(e.store().getInt("Fill1"), buys ? 1 : 0);
        EXPECT_EQ(e.store().getInt("PointCount"), buys ? 1 : 200);
        if (buys) {
            EXPECT_FALSE(shown(e, "BuyNeeds")) << "it goes with the buy button";
        } else {
            EXPECT_EQ(screenTexts(e), before) << "a refused press showed something";
        }
    }
}

// TAP TO PLAY takes Return, Space and a gamepad's A as well as a tap.
TEST_F(FrontControls, ReturnSpaceAndThePadsAPressTapToPlay) {
    for (const char* key : {"Return", "Space", "PadA"}) {
        SCOPED_TRACE(key);
        InProcessGame title(LAPLINE_CONTENT_DIR, reg);
        if (!start(title, 0, std::string("0.5 key ") + key + "\n")) return;
        run(title.engine, 0.4f);
        EXPECT_TRUE(shown(title.engine, "TapPlay"));
        run(title.engine, 0.2f);
        EXPECT_FALSE(shown(title.engine, "TapPlay"));
        EXPECT_TRUE(shown(title.engine, "GarageButton")) << "the title's menu is there to use";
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
