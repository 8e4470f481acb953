// Whole scripted runs of the menu scenes through the real scene loader: scene
// changes by button, the quit panel, the sound switch across scenes, pause by
// its buttons and the ad buttons against the house service; then the built
// game itself, for quitting and the --ads flag.
#include "app/App.h"
#include "app/ScriptPlayer.h"
#include "menus/VolumeScripts.h"
#include "platform/ads/HouseAdService.h"
#include "platform/audio/AudioSource.h"
#include "platform/scene/ContentLibrary.h"
#include "platform/ui/Text.h"
#include "race/LapManagerScript.h"

#include <gtest/gtest.h>
#include "support/GameRun.h"

#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>
#include <unistd.h>

namespace lap {
namespace {

namespace fs = std::filesystem;
// The in-process tests build a Game, step its engine to chosen moments and compare live objects,
// static counters and the collected trace with what the script should have caused by then. The
// tests at the end start the built binary instead, so they judge it by its exit code, its output
// and the files it leaves in a data folder. Both kinds load the same fixture content. Within a
// Game the order is fixed: construct it, check ok(), then call runTo with rising times and look at
// the state between calls.
const std::string kContent = std::string(LAPLINE_TEST_DATA) + "/content";
constexpr float kDt = 1.0f / 60;

// The game in-process: the fixture's scenes, a script and the trace.
class Game {
public:
    Game(const std::string& script, int scene) : lib_(kContent, reg_), scenes_(lib_), player_(parse(script)) {
        // These counters are static and keep their values from one test to the next in the same
        // process. The ad test expects exactly 50 and then 100, so each Game has to start from
        // zero.
        VolumeScripts::volumePoint = 0;
        LapManagerScript::lapPoint = 0;
        std::vector<ContentError> errs;
        ok_ = lib_.loadIndex(errs);
        engine.setSceneSource(&scenes_);
        engine.addSystem(&player_);
        // The sink is set before the scene loads, so events traced by the load itself are kept
        // too. It captures `this`, so a Game must stay where it was built.
        engine.setTraceSink([this](std::string_view l) { trace.emplace_back(l); });
        std::string error;
        // A failed index skips the scene load, and ok() then reports false for either failure.
        ok_ = ok_ && engine.loadSceneNow(scene, error);
    }
    bool ok() const { return ok_; }
    // Frames of 1/60 s until `seconds` of run time have passed since the start.
    void runTo(double seconds) {
        // `seconds` counts from the start of the run, not from the last call: runTo(0.5) makes 30
        // frames and a following runTo(0.5 + 2 * kDt) makes two more. A time already reached does
        // nothing, and a quit request ends the loop early. The small tolerance absorbs rounding in
        // the summed steps.
        while (runTime_ + 1e-9 < seconds && !engine.quitRequested()) {
            engine.frame(kDt);
            // Added for each frame whatever the engine's own clock does, so run time goes on
            // through a pause while gameTime() stands still.
            runTime_ += kDt;
        }
    }
    GameObject* obj(const char* name) const { return engine.findByName(name); }
    float musicVolume() const {
        GameObject* m = engine.findWithTag("AudioManager");
        // -1 stands for a scene without the tagged object and matches no volume the tests expect.
        // A tagged object must carry an AudioSource.
        return m ? m->getComponent<AudioSource>()->volume : -1;
    }
    // Trace lines have other fields in front of the event, so the match is on the end of the line,
    // and `event` must run to that end. It tells only that the event happened at some point since
    // the trace was last cleared.
    bool traced(const std::string& event) const {
        return std::any_of(trace.begin(), trace.end(),
                           [&](const std::string& l) { return l.size() >= event.size() && l.ends_with(event); });
    }

