// The 3D view drawn into the offscreen target at a lower scale, stretched onto
// the picture, with the 2D layers on top at the picture's own resolution.
#include "RenderTestFixture.h"

#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"

#include <vector>

namespace lap::test {
namespace {

// One pixel black, one white, over a 16 x 16 square: any resampling of the 2D
// layer would grey it.
class CheckerLayer : public RenderLayer {
public:
    void draw2D(Renderer& r, Engine&) override {
        if (!tex) {
            std::vector<uint8_t> px(16 * 16 * 4, 255);
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x)
                    if ((x + y) % 2) std::fill_n(&px[static_cast<size_t>(y * 16 + x) * 4], 3, uint8_t{0});
            tex = r.createTexture(16, 16, px.data(), 16 * 4, true);
        }
        r.drawRect(101, 37, 16, 16, Color::white(), &tex);
    }
    TextureHandle tex;
};

class OffscreenTarget : public OffscreenRender {
protected:
    void SetUp() override {
        OffscreenRender::SetUp();
        GameObject* cam = engine.createObject("Camera");
        cam->tag = "MainCamera";
        cam->addComponent<Camera>();
        GameObject* box = engine.createObject("Box");
        box->transform().setPosition({0.3f, -0.2f, 4});
        box->transform().setEulerAngles({10, 30, 0});
        auto* r = box->addComponent<MeshRenderer>();
        r->material.color = Color::red();
        r->material.mainTexture = {"checker"};
        r->material.shine = 0.5f;
        renderer.addLayer(&layer);
    }
    void TearDown() override {
        renderer.removeLayer(&layer);
        renderer.destroyTexture(layer.tex);
        OffscreenRender::TearDown();
    }
    CheckerLayer layer;
};

TEST_F(OffscreenTarget, AtScaleOneThePictureIsTheSameThroughTheTarget) {
    // At scale 1 the view is drawn straight onto the picture, as it always was.
    Screenshot direct = draw();
    renderer.setForceOffscreen(true);
    Screenshot through = draw();
    EXPECT_EQ(renderer.stats().viewWidth, kWidth);
    // The window's own framebuffer is rasterised upside down by some drivers
    // (Mesa), which moves texture filtering by a rounding step here and there.
    int differ = 0, most = 0;
    for (size_t i = 0; i < direct.rgba.size(); ++i) {
        int d = std::abs(direct.rgba[i] - through.rgba[i]);
        if (d) ++differ;
        most = std::max(most, d);
    }
    EXPECT_LE(most, 2);
    EXPECT_LT(differ, static_cast<int>(direct.rgba.size() / 500));
}

TEST_F(OffscreenTarget, TheLayersStaySharpAtEveryScaleWhileTheViewShrinks) {
    Screenshot full = draw();
    for (float scale : {0.9f, 0.75f, 0.6f}) {
        SCOPED_TRACE(scale);
        renderer.setRenderScale(scale);
        Screenshot s = draw();
        EXPECT_EQ(renderer.stats().viewWidth, static_cast<int>(std::lround(kWidth * scale)));
        EXPECT_EQ(renderer.stats().viewHeight, static_cast<int>(std::lround(kHeight * scale)));
        for (int y = 37; y < 53; ++y)
            for (int x = 101; x < 117; ++x) {
                const uint8_t* a = full.pixel(x, y);
                const uint8_t* b = s.pixel(x, y);
                ASSERT_TRUE(a[0] == b[0] && a[1] == b[1] && a[2] == b[2]) << x << "," << y;
                ASSERT_TRUE(b[0] == 0 || b[0] == 255) << x << "," << y << " " << int(b[0]) << " " << int(b[1]);
            }
        // The view still fills the picture: the box as big and where it was,
        // the sky in the corners.
        auto boxPixels = [](const Screenshot& p, int x0, int x1) {
            int n = 0;
            for (int y = 0; y < kHeight; ++y)
                for (int x = x0; x < x1; ++x)
                    if (at(p, x, y).r > at(p, x, y).g + 40) ++n;
            return n;
        };
        for (auto [x0, x1] : {std::pair{0, kWidth / 2}, std::pair{kWidth / 2, kWidth}})
            EXPECT_NEAR(boxPixels(s, x0, x1), boxPixels(full, x0, x1), boxPixels(full, x0, x1) * 0.05 + 20);
        EXPECT_NEAR(at(s, 2, kHeight - 3).b, at(full, 2, kHeight - 3).b, 3);
        // ...but drawn coarser: the box's edges differ from the full-scale picture.
        int differ = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (std::abs(at(s, x, y).r - at(full, x, y).r) > 8) ++differ;
        EXPECT_GT(differ, 50);
    }
    renderer.setRenderScale(1);
    EXPECT_TRUE(draw().rgba == full.rgba);
}

}  // namespace
}  // namespace lap::test
