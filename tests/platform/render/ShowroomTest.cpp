// The shipped showroom scene: it loads with the registered types and, drawn
// offscreen, shows the car in the middle, the label, bar and button.
#include "RenderTestFixture.h"

#include "app/App.h"
#include "platform/core/Paths.h"
#include "platform/render/TexturePatterns.h"
#include "platform/scene/ContentLibrary.h"
#include "platform/ui/UiSystem.h"

namespace lap::test {
namespace {

class Showroom : public OffscreenRender {
protected:
    void SetUp() override {
        OffscreenRender::SetUp();
        Paths::content = LAPLINE_CONTENT_DIR;
        registerGeneratedTextures();
        registerAllTypes(registry);
        renderer.addLayer(&ui);
    }
    void TearDown() override {
        renderer.removeLayer(&ui);
        engine.clearScene();
        ui.releaseGraphics();
        OffscreenRender::TearDown();
    }
    TypeRegistry registry;
    UiSystem ui;
};

TEST_F(Showroom, LoadsAndShowsTheCarAndItsUi) {
    ContentLibrary lib(LAPLINE_CONTENT_DIR, registry);
    std::vector<ContentError> errs;
    ASSERT_TRUE(lib.buildSceneFile("scenes/showroom.json", engine, errs)) << (errs.empty() ? "" : errs[0].text());
    std::vector<ContentError> empty;
    checkNeededFields(engine, registry, "scenes/showroom.json", empty);
    EXPECT_TRUE(empty.empty()) << empty[0].text();
    ASSERT_NE(engine.findWithTag("Player"), nullptr);
    Screenshot s = draw();
    // The red car sits in the middle of the picture.
    int red = 0;
    for (int y = kHeight * 2 / 5; y < kHeight * 3 / 5; ++y)
        for (int x = kWidth * 2 / 5; x < kWidth * 3 / 5; ++x)
            if (reddish(at(s, x, y))) ++red;
    EXPECT_GT(red, 100);
    // The button's yellow at the bottom centre.
    Rgb8 b = at(s, kWidth / 2 - 20, kHeight - 20);
    EXPECT_GT(b.r, 180);
    EXPECT_GT(b.g, 120);
    EXPECT_LT(b.b, 80);
    EXPECT_GT(renderer.stats().meshesDrawn, 10);
}

}  // namespace
}  // namespace lap::test
