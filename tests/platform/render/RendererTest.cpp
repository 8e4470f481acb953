// Pixel tests of the 3D renderer through the offscreen driver: what a camera
// sees, per-renderer materials, camera choice and culling.
#include "RenderTestFixture.h"

#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"

namespace lap::test {
namespace {

// Draws small scenes at 320 by 180 and judges them by a few pixels, usually the centre one, plus
// the renderer's draw counts. The helpers put cameras and boxes into the fixture's engine and hand
// back the component, so a test can still change it before or between draws. Each draw renders the
// scene as it stands and returns a picture that stays valid for comparison after later draws. A
// camera has to be in the scene first, and clearing the scene takes it away too.
class RendererTest : public OffscreenRender {
protected:
    // A camera at the origin looking along +Z, fog pushed far away.
    Camera* addCamera(const std::string& tag = "MainCamera", Vec3 pos = {0, 0, 0}) {
        GameObject* o = engine.createObject("Camera");
        o->tag = tag;
        o->transform().setPosition(pos);
        auto* c = o->addComponent<Camera>();
        // Fog starts far behind every box that uses this default, so their colours stay strong
        // enough for the fixed thresholds.
        c->fogStart = 1000;
        c->fogEnd = 2000;
        return c;
    }
    MeshRenderer* addBox(Vec3 pos, Color color, const std::string& name = "Box") {
        GameObject* o = engine.createObject(name);
        o->transform().setPosition(pos);
        auto* r = o->addComponent<MeshRenderer>();
        r->material.color = color;
        return r;
    }
};

TEST_F(RendererTest, RedBoxInFrontOfTheCameraPaintsTheCentreRed) {
    addCamera();
    addBox({0, 0, 4}, Color::red());
    Screenshot s = draw();
    EXPECT_TRUE(reddish(at(s, kWidth / 2, kHeight / 2)));
    // Far from the box the sky shows.
    EXPECT_FALSE(reddish(at(s, 5, 5)));
}

TEST_F(RendererTest, BoxBehindTheCameraOrOnAnInactiveObjectIsNotDrawn) {
    addCamera();
    addBox({0, 0, -4}, Color::red());
    MeshRenderer* hidden = addBox({0, 0, 4}, Color::red());
    hidden->gameObject().setActive(false);
    Screenshot s = draw();
    EXPECT_FALSE(reddish(at(s, kWidth / 2, kHeight / 2)));
    // The count shows that both boxes were skipped before drawing, not merely drawn where no pixel
    // shows them.
    EXPECT_EQ(renderer.stats().meshesDrawn, 0);
}

TEST_F(RendererTest, BoxesLeftAndRightLandOnTheirSidesOfThePicture) {
    // +X is to the camera's right: the handedness every scene relies on.
    addCamera();
    addBox({-1.0f, 0, 3}, Color::red());
    addBox({1.0f, 0, 3}, Color::green());
    Screenshot s = draw();
    // Columns 112 and 208, either side of the centre at 160, where boxes one unit off the axis at
    // depth 3 appear.
    Rgb8 left = at(s, kWidth * 35 / 100, kHeight / 2), right = at(s, kWidth * 65 / 100, kHeight / 2);
    EXPECT_TRUE(reddish(left));
    EXPECT_GT(right.g, 120);
    EXPECT_LT(right.r, 60);
}

TEST_F(RendererTest, TextureSwapOnOneRendererChangesOnlyThatOne) {
    addCamera();
    // A white tint leaves the texture alone to decide the colour, so the swap to black shows in
    // full.
    MeshRenderer* a = addBox({-1.0f, 0, 3}, Color::white(), "A");
    MeshRenderer* b = addBox({1.0f, 0, 3}, Color::white(), "B");
    a->material.mainTexture = {"white"};
    b->material.mainTexture = {"white"};
    Screenshot before = draw();
    a->material.mainTexture = {"black"};
    Screenshot after = draw();
    Rgb8 a0 = at(before, kWidth * 35 / 100, kHeight / 2), a1 = at(after, kWidth * 35 / 100, kHeight / 2);
    Rgb8 b0 = at(before, kWidth * 65 / 100, kHeight / 2), b1 = at(after, kWidth * 65 / 100, kHeight / 2);
    EXPECT_GT(a0.r, 100);
    EXPECT_LT(a1.r + a1.g + a1.b, 30);
    // Exact equality is fair here: the same box with the same material is drawn twice by the same
    // renderer.
    EXPECT_EQ(b0.r, b1.r);
    EXPECT_EQ(b0.g, b1.g);
    EXPECT_EQ(b0.b, b1.b);
    EXPECT_EQ(b->material.mainTexture.name, "white");
}

TEST_F(RendererTest, TheMainCameraTagWinsOverAnEarlierCamera) {
    // It looks along +Z from z = 100, so the box at z = 4 is behind it; choosing it would leave
    // the centre without red.
    addCamera("", {0, 0, 100});  // looks at nothing
    addCamera("MainCamera");
    addBox({0, 0, 4}, Color::red());
    Screenshot s = draw();
    EXPECT_TRUE(reddish(at(s, kWidth / 2, kHeight / 2)));
}

TEST_F(RendererTest, ADisabledCameraGivesWayToAnEnabledOne) {
    Camera* main = addCamera("MainCamera", {0, 0, 100});
    // The tag would otherwise win, and this camera has the box behind it, so red at the centre
    // proves the untagged one was used.
    main->enabled = false;
    addCamera("");
    addBox({0, 0, 4}, Color::red());
    Screenshot s = draw();
    EXPECT_TRUE(reddish(at(s, kWidth / 2, kHeight / 2)));
}

TEST_F(RendererTest, DiagnosticLinesAreDrawnWhenAsked) {
    addCamera();
    renderer.showDebugLines = true;
    engine.frame(1.0f / 60);  // lines belong to the frame that drew them
    // The line runs level with the camera and crosses its axis at depth 5, so it passes through
    // the middle of the picture.
    engine.drawLine({-3, 0, 5}, {3, 0, 5}, Color::green());
    Screenshot s = draw();
    int green = 0;
    // Five rows, 88 to 92, allow for the rounding of a thin line; one green pixel among them is
    // enough.
    for (int y = kHeight / 2 - 2; y <= kHeight / 2 + 2; ++y) {
        Rgb8 c = at(s, kWidth / 2, y);
        if (c.g > 200 && c.r < 80) ++green;
    }
    EXPECT_GT(green, 0);
}

TEST_F(RendererTest, EveryBuiltInMeshDraws) {
    addCamera();
    for (const char* m : {"box", "cylinder", "sphere", "wedge", "car_body", "wheel"}) {
        // Removes the previous mesh, which could otherwise paint the centre and hide one that
        // fails to draw.
        engine.clearScene();
        addCamera();
        MeshRenderer* r = addBox({0, 0, 6}, Color::red());
        r->mesh = m;
        // The body is turned a quarter to lie across the view, and is sampled 8 rows above the
        // centre, at row 82.
        if (std::string(m) == "car_body") r->transform().setEulerAngles({0, 90, 0});
        Screenshot s = draw();
        EXPECT_TRUE(reddish(at(s, kWidth / 2, kHeight / 2 + (std::string(m) == "car_body" ? -8 : 0)))) << m;
    }
}

// Surface shading is built at mediump for a GPU and at highp for a software
// rasteriser: both kinds compile, and a matt, a shiny and an unlit box in fog
// under the sky come out the same within rounding.
TEST_F(RendererTest, BothShadingPrecisionsBuildAndDrawTheSamePicture) {
    auto scene = [&] {
        engine.clearScene();
        Camera* c = addCamera();
        // The boxes at depths 8 and 12 stand between the fog's start and end, so the fog takes
        // part in the comparison.
        c->fogStart = 2;
        c->fogEnd = 40;
        addBox({-2.5f, 0, 8}, Color::red());
        addBox({0, 0, 12}, Color::red())->material.shine = 1;
        addBox({2.5f, 0, 8}, Color::red())->material.unlit = true;
        return draw();
    };
    std::vector<Screenshot> shots;
    for (auto p : {Renderer::Precision::High, Renderer::Precision::Medium}) {
        renderer.shutdown();
        // Set while the renderer is down, so that the init below builds its shaders with it; the
        // viewport is then given again, as the fixture does after its own init.
        renderer.fragmentPrecision = p;
        std::string error;
        ASSERT_TRUE(renderer.init(error)) << error;
        renderer.setViewport(window.pixelWidth(), window.pixelHeight());
        shots.push_back(scene());
    }
    int worst = 0;
    for (size_t i = 0; i < shots[0].rgba.size(); ++i)
        worst = std::max(worst, std::abs(int(shots[0].rgba[i]) - int(shots[1].rgba[i])));
    EXPECT_LE(worst, 6) << "the largest difference of a channel between highp and mediump";
    // Two equally empty pictures would pass the comparison above, so this asks for the centre to
    // be clearly redder than the sky in the corner.
    const Rgb8 box = at(shots[1], kWidth / 2, kHeight / 2), sky = at(shots[1], 2, 2);
    EXPECT_GT(box.r - box.b, sky.r - sky.b + 40) << "the shiny box is drawn, not only the sky";
}

}  // namespace
}  // namespace lap::test