    std::vector<std::string> trace;

private:
    static std::vector<ScriptCommand> parse(const std::string& text) {
        ScriptParse p = parseScript(text);
        // The expectation is not fatal: a script with an error marks the test failed, but the
        // commands that were parsed are still played.
        EXPECT_EQ(p.error, "");
        return p.commands;
    }
    // Filled by its own initialiser and declared ahead of lib_, because members are built in
    // declaration order and the library must receive a complete registry.
    TypeRegistry reg_ = [] {
        TypeRegistry r;
        registerAllTypes(r);
        return r;
    }();
    ContentLibrary lib_;
    ContentScenes scenes_;
    ScriptPlayer player_;
    bool ok_ = false;
    double runTime_ = 0;

public:
    Engine engine;  // last, so that it goes before the scene list and library it uses
};

TEST(MenuFlow, TheFixtureScenesLoadWithEveryFieldAndHandlerRegisteredAndNothingNeededLeftEmpty) {
    TypeRegistry reg;
    registerAllTypes(reg);
    ContentLibrary lib(kContent, reg);
    std::vector<ContentError> errors = lib.checkAll();
    // The message is evaluated only when the expectation fails, so front() is not reached on an
    // empty list.
    EXPECT_TRUE(errors.empty()) << errors.front().text();
}

TEST(MenuFlow, AMenuButtonPassingFourLoadsSceneFour) {
    Game g("0.5 press PlayButton\n", 0);
    ASSERT_TRUE(g.ok());
    g.runTo(0.5);
    EXPECT_EQ(g.engine.sceneIndex(), 0);
    g.runTo(0.5 + 2 * kDt);
    EXPECT_EQ(g.engine.sceneIndex(), 4);
    EXPECT_TRUE(g.traced("scene 4 loading"));
}

TEST(MenuFlow, TheQuitPanelOpensWithEscapeStaysOpenOnASecondEscapeAndItsYesButtonQuits) {
    Game g("0.2 press TapToPlay\n0.5 key Escape\n1.0 key Escape\n1.5 press QuitYes\n", 0);
    ASSERT_TRUE(g.ok());
    g.runTo(0.1);
    EXPECT_TRUE(g.obj("TapPlay")->activeSelf()) << "the tap-to-play overlay shows at the start";
    EXPECT_FALSE(g.obj("QuitPanel")->activeSelf());
    EXPECT_FALSE(g.obj("Settings")->activeSelf());
    g.runTo(0.6);
    EXPECT_FALSE(g.obj("TapPlay")->activeSelf());
    EXPECT_TRUE(g.obj("QuitPanel")->activeSelf());
    g.runTo(1.2);
    EXPECT_TRUE(g.obj("QuitPanel")->activeSelf());
    EXPECT_FALSE(g.engine.quitRequested());
    // Ten seconds is only an upper limit, since runTo returns once quit is requested. The game
    // time checked below shows when that was.
    g.runTo(10);
    EXPECT_TRUE(g.engine.quitRequested());
    EXPECT_NEAR(g.engine.gameTime(), 1.5, 2 * kDt) << "at once, no confirmation";
}

TEST(MenuFlow, SilenceCarriesIntoASceneWithoutTheSwitchAndASceneWithItTurnsSoundBackOn) {
    Game g(
        "0.2 press SettingsButton\n0.4 press SoundButton\n0.45 press SoundButton\n"
        "1.0 press QuietButton\n2.0 press BackButton\n",
        0);
    ASSERT_TRUE(g.ok());
    g.runTo(0.3);
    EXPECT_EQ(g.musicVolume(), 1.0f);
    EXPECT_EQ(g.obj("SoundLabel")->getComponent<Text>()->text(), " O N");
    g.runTo(0.9);
    EXPECT_EQ(g.obj("SoundLabel")->getComponent<Text>()->text(), " O F F") << "the press at 0.45 s is locked out";
    EXPECT_EQ(g.musicVolume(), 0.0f);
    g.runTo(1.5);
    // Fatal, because the volume check that follows means nothing if the music belongs to another
    // scene.
    ASSERT_EQ(g.engine.sceneIndex(), 1);
    EXPECT_EQ(g.musicVolume(), 0.0f) << "the quiet scene's music was authored at full volume";
    g.runTo(2.5);
    ASSERT_EQ(g.engine.sceneIndex(), 0);
    EXPECT_EQ(VolumeScripts::volumePoint, 0);
    EXPECT_EQ(g.musicVolume(), 1.0f);
    EXPECT_TRUE(g.traced("label SoundLabel \" O N\""));
}

TEST(MenuFlow, ThePauseButtonsFreezeTheRaceAndTheRaceCameraComesBack) {
    // Script times follow run time, not game time: the resume at 20 s arrives although the game
    // clock is stuck near 3 s.
    Game g("3 press PauseButton\n20 press ResumeButton\n", 3);
    ASSERT_TRUE(g.ok());
    g.runTo(2);
    EXPECT_TRUE(g.obj("RaceCamera")->activeSelf());
    EXPECT_FALSE(g.obj("PauseCamera")->activeSelf());
    EXPECT_FALSE(g.obj("PausePanel")->activeSelf());
    g.runTo(19);
    EXPECT_NEAR(g.engine.gameTime(), 3, 2 * kDt) << "sixteen seconds of pause, no game time";
    EXPECT_TRUE(g.obj("PauseCamera")->activeSelf());
    EXPECT_FALSE(g.obj("RaceCamera")->activeSelf());
    EXPECT_TRUE(g.obj("PausePanel")->activeSelf());
    g.runTo(20 + 3 * kDt);
    EXPECT_FALSE(g.obj("PausePanel")->activeSelf());
    EXPECT_TRUE(g.obj("RaceCamera")->activeSelf());
    EXPECT_FALSE(g.obj("PauseCamera")->activeSelf());
}

TEST(MenuFlow, TheAdButtonsAgainstTheHouseServiceReportReadinessAndGrantTheReward) {
    Game g(
        "0.5 press InterstitialButton\n1.5 press InterstitialButton\n1.6 press InterstitialButton\n"
        "1.7 press VideoButton\n2.8 press VideoButton\n",
        2);
    ASSERT_TRUE(g.ok());
    // The first press comes before an ad is ready, the one at 1.5 s shows it, and the one at 1.6 s
    // finds it gone.
    HouseAdService house(g.engine, false);  // joins before the first frame, when AdCall starts
    g.engine.addSystem(&house);
    g.runTo(0.6);
    EXPECT_EQ(g.obj("Message")->getComponent<Text>()->text(), "False- Interestial");
    EXPECT_TRUE(g.traced("ad not ready interstitial Default"));
    g.runTo(2);
    EXPECT_TRUE(g.traced("label Message \"True- Interestial\""));
    EXPECT_TRUE(g.traced("ad show interstitial Default"));
    EXPECT_TRUE(g.traced("label Message \"False- Interestial\"")) << "a shown ad is used up";
    EXPECT_TRUE(g.traced("label Message \"True-VideoAd\""));
    EXPECT_TRUE(g.traced("ad show rewarded Default"));
    EXPECT_EQ(LapManagerScript::lapPoint, 50);
    // Without this, the rewarded ad shown at 1.7 s would satisfy the next check, which is meant
    // for the press at 2.8 s.
    g.trace.clear();
    g.runTo(3);
    EXPECT_TRUE(g.traced("ad show rewarded Default")) << "the button's own pre-load brought the next video";
    EXPECT_EQ(LapManagerScript::lapPoint, 100);
}

// --- the built game --------------------------------------------------------

using lap::testing::GameRun;
GameRun runGame(const std::string& args) {
    return lap::testing::runProgram(LAPLINE_BINARY,
                                    std::string("--headless --trace --content ") + kContent + " " + args);
}

class MenuApp : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name together keep tests that run at the same time out of each
        // other's folders.
        dir =
            fs::temp_directory_path() / ("lapline-menus-" + std::to_string(::getpid()) + "-" +
                                         std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string script(const std::string& text) {
        // The temporary stream closes at the end of this statement, so the script is fully written
        // before the game opens it. A second call in the same test overwrites it.
        std::ofstream(dir / "s.txt") << text;
        return "--script " + (dir / "s.txt").string() + " --data-dir " + (dir / "data").string();
    }
    fs::path dir;
};

TEST_F(MenuApp, TheQuitButtonEndsTheRunAfterItsFrameWithExitCodeZero) {
    GameRun r = runGame("--frames 1000 " + script("0.5 press QuitButton\n1 press QuitYes\n"));
    EXPECT_EQ(r.code, 0) << r.out;
    ASSERT_FALSE(r.out.empty());
    // The search starts just before the final newline and so finds the one ahead of the last line:
    // for "1 a\n2 b\n" it starts at index 6, finds index 3 and yields "2 b\n". With a single line,
    // npos + 1 wraps to 0 and the whole output is taken.
    std::string last = r.out.substr(r.out.rfind('\n', r.out.size() - 2) + 1);
    EXPECT_TRUE(last.ends_with(" quit\n")) << "nothing after the quit frame: " << last;
    // stoi reads the leading frame number and stops at the space. The press at 1 s falls near
    // frame 60, well short of 1000.
    EXPECT_LT(std::stoi(last), 100) << "the loop stopped long before --frames";
    EXPECT_TRUE(fs::exists(dir / "data" / "progress.db"));
}

TEST_F(MenuApp, TheAdsFlagPicksTheHouseServiceByDefaultOrNone) {
    // Both runs share this script and data folder, so they differ only in the --ads flag.
    const std::string s = script("1.5 press InterstitialButton\n1.6 press VideoButton\n");
    GameRun house = runGame("--scene 2 --frames 120 " + s);
    EXPECT_EQ(house.code, 0) << house.out;
    for (const char* line : {"label Message \"True- Interestial\"", "ad show interstitial Default",
                             "label Message \"True-VideoAd\"", "ad show rewarded Default"})
        EXPECT_NE(house.out.find(line), std::string::npos) << line << "\n" << house.out;

    GameRun none = runGame("--scene 2 --frames 120 --ads none " + s);
    EXPECT_EQ(none.code, 0) << none.out;
    EXPECT_NE(none.out.find("label Message \"False- Interestial\""), std::string::npos) << none.out;
    EXPECT_NE(none.out.find("label Message \"False-VideoAd\""), std::string::npos) << none.out;
    EXPECT_EQ(none.out.find("ad show"), std::string::npos) << none.out;
}

}  // namespace
}  // namespace lap
