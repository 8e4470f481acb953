// The sound switch: label, swatch and class-wide value, and the lockout of
// more than one second of game time after an accepted press.
#include "menus/VolumeScripts.h"
#include "platform/core/Engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lap {
namespace {

const Color kRed{1, 0, 0, 1};
const Color kGreen{0, 1, 0, 1};

struct SoundRig {
    SoundRig() {
        GameObject* o = e.createObject("Sound");
        label = e.createObject("SoundLabel")->addComponent<Text>();
        swatch = e.createObject("Swatch")->addComponent<Image>();
        sw = o->addComponent<VolumeScripts>();
        sw->volText = label;
        sw->clrfill = swatch;
    }
    bool showsOff() const { return label->text() == " O F F" && swatch->color == kRed; }
    bool showsOn() const { return label->text() == " O N" && swatch->color == kGreen; }
    Engine e;
    Text* label = nullptr;
    Image* swatch = nullptr;
    VolumeScripts* sw = nullptr;
};

class VolumeScriptsTest : public ::testing::Test, protected SoundRig {
protected:
    void SetUp() override { VolumeScripts::volumePoint = 0; }
};

TEST_F(VolumeScriptsTest, TheFirstFrameShowsSoundOnEvenAfterSilenceInAnEarlierScene) {
    VolumeScripts::volumePoint = 1;
    e.frame(1.0f / 60);
    EXPECT_TRUE(showsOn()) << label->text();
    EXPECT_EQ(VolumeScripts::volumePoint, 0);
}

TEST_F(VolumeScriptsTest, APressTurnsTheSoundOffInTheNextFrame) {
    e.frame(1.0f / 60);
    sw->VolumeChange();
    e.frame(1.0f / 60);
    EXPECT_TRUE(showsOff()) << label->text();
    EXPECT_EQ(VolumeScripts::volumePoint, 1);
}

TEST(VolumeScriptsLockout, ASecondPressCountsOnlyOnceMoreThanOneSecondOfGameTimeHasPassed) {
    // Frames of game time between the first press and the second.
    struct Case {
        const char* what;
        std::vector<float> frames;
        bool secondPressTakes;
    };
    const Case cases[] = {
        {"0.5 s later", {0.5f}, false},
        {"exactly 1 s later: not more than 1 s", {0.5f, 0.5f}, false},
        {"1.5 s later", {0.5f, 0.5f, 0.5f}, true},
        {"1.2 s in small frames", std::vector<float>(12, 0.1f), true},
        {"one long frame of 1.01 s, then the next frame", {1.01f, 1.0f / 60}, true},
    };
    for (const Case& c : cases) {
        VolumeScripts::volumePoint = 0;
        SoundRig r;
        r.e.frame(1.0f / 60);
        r.sw->VolumeChange();
        for (float dt : c.frames) r.e.frame(dt);
        r.sw->VolumeChange();
        r.e.frame(1.0f / 60);
        EXPECT_EQ(VolumeScripts::volumePoint, c.secondPressTakes ? 0 : 1) << c.what;
        EXPECT_EQ(c.secondPressTakes ? r.showsOn() : r.showsOff(), true) << c.what << ": " << r.label->text();
    }
}

// Every lockout counts from 0: after the first one ran out, a second accepted
// press locks the switch for a full second again, so a third press 0.5 s
// later is ignored. A timer left running after the first lockout fails here.
TEST_F(VolumeScriptsTest, EachLockoutCountsAFreshSecond) {
    e.frame(1.0f / 60);
    sw->VolumeChange();                         // off
    for (int i = 0; i < 5; ++i) e.frame(0.3f);  // 1.5 s: the first lockout is over
    sw->VolumeChange();                         // on again
    e.frame(1.0f / 60);
    EXPECT_EQ(VolumeScripts::volumePoint, 0);
    e.frame(0.5f);
    sw->VolumeChange();  // 0.5 s after the second press
    e.frame(1.0f / 60);
    EXPECT_EQ(VolumeScripts::volumePoint, 0) << "the third press came inside the second lockout";
    EXPECT_TRUE(showsOn()) << label->text();
    for (int i = 0; i < 3; ++i) e.frame(0.3f);
    sw->VolumeChange();  // 1.4 s after the second press
    e.frame(1.0f / 60);
    EXPECT_EQ(VolumeScripts::volumePoint, 1);
}

TEST_F(VolumeScriptsTest, TheLockoutDoesNotRunOutWhileTheGameIsPaused) {
    e.frame(1.0f / 60);
    sw->VolumeChange();
    e.setTimeScale(0);
    for (int i = 0; i < 10; ++i) e.frame(1.0f);
    sw->VolumeChange();
    e.frame(1.0f);
    EXPECT_EQ(VolumeScripts::volumePoint, 1) << "ten real seconds, no game time: still locked";
    e.setTimeScale(1);
    for (int i = 0; i < 3; ++i) e.frame(0.5f);
    sw->VolumeChange();
    e.frame(0.5f);
    EXPECT_EQ(VolumeScripts::volumePoint, 0);
}

TEST_F(VolumeScriptsTest, WithoutLabelOrSwatchTheValueIsStillWritten) {
    sw->volText = Ref<Text>();
    sw->clrfill = Ref<Image>();
    e.frame(0.1f);
    sw->VolumeChange();
    e.frame(0.1f);
    EXPECT_EQ(VolumeScripts::volumePoint, 1);
}

}  // namespace
}  // namespace lap
