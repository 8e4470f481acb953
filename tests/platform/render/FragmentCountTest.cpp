// The renderer's fragment count against the driver's own statistics counter
// (Mesa's, through a desktop GL context), pass by pass: hidden fragments count
// as the GPU rasterises them, the stretch of a scaled view counts the picture
// once, and the 2D quads count the pixels they cover.
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace lap::test {
namespace {

class Panels : public RenderLayer {
public:
    void draw2D(Renderer& r, Engine&) override {
        r.drawRect(20, 30, 200, 120, Color{0, 0, 0, 0.5f});
        r.drawRect(500, -40, 300, 100, Color{1, 1, 1, 0.4f});  // partly off the picture: only what shows counts
        r.drawRect(60.4f, 200.6f, 90.3f, 50.2f, Color::white());
    }
};

class FragmentCount : public ::testing::Test {
protected:
    static constexpr int kWidth = 640, kHeight = 360;
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        std::string error;
        WindowOptions o;
        o.width = kWidth;
        o.height = kHeight;
        o.hidden = true;
        o.vsync = false;
        o.desktopGl = true;
        ASSERT_TRUE(window.open(o, error)) << error;
        ASSERT_TRUE(renderer.init(error)) << error;
        renderer.setViewport(window.pixelWidth(), window.pixelHeight());
        renderer.addLayer(&panels);
        GameObject* cam = engine.createObject("Camera");
        cam->tag = "MainCamera";
        cam->transform().setPosition({0, 1, 0});
        cam->addComponent<Camera>();
        // A wall, a bigger one behind it (hidden where the first stands), and a glass pane.
        add({0, 1, 12}, {6, 4, 1}, Color::red());
        add({0, 1, 30}, {40, 20, 1}, Color::green());
        add({3, 1, 8}, {3, 3, 0.2f}, Color{0.5f, 0.7f, 1, 0.4f});
    }
    void TearDown() override {
        renderer.removeLayer(&panels);
        engine.clearScene();
        renderer.shutdown();
        window.close();
    }
    void add(Vec3 pos, Vec3 scale, Color color) {
        GameObject* o = engine.createObject("Box");
        o->transform().setPosition(pos);
        o->transform().setLocalScale(scale);
        o->addComponent<MeshRenderer>()->material.color = color;
    }
    const RenderStats& count(float scale, bool pastDepthOnly = false) {
        renderer.setRenderScale(scale);
        renderer.setCountFragments(true, pastDepthOnly);
        renderer.renderFrame(engine);
        renderer.setCountFragments(false);
        return renderer.stats();
    }
    Window window;
    Renderer renderer;
    Engine engine;
    Panels panels;
};

TEST_F(FragmentCount, EachPassAgreesWithTheDriversCounter) {
    for (float scale : {1.0f, 0.6f}) {
        SCOPED_TRACE(scale);
        const long long shaded = count(scale, true).fragments.solid;
        const RenderStats s = count(scale);
        if (!s.driverCounted) GTEST_SKIP() << "the driver has no fragment statistics here";
        // Both count hidden fragments: the far wall's behind the near one,
        // which fail the depth test.
        EXPECT_GT(static_cast<double>(s.fragments.solid), 1.1 * static_cast<double>(shaded));
        // The driver shades whole 4x4 blocks along a triangle's edges: it
        // counts a little more than the pixels covered, never less.
        struct Pass {
            const char* name;
            long long ours, driver;
        } passes[] = {{"solid", s.fragments.solid, s.driverFragments.solid},
                      {"sky", s.fragments.sky, s.driverFragments.sky},
                      {"see-through", s.fragments.seeThrough, s.driverFragments.seeThrough},
                      {"upscale", s.fragments.upscale, s.driverFragments.upscale},
                      {"layers", s.fragments.layers, s.driverFragments.layers}};
        for (const Pass& p : passes) {
            SCOPED_TRACE(p.name);
            EXPECT_LE(p.ours, p.driver);
            EXPECT_LE(static_cast<double>(p.driver), 1.2 * static_cast<double>(p.ours) + 64);
        }
        EXPECT_NEAR(static_cast<double>(s.fragments.total()), static_cast<double>(s.driverFragments.total()),
                    0.1 * static_cast<double>(s.driverFragments.total()));
        EXPECT_EQ(s.fragments.upscale, scale < 1 ? kWidth * kHeight : 0);
        EXPECT_EQ(s.fragments.layers, 200 * 120 + 140 * 60 + 91 * 50);
    }
}

}  // namespace
}  // namespace lap::test
