// The hint pulse: the opacity is the phase, written before the phase wraps,
// so the frame that passes 1 shows that value once; a pause holds it still.
#include "platform/core/Engine.h"
#include "platform/ui/CanvasGroup.h"
#include "track/SliderLite.h"

#include <gtest/gtest.h>

#include <ostream>

#include <vector>

namespace lap {
namespace {

struct PulseCase {
    const char* name;
    float startPhase;
    float delta;
    float timeScale;
    std::vector<float> alphas;  // after each frame
};

// Test names and failure messages show the case by its name.
void PrintTo(const PulseCase& c, std::ostream* os) { *os << c.name; }

class SliderLiteTest : public ::testing::TestWithParam<PulseCase> {};

TEST_P(SliderLiteTest, WritesThePhaseThenWraps) {
    const PulseCase& c = GetParam();
    Engine e;
    GameObject* hint = e.createObject("Hint");
    auto* group = hint->addComponent<CanvasGroup>();
    group->alpha = 0.5f;
    auto* pulse = hint->addComponent<SliderLite>();
    pulse->timer = c.startPhase;
    e.setTimeScale(c.timeScale);
    std::vector<float> got;
    for (size_t i = 0; i < c.alphas.size(); ++i) {
        e.frame(c.delta);
        got.push_back(group->alpha);
    }
    ASSERT_EQ(got.size(), c.alphas.size());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.alphas[i], 1e-5f) << c.name << " frame " << i;
}

INSTANTIATE_TEST_SUITE_P(Cases, SliderLiteTest,
                         ::testing::Values(
                             // 1.0 is not past 1: it shows, then 1.25 shows once and the phase restarts.
                             PulseCase{"quarter_steps", 0, 0.25f, 1, {0.25f, 0.5f, 0.75f, 1.0f, 1.25f, 0.25f}},
                             PulseCase{"starts_past_one", 1.5f, 0.1f, 1, {1.6f, 0.1f, 0.2f}},
                             PulseCase{"paused", 0.3f, 0.25f, 0, {0.3f, 0.3f, 0.3f}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SliderLite, WithoutACanvasGroupItStillKeepsTime) {
    Engine e;
    auto* pulse = e.createObject("Hint")->addComponent<SliderLite>();
    e.frame(0.4f);
    e.frame(0.4f);
    EXPECT_NEAR(pulse->timer, 0.8f, 1e-6f);
}

}  // namespace
}  // namespace lap
