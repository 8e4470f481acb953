// "RACE AGAIN" plays the run that led to the result screen: the latest mark
// left by a way into a run (the loading screen before a race, the chase, the
// endless road) decides, and the result screens' own button marks nothing.
#include "menus/RunAgain.h"
#include "platform/core/Engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lap {
namespace {

TEST(RunAgain, TheButtonLoadsTheLatestRunMarked) {
    const struct {
        const char* what;
        std::vector<int> marks;  // the scenes started before the result screen, in order
        int loads;
    } cases[] = {
        {"nothing marked yet (a race started from the command line)", {}, 4},
        {"a race", {4}, 4},
        {"the chase", {2}, 2},
        {"a race after a chase", {2, 4}, 4},
        {"the chase after a race", {4, 2}, 2},
        {"the endless road", {3}, 3},
    };
    for (const auto& c : cases) {
        RunAgain::againScene = scenes::Loading;  // a fresh launch
        for (int scene : c.marks) {
            Engine run;
            run.createObject("Mark")->addComponent<RunAgain>()->sceneNum = scene;
            run.frame(0.1f);
        }
        Engine result;
        RunAgain* button = result.createObject("ResultButtons")->addComponent<RunAgain>();
        result.frame(0.1f);  // its own start marks nothing
        button->Again();
        EXPECT_EQ(result.pendingScene(), c.loads) << c.what;
    }
    RunAgain::againScene = scenes::Loading;
}

}  // namespace
}  // namespace lap
