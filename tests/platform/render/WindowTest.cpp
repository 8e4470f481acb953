// The window's pacing: a driver that takes the swap interval but does not
// wait for the display must not let frames run by the thousand a second.
#include "platform/render/Gl.h"
#include "platform/render/Window.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace lap {
namespace {

TEST(WindowPacing, AVsyncThatDoesNotWaitFallsBackToTheFrameCap) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);  // its swaps never wait
    Window w;
    WindowOptions o;
    o.width = 64;
    o.height = 64;
    o.hidden = true;
    std::string error;
    ASSERT_TRUE(w.open(o, error)) << error;
    EXPECT_GT(w.firstFrameSeconds(), 0.0);
    for (int i = 0; i < 40; ++i) {
        glClear(GL_COLOR_BUFFER_BIT);
        w.swap();
    }
    EXPECT_EQ(w.pacing(), Pacing::FrameCap) << Window::pacingName(w.pacing());
    w.close();
}

}  // namespace
}  // namespace lap
