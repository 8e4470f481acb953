// The quit panel: Escape went-down edges, the quit button and the time scale.
#include "menus/EndPanel.h"
#include "platform/core/Engine.h"

#include <gtest/gtest.h>

namespace lap {
namespace {

// Puts keys down in the input step, as the window or a script would.
struct KeyFeed : EngineSystem {
    bool escapeHeld = false;
    void input(Engine& e) override { e.input().setKey(Key::Escape, escapeHeld); }
};

class EndPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        e.addSystem(&keys);
        panel = e.createObject("QuitPanel");
        end = e.createObject("menu")->addComponent<EndPanel>();
        end->endPanel = panel;
        e.frame(0.1f);
    }
    void frameWithEscape(bool held) {
        keys.escapeHeld = held;
        e.frame(0.1f);
    }
    KeyFeed keys;
    Engine e;
    GameObject* panel = nullptr;
    EndPanel* end = nullptr;
};

TEST_F(EndPanelTest, EscapeOpensThePanelOnlyOnTheFrameItGoesDown) {
    EXPECT_FALSE(panel->activeSelf()) << "hidden when the scene starts";
    frameWithEscape(true);
    EXPECT_TRUE(panel->activeSelf());

    // Held down while the panel is closed: no new press, so it stays closed.
    end->EndOff();
    frameWithEscape(true);
    frameWithEscape(true);
    EXPECT_FALSE(panel->activeSelf());

    frameWithEscape(false);
    frameWithEscape(true);
    EXPECT_TRUE(panel->activeSelf()) << "a fresh press opens it again";
}

TEST_F(EndPanelTest, EscapeWhileThePanelIsOpenLeavesItOpenAndTheQuitButtonQuitsAtOnce) {
    end->EndScreenOn();
    e.frame(0.1f);
    EXPECT_TRUE(panel->activeSelf());
    frameWithEscape(true);
    frameWithEscape(false);
    frameWithEscape(true);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_FALSE(e.quitRequested());
    end->EndOn();
    EXPECT_TRUE(e.quitRequested()) << "no confirmation, no waiting for a frame";
}

TEST_F(EndPanelTest, TheTimeScaleIsForcedToOneEveryFrame) {
    for (float scale : {0.0f, 0.25f, 3.0f}) {
        e.setTimeScale(scale);
        e.frame(0.1f);
        EXPECT_EQ(e.timeScale(), 1.0f) << scale;
    }
    end->enabled = false;  // a disabled behaviour does no per-frame work
    e.setTimeScale(0);
    e.frame(0.1f);
    EXPECT_EQ(e.timeScale(), 0.0f);
}

TEST(EndPanel, WithoutAPanelEscapeAndTheButtonsDoNotCrash) {
    KeyFeed keys;
    Engine e;
    e.addSystem(&keys);
    auto* end = e.createObject("menu")->addComponent<EndPanel>();
    keys.escapeHeld = true;
    e.frame(0.1f);
    end->EndScreenOn();
    end->EndOff();
    e.frame(0.1f);
}

}  // namespace
}  // namespace lap
