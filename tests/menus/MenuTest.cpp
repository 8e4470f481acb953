// Menu scene changes, the settings panel and the tap-to-play overlay.
#include "menus/MainPanel.h"
#include "menus/Menu.h"
#include "menus/TapPlayScript.h"
#include "platform/core/Engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lap {
namespace {

// Eight empty scenes, each holding one object named after its index.
struct NumberedScenes : SceneSource {
    // Valid indices are 0 to 7, which makes the 99 used below a scene that does not exist.
    int sceneCount() const override { return 8; }
    std::string sceneName(int index) const override { return "s" + std::to_string(index); }
    bool build(int index, Engine& engine, std::string&) override {
        // The object's name is the proof of which scene was really built, independent of the index
        // the engine reports.
        engine.createObject(sceneName(index));
        return true;
    }
};

TEST(Menu, AButtonLoadsTheSceneItPassesInTheNextFrameAndTheLastPressOfAFrameWins) {
    struct Case {
        std::vector<int> presses;
        int expected;
    };
    // In the row {6, 4} both presses fall between the same two frames, so only scene 4 may be
    // loaded.
    const Case cases[] = {{{4}, 4}, {{0}, 0}, {{6, 4}, 4}, {{99}, 2}};  // 99: no such scene, stay
    for (const Case& c : cases) {
        // Declared before the engine, which keeps a pointer to it, so that the source outlives its
        // user.
        NumberedScenes scenes;
        Engine e;
        e.setSceneSource(&scenes);
        std::string err;
        // Scene 2 is loaded at once as the starting point. No row asks for 2, so ending there can
        // only mean that the request was refused.
        ASSERT_TRUE(e.loadSceneNow(2, err));
        Menu* menu = e.createObject("menu")->addComponent<Menu>();
        e.frame(0.1f);
        for (int p : c.presses) menu->SceneChanger(p);
        EXPECT_EQ(e.sceneIndex(), 2) << "a load waits for the next frame";
        e.frame(0.1f);
        // Index and content are checked separately: the engine must report the expected scene, and
        // the object that its build creates must exist.
        EXPECT_EQ(e.sceneIndex(), c.expected) << c.presses.back();
        EXPECT_NE(e.findByName("s" + std::to_string(c.expected)), nullptr);
    }
}

TEST(MainPanel, TheSettingsPanelStartsHiddenAndTheButtonsWorkInAnyOrder) {
    enum Press { On, Off };
    struct Case {
        std::vector<Press> presses;
        bool shown;
    };
    // The rows cover no press, repeated presses and both orders. In each the last press decides,
    // and with no press the panel stays hidden as the start left it.
    const Case cases[] = {{{}, false},        {{On}, true},      {{On, On}, true},     {{Off}, false},
                          {{On, Off}, false}, {{Off, On}, true}, {{On, Off, On}, true}};
    for (const Case& c : cases) {
        Engine e;
        GameObject* panel = e.createObject("Settings");  // authored visible
        auto* mp = e.createObject("menu")->addComponent<MainPanel>();
        mp->settingPanel = panel;
        // This frame runs the start step, which hides the panel. The presses come after it, so
        // hiding at the start and the buttons are checked apart.
        e.frame(0.1f);
        EXPECT_FALSE(panel->activeSelf());
        for (Press p : c.presses) p == On ? mp->SettingPanelOn() : mp->SettingPanelOff();
        e.frame(0.1f);
        EXPECT_EQ(panel->activeSelf(), c.shown) << c.presses.size();
    }
}

TEST(TapPlayScript, TheOverlayShowsWhenTheSceneStartsAndItsButtonHidesIt) {
    Engine e;
    GameObject* overlay = e.createObject("TapPlay");
    overlay->setActive(false);  // authored hidden: the start step still shows it
    auto* tap = e.createObject("menu")->addComponent<TapPlayScript>();
    tap->tapPlayMenu = overlay;
    // The first frame turns the overlay on although it was authored hidden, so the later check for
    // hidden can only pass through the button.
    e.frame(0.1f);
    EXPECT_TRUE(overlay->activeSelf());
    tap->TapButton();
    e.frame(0.1f);
    EXPECT_FALSE(overlay->activeSelf());
}

// The panel and overlay references are left unset. There is nothing to compare: the test passes if
// the start step, each button and a further frame run to the end.
TEST(MenuPanels, EmptyReferencesAreSkippedWithoutACrash) {
    Engine e;
    GameObject* o = e.createObject("menu");
    auto* mp = o->addComponent<MainPanel>();
    auto* tap = o->addComponent<TapPlayScript>();
    e.frame(0.1f);
    mp->SettingPanelOn();
    mp->SettingPanelOff();
    tap->TapButton();
    e.frame(0.1f);
}

}  // namespace
}  // namespace lap
