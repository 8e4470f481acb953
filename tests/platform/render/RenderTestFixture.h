// An offscreen window and renderer for pixel tests (SDL's offscreen driver
// gives a real GL ES context without a display).
#pragma once

#include "platform/core/Engine.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace lap::test {

class OffscreenRender : public ::testing::Test {
protected:
    static constexpr int kWidth = 320, kHeight = 180;

    void SetUp() override {
        // Always the offscreen driver: the same pixels with or without a display.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        std::string error;
        WindowOptions o;
        o.width = kWidth;
        o.height = kHeight;
        o.hidden = true;
        o.vsync = false;
        ASSERT_TRUE(window.open(o, error)) << error;
        ASSERT_TRUE(renderer.init(error)) << error;
        renderer.setViewport(window.pixelWidth(), window.pixelHeight());
    }
    void TearDown() override {
        engine.clearScene();
        renderer.shutdown();
        window.close();
    }
    Screenshot draw() {
        renderer.renderFrame(engine);
        return renderer.readPixels();
    }

    Window window;
    Renderer renderer;
    Engine engine;
};

struct Rgb8 {
    int r, g, b;
};
inline Rgb8 at(const Screenshot& s, int x, int y) {
    const uint8_t* p = s.pixel(x, y);
    return {p[0], p[1], p[2]};
}
inline bool reddish(Rgb8 c) { return c.r > 120 && c.g < 60 && c.b < 60; }

}  // namespace lap::test
