// The place badge: shown below 4 (signed), blank from 4 up, rewritten every frame.
#include "platform/core/Engine.h"
#include "race/EnemyCanvas.h"

#include <gtest/gtest.h>

namespace lap {
namespace {

struct BadgeFixture {
    Engine e;
    EnemyCanvas* badge = nullptr;
    // No frame runs here, so a test can still change the badge before its first one.
    BadgeFixture() {
        GameObject* car = e.createObject("Enemy1");
        badge = car->addComponent<EnemyCanvas>();
        badge->enemyLapText = e.createObject("Number", car)->addComponent<Text>();
        badge->bar = e.createObject("Bar", car)->addComponent<Image>();
    }
};

TEST(EnemyCanvasTest, StartsBlankAtFour) {
    BadgeFixture f;
    // Both values are set before the first frame to show that starting overwrites them.
    f.badge->enemynum = 2;
    f.badge->bar->enabled = true;
    f.e.frame(0.1f);
    EXPECT_EQ(f.badge->enemynum, 4);
    EXPECT_EQ(f.badge->enemyLapText->text(), "");
    EXPECT_FALSE(f.badge->bar->enabled);
}

TEST(EnemyCanvasTest, ShowsEveryNumberBelowFourAndBlanksTheRest) {
    struct Case {
        int number;
        const char* label;
        bool bar;
    };
    // Zero and -2 show there is no lower limit. One badge goes through all rows, so the bar must
    // also switch off again when 4 follows -2.
    const Case cases[] = {{1, "1", true}, {3, "3", true}, {0, "0", true},         {-2, "-2", true},
                          {4, "", false}, {5, "", false}, {2147483647, "", false}};
    BadgeFixture f;
    // The first frame sets the number to 4, so it has to pass before the cases write theirs.
    f.e.frame(0.1f);
    for (const Case& c : cases) {
        f.badge->enemynum = c.number;
        f.e.frame(0.1f);
        EXPECT_EQ(f.badge->enemyLapText->text(), c.label) << c.number;
        EXPECT_EQ(f.badge->bar->enabled, c.bar) << c.number;
    }
}

TEST(EnemyCanvasTest, ABadgeWithoutLabelOrBarStillRuns) {
    Engine e;
    auto* badge = e.createObject("Enemy1")->addComponent<EnemyCanvas>();
    e.frame(0.1f);
    // The first frame ran the blank branch at 4; this one runs the showing branch, also with both
    // pointers unset.
    badge->enemynum = 1;
    e.frame(0.1f);
    EXPECT_EQ(badge->enemynum, 1);
}

}  // namespace
}  // namespace lap
