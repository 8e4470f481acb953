// Pause and resume: frozen game time, the pause panel, the race camera
// coming back through the one-second camera sequences, and Escape (a phone's
// back button) doing what the two buttons do.
#include "menus/PauseMenuScript.h"
#include "platform/core/Engine.h"

#include <gtest/gtest.h>

#include <cmath>

namespace lap {
namespace {

constexpr float kDt = 1.0f / 60;

// A race scene with the two cameras and the pause panel, one engine per case.
struct PauseRig {
    PauseRig() {
        // Authored the wrong way round, so that the start step shows.
        panel = e.createObject("PausePanel");
        cam1 = e.createObject("cam1");
        cam1->setActive(false);
        cam2 = e.createObject("cam2");
        pause = e.createObject("pause")->addComponent<PauseMenuScript>();
        pause->pausePanel = panel;
        pause->cam1 = cam1;
        pause->cam2 = cam2;
    }
    void run(float seconds, float dt = kDt) {
        for (int n = static_cast<int>(std::lround(seconds / dt)); n > 0; --n) e.frame(dt);
    }
    bool onRaceCamera() const { return cam1->activeSelf() && !cam2->activeSelf(); }
    bool onPauseCamera() const { return !cam1->activeSelf() && cam2->activeSelf(); }

    Engine e;
    GameObject *panel = nullptr, *cam1 = nullptr, *cam2 = nullptr;
    PauseMenuScript* pause = nullptr;
};

class PauseTest : public ::testing::Test, protected PauseRig {};

TEST_F(PauseTest, TheSceneStartsPlayingOnTheRaceCameraWithThePanelHidden) {
    e.frame(kDt);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_TRUE(onRaceCamera());
    EXPECT_EQ(e.timeScale(), 1.0f);
}

TEST_F(PauseTest, PausingFreezesGameTimeShowsThePanelAndHoldsThePauseCamera) {
    run(3);
    pause->PauseOn();
    e.frame(kDt);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(e.timeScale(), 0.0f);
    // In the press frame a camera sequence started a second earlier still
    // finishes after the per-frame step; from the first frozen frame on, none can.
    const double frozenAt = e.gameTime();
    for (int i = 0; i < 600; ++i) {
        e.frame(kDt);
        ASSERT_TRUE(onPauseCamera()) << "frozen frame " << i;
    }
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(e.gameTime(), frozenAt);
}

TEST(Pause, AfterALongPauseTheRaceCameraComesBackWithinTheFirstFrames) {
    struct Case {
        float playedBefore;  // seconds of game time before the pause
        float cameraBackBy;  // at the latest, game time after the resume
    };
    // Played a second or more: sequences from before the pause are due at once.
    // Played less: the first one is due a second after the first playing frame.
    const Case cases[] = {{5.0f, 2 * kDt}, {1.5f, 2 * kDt}, {0.5f, 0.5f + kDt}};
    for (const Case& c : cases) {
        PauseRig r;
        r.run(c.playedBefore);
        r.pause->PauseOn();
        r.run(1.0f);
        r.run(300.0f, 10.0f);  // a long pause, in big real-time frames
        ASSERT_TRUE(r.onPauseCamera());
        r.pause->Resume();
        r.e.frame(kDt);
        EXPECT_FALSE(r.panel->activeSelf()) << c.playedBefore;
        EXPECT_EQ(r.e.timeScale(), 1.0f);
        const double resumedAt = r.e.gameTime();
        while (!r.onRaceCamera() && r.e.gameTime() < resumedAt + 3) r.e.frame(kDt);
        EXPECT_TRUE(r.onRaceCamera()) << c.playedBefore;
        EXPECT_LE(r.e.gameTime() - resumedAt, c.cameraBackBy + 1e-4) << c.playedBefore;
        if (c.playedBefore < 1) {
            EXPECT_GE(r.e.gameTime() - resumedAt, c.cameraBackBy - 2 * kDt - 1e-4) << "not before its wait is over";
        }
    }
}

// Puts Escape down in the input step of one frame, as the window would.
struct EscapeFeed : EngineSystem {
    bool down = false;
    void input(Engine& e) override {
        e.input().setKey(Key::Escape, down);
        down = false;
    }
};

TEST(Pause, EscapePausesAndInPauseResumes) {
    PauseRig r;
    EscapeFeed keys;
    r.e.addSystem(&keys);
    r.run(2);
    keys.down = true;
    r.e.frame(kDt);
    EXPECT_EQ(r.e.timeScale(), 0);
    EXPECT_TRUE(r.panel->activeSelf());
    r.run(1);
    EXPECT_EQ(r.e.timeScale(), 0) << "held in pause until the next press";
    keys.down = true;
    r.e.frame(kDt);
    EXPECT_EQ(r.e.timeScale(), 1);
    EXPECT_FALSE(r.panel->activeSelf());
    r.e.removeSystem(&keys);
}

TEST(Pause, PauseAndResumeWithinOneFrameIntervalTheLastPressDecides) {
    struct Case {
        bool startPaused;
        bool pauseFirst;  // pause then resume, or resume then pause
        bool paused;      // what the next frame applies
    };
    const Case cases[] = {{false, true, false}, {false, false, true}, {true, true, false}, {true, false, true}};
    for (const Case& c : cases) {
        PauseRig r;
        r.run(2);
        if (c.startPaused) {
            r.pause->PauseOn();
            r.run(0.5f);
        }
        if (c.pauseFirst) {
            r.pause->PauseOn();
            r.pause->Resume();
        } else {
            r.pause->Resume();
            r.pause->PauseOn();
        }
        // Two frames: in the first, camera sequences due from before may still finish.
        r.e.frame(kDt);
        r.e.frame(kDt);
        EXPECT_EQ(r.e.timeScale(), c.paused ? 0.0f : 1.0f) << c.startPaused << c.pauseFirst;
        EXPECT_EQ(r.panel->activeSelf(), c.paused);
        EXPECT_EQ(r.onPauseCamera(), c.paused);
    }
}

}  // namespace
}  // namespace lap
