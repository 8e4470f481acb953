// The loading screen: the bar fills at 0.5 a second, the level label is the
// selection followed by the digit 1, and the race of the selection loads once
// the bar is strictly past full.
#include "garage/CarSellection.h"
#include "garage/LoadScript.h"
#include "platform/core/Engine.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace lap {
namespace {

struct LoadCase {
    int selection;
    const char* label;
    int scene;
};
void PrintTo(const LoadCase& c, std::ostream* os) { *os << "selection " << c.selection; }

class LoadScriptTest : public ::testing::TestWithParam<LoadCase> {};

TEST_P(LoadScriptTest, LoadsTheRaceOfTheSelectionInTheFifthHalfSecondFrame) {
    CarSellection::colorPoint = GetParam().selection;
    Engine e;
    e.setTimeScale(0);  // left paused by the scene before
    auto* bar = e.createObject("Bar")->addComponent<Image>();
    auto* label = e.createObject("Level")->addComponent<Text>();
    auto* loader = e.createObject("Loader")->addComponent<LoadScript>();
    loader->processBar = bar;
    loader->levelText = label;

    e.frame(0.5f);  // its delta was scaled by the old time scale
    EXPECT_FLOAT_EQ(e.timeScale(), 1);
    EXPECT_FLOAT_EQ(bar->fillAmount, 0);
    EXPECT_EQ(label->text(), GetParam().label);

    const float fills[] = {0.25f, 0.5f, 0.75f, 1.0f};
    for (float f : fills) {
        e.frame(0.5f);
        EXPECT_FLOAT_EQ(bar->fillAmount, f);
        EXPECT_EQ(e.pendingScene(), -1) << "1.0 is not past full";
    }
    e.frame(0.5f);
    EXPECT_FLOAT_EQ(bar->fillAmount, 1.25f);
    EXPECT_EQ(e.pendingScene(), GetParam().scene);
}

INSTANTIATE_TEST_SUITE_P(Cases, LoadScriptTest,
                         ::testing::Values(LoadCase{0, "01", 7}, LoadCase{3, "31", 10}, LoadCase{5, "51", 12},
                                           LoadCase{7, "71", 14}),
                         [](const auto& info) { return "selection_" + std::to_string(info.param.selection); });

}  // namespace
}  // namespace lap
