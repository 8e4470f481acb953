// The settings switch for the picture's resolution: it flips the stored
// choice the render step reads, and its label shows the choice.
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/RenderScale.h"
#include "platform/store/Store.h"
#include "platform/ui/ResolutionSwitch.h"

#include <gtest/gtest.h>

namespace lap {
namespace {

TEST(ResolutionSwitch, TogglesBetweenFollowingTheFrameTimeAndFullScale) {
    Engine engine;
    GameObject* o = engine.createObject("ResolutionButton");
    auto* label = o->addComponent<Text>();
    auto* sw = o->addComponent<ResolutionSwitch>();
    sw->label = label;
    const char* expected[] = {"AUTO", "FULL", "AUTO"};
    const int stored[] = {0, 100, 0};
    for (int i = 0; i < 3; ++i) {
        if (i) sw->Toggle();
        engine.frame(1.0f / 60);
        EXPECT_EQ(label->text(), expected[i]);
        EXPECT_EQ(engine.store().getInt(RenderScale::kStoreKey), stored[i]);
    }
}

}  // namespace
}  // namespace lap
