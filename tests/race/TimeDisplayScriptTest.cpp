// A chase countdown: its hours:minutes:seconds label, the distance label, and
// running out (scene 5).
#include "platform/core/Engine.h"
#include "race/TimeDisplayScript.h"

#include <gtest/gtest.h>

namespace lap {
namespace {

// Builds the smallest scene the countdown needs: a checkpoint holding the script, two labels wired
// to it, and a car tagged as the player. Each test makes its own, steps the engine frame by frame,
// then reads the timer, the labels and the pending scene.
struct Countdown {
    Engine e;
    TimeDisplayScript* clock = nullptr;
    GameObject* player = nullptr;
    explicit Countdown(float timer, float playerMetres = 10) {
        GameObject* cp = e.createObject("Checkpoint");
        // The car gets the same x and y, so playerMetres along z is the whole distance between
        // them.
        cp->transform().setPosition({5, 0, 0});
        clock = cp->addComponent<TimeDisplayScript>();
        clock->timer = timer;
        clock->countDownText = e.createObject("CountDown")->addComponent<Text>();
        clock->displayDisText = e.createObject("Distance")->addComponent<Text>();
        player = e.createObject("PlayerCar");
        player->tag = "Player";
        player->transform().setPosition({5, 0, playerMetres});
    }
};

TEST(TimeDisplayScriptTest, LabelsTakeWholePartsBeforeFormatting) {
    struct Case {
        float timer;
        float metres;
        const char* countdown;
        const char* distance;
    };
    // Seconds are cut (59.99 gives 59) while metres round with halves going up (12.5 gives 13),
    // and a distance that rounds to 0 leaves the number blank. Hours wrap at 60: 219661 s is
    // 61:01:01 and shows as 01:01:01.
    const Case cases[] = {
        {65.5f, 12.4f, "00:01:05", "12 mtr"},    {90, 0.3f, "00:01:30", " mtr"},
        {59.99f, 0.5f, "00:00:59", "1 mtr"},     {0.5f, 12.5f, "00:00:00", "13 mtr"},
        {3725, 1234.4f, "01:02:05", "1234 mtr"}, {219600 + 61, 0, "01:01:01", " mtr"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.timer);
        Countdown d(c.timer, c.metres);
        d.e.frame(0.0f);  // no time passes: the labels show the start value
        EXPECT_EQ(d.clock->countDownText->text(), c.countdown);
        EXPECT_EQ(d.clock->displayDisText->text(), c.distance);
    }
}

TEST(TimeDisplayScriptTest, FallsTenTimesAsFastAsGameTimeAndLosesAtZero) {
    Countdown d(100);
    // Each 0.5 s frame takes off 5, so 19 frames leave 100 - 95 = 5 and the twentieth reaches
    // zero.
    for (int f = 1; f <= 19; ++f) {
        d.e.frame(0.5f);
        ASSERT_EQ(d.e.pendingScene(), -1) << "frame " << f;
    }
    EXPECT_FLOAT_EQ(d.clock->timer, 5.0f);
    EXPECT_EQ(d.clock->countDownText->text(), "00:00:05");
    d.e.frame(0.5f);
    EXPECT_EQ(d.e.pendingScene(), 5);
    EXPECT_EQ(d.clock->timer, 0.0f);
    EXPECT_EQ(d.clock->countDownText->text(), "00:00:05") << "the frame that runs out writes no label";
}

TEST(TimeDisplayScriptTest, ADisabledCountdownKeepsItsValue) {
    Countdown d(100);
    d.e.frame(0.5f);
    d.clock->enabled = false;
    // Left enabled, these ten frames would bring 95 down to 45.
    for (int f = 0; f < 10; ++f) d.e.frame(0.5f);
    EXPECT_FLOAT_EQ(d.clock->timer, 95.0f);
}

TEST(TimeDisplayScriptTest, WithoutAPlayerOnlyTheCountdownIsWritten) {
    Countdown d(90);
    // The car stays in the scene; losing its tag is enough for the script not to find it.
    d.player->tag = "";
    d.e.frame(0.0f);
    EXPECT_EQ(d.clock->countDownText->text(), "00:01:30");
    EXPECT_EQ(d.clock->displayDisText->text(), "");
}

}  // namespace
}  // namespace lap
