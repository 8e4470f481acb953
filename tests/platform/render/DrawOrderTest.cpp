// How much the renderer shades: solid things near to far so the depth test
// spares what is hidden from full shading, the ground and the sky after them,
// nothing past the fog's end; counted with the renderer's own fragment counter.
#include "RenderTestFixture.h"

#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"

namespace lap::test {
namespace {

class DrawOrder : public OffscreenRender {
protected:
    Camera* addCamera(Vec3 pos = {0, 0, 0}, Vec3 euler = {0, 0, 0}) {
        GameObject* o = engine.createObject("Camera");
        o->tag = "MainCamera";
        o->transform().setPosition(pos);
        o->transform().setEulerAngles(euler);
        return o->addComponent<Camera>();
    }
    MeshRenderer* add(const std::string& mesh, Vec3 pos, Vec3 scale, Color color) {
        GameObject* o = engine.createObject(mesh);
        o->transform().setPosition(pos);
        o->transform().setLocalScale(scale);
        auto* r = o->addComponent<MeshRenderer>();
        r->mesh = mesh;
        r->material.color = color;
        return r;
    }
    // Fragments per pixel; `pastDepthOnly` counts only those that pass the
    // depth test, which the GPU goes on to shade in full.
    double counted(bool pastDepthOnly = false) {
        renderer.setCountFragments(true, pastDepthOnly);
        renderer.renderFrame(engine);
        renderer.setCountFragments(false);
        return renderer.stats().fragmentsPerPixel();
    }
};

TEST_F(DrawOrder, ANearBoxHidesAFarOneWhicheverIsListedFirst) {
    // The far one is bigger and shows around the near one. Two textures make
    // two draws, in both pairings, so no accident of which draw sorts first
    // can pass for near to far.
    for (const char* nearTexture : {"white", "checker"})
        for (bool nearFirst : {true, false}) {
            SCOPED_TRACE(std::string(nearTexture) + (nearFirst ? ", near listed first" : ", far listed first"));
            const char* farTexture = std::string(nearTexture) == "white" ? "checker" : "white";
            engine.clearScene();
            addCamera();
            MeshRenderer* nearBox = nullptr;
            auto addNear = [&] { nearBox = add("box", {0, 0, 10}, {4, 4, 4}, Color::red()); };
            if (nearFirst) addNear();
            MeshRenderer* farBox = add("box", {0, 0, 40}, {12, 12, 12}, Color::green());
            if (!nearFirst) addNear();
            nearBox->material.mainTexture = {nearTexture};
            farBox->material.mainTexture = {farTexture};
            Screenshot both = draw();
            farBox->gameObject().setActive(false);
            Screenshot nearOnly = draw();
            farBox->gameObject().setActive(true);
            Rgb8 a = at(both, kWidth / 2, kHeight / 2), b = at(nearOnly, kWidth / 2, kHeight / 2);
            EXPECT_TRUE(a.r == b.r && a.g == b.g && a.b == b.b);
            // Near to far: the far box's fragments behind the near one all fail
            // the depth test, and the sky's behind both.
            counted(true);
            EXPECT_EQ(renderer.stats().pixelsOverdrawn, 0);
            // They are still rasterised, and counted as a GPU counts them.
            counted();
            EXPECT_GT(renderer.stats().pixelsOverdrawn, kWidth * kHeight / 20);
        }
}

TEST_F(DrawOrder, TheGroundAndTheSkyShadeEachPixelOnce) {
    // A chase view: cars on a road on a field, the horizon across the picture.
    addCamera({0, 2.4f, -6}, {12, 0, 0});
    // The field, listed first, and the road on it, as long as the field is wide.
    add("plane", {0, -0.06f, 0}, {1400, 1, 1400}, Color{0.3f, 0.7f, 0.3f, 1})->material.mainTexture = {"grass"};
    add("plane", {0, 0, 0}, {20, 1, 1400}, Color{0.4f, 0.4f, 0.4f, 1})->material.mainTexture = {"asphalt"};
    for (int i = 0; i < 10; ++i)
        add("car_body", {(i % 2 ? -3.0f : 3.0f), 0, 4.0f + 7.0f * static_cast<float>(i)}, {1, 1, 1}, Color::red());
    EXPECT_LT(counted(true), 1.02);
    EXPECT_LT(renderer.stats().pixelsOverdrawn, kWidth * kHeight / 100);  // a car's edge here and there
}

TEST_F(DrawOrder, TheSkyIsShadedAboveTheHorizonOnlyAndTheFogColourFillsBelow) {
    Camera* c = addCamera({0, 2, 0});  // looking level: the horizon across the middle
    GameObject* sun = engine.createObject("Sun");
    sun->transform().setEulerAngles({42, 60, 0});  // an afternoon sun, high enough to glow above the horizon only
    sun->addComponent<Light>();
    const double shaded = counted();
    EXPECT_GT(shaded, 0.5);
    EXPECT_LT(shaded, 0.56);
    Screenshot s = draw();
    Rgb8 below = at(s, kWidth / 2, kHeight * 3 / 4), above = at(s, kWidth / 2, kHeight / 8);
    EXPECT_NEAR(below.r, c->fogColor.r * 255, 1.5);
    EXPECT_NEAR(below.b, c->fogColor.b * 255, 1.5);
    EXPECT_LT(above.r, below.r - 20);  // the sky's blue up there
    // A setting sun glows below the horizon too: the sky goes down to cover it.
    sun->transform().setEulerAngles({5, 60, 0});
    EXPECT_GT(counted(), shaded + 0.1);
}

TEST_F(DrawOrder, NothingPastTheFogsEndIsDrawn) {
    Camera* c = addCamera();
    c->fogStart = 10;
    c->fogEnd = 50;
    c->farClip = 1000;
    add("box", {0, 0, 40}, {4, 4, 4}, Color::red());   // in the fog, still there
    add("box", {0, 0, 200}, {4, 4, 4}, Color::red());  // all fog: left out
    draw();
    EXPECT_EQ(renderer.stats().meshesDrawn, 1);
    EXPECT_EQ(renderer.stats().meshesCulled, 1);
}

}  // namespace
}  // namespace lap::test
