// The render step's screenshots: one at a set run time (what --screenshot
// uses) and F12 into the data folder, both readable PNGs of the picture.
#include "RenderTestFixture.h"

#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/StbImage.h"
#include "platform/store/Store.h"

#include <filesystem>

#include <unistd.h>

namespace lap::test {
namespace {

class Screenshots : public OffscreenRender {
protected:
    void SetUp() override {
        OffscreenRender::SetUp();
        dir = std::filesystem::temp_directory_path() / ("lapline-shots-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        GameObject* cam = engine.createObject("Camera");
        cam->tag = "MainCamera";
        cam->addComponent<Camera>();
        GameObject* box = engine.createObject("Box");
        box->transform().setPosition({0, 0, 4});
        box->addComponent<MeshRenderer>()->material.color = Color::red();
    }
    void TearDown() override {
        std::filesystem::remove_all(dir);
        OffscreenRender::TearDown();
    }
    std::filesystem::path dir;
};

TEST_F(Screenshots, TheTimedCaptureSavesTheFirstFrameAtItsGameTime) {
    RenderSystem rs(renderer, &window);
    engine.addSystem(&rs);
    rs.captureAt(dir / "at.png", 0.5);
    engine.frame(0.25f);
    EXPECT_FALSE(rs.captureDone());
    EXPECT_FALSE(std::filesystem::exists(dir / "at.png"));
    engine.frame(0.25f);
    EXPECT_TRUE(rs.captureDone());
    EXPECT_TRUE(rs.captureError().empty()) << rs.captureError();
    Pixels px;
    std::string error;
    ASSERT_TRUE(loadPng(dir / "at.png", px, error)) << error;
    EXPECT_EQ(px.width, kWidth);
    EXPECT_EQ(px.height, kHeight);
    // The box's red in the middle (rows are bottom-up after loading).
    const uint8_t* mid = &px.rgba[(static_cast<size_t>(kHeight / 2) * kWidth + kWidth / 2) * 4];
    EXPECT_TRUE(reddish({mid[0], mid[1], mid[2]}));
    engine.removeSystem(&rs);
}

TEST_F(Screenshots, APausedGameIsCapturedAtItsRunTime) {
    // Game time stands still in a pause; the capture must not wait for it forever.
    RenderSystem rs(renderer, &window);
    engine.addSystem(&rs);
    rs.captureAt(dir / "paused.png", 0.5);
    engine.setTimeScale(0);
    engine.frame(0.25f);
    EXPECT_FALSE(rs.captureDone());
    engine.frame(0.25f);
    EXPECT_TRUE(rs.captureDone());
    EXPECT_EQ(engine.gameTime(), 0.0);
    EXPECT_TRUE(std::filesystem::exists(dir / "paused.png"));
    engine.removeSystem(&rs);
}

TEST_F(Screenshots, F12SavesIntoTheScreenshotFolder) {
    RenderSystem rs(renderer, &window);
    rs.setScreenshotFolder(dir);
    engine.addSystem(&rs);
    engine.frame(1.0f / 60);
    EXPECT_FALSE(std::filesystem::exists(dir));
    struct PressF12 : EngineSystem {
        void input(Engine& e) override { e.input().setKey(Key::F12, true); }
    } press;
    engine.addSystem(&press);
    engine.frame(1.0f / 60);
    engine.removeSystem(&press);
    engine.removeSystem(&rs);
    size_t pngs = 0;
    for (auto& f : std::filesystem::directory_iterator(dir)) pngs += f.path().extension() == ".png";
    EXPECT_EQ(pngs, 1u);
}

TEST_F(Screenshots, AnUnwritableTargetIsReportedNotIgnored) {
    RenderSystem rs(renderer, &window);
    engine.addSystem(&rs);
    std::filesystem::create_directories(dir);
    rs.captureAt(dir, 0);  // a folder, not a file
    engine.frame(1.0f / 60);
    EXPECT_TRUE(rs.captureDone());
    EXPECT_FALSE(rs.captureError().empty());
    engine.removeSystem(&rs);
}

}  // namespace
}  // namespace lap::test

namespace lap::test {
namespace {

// The player's choice (the store key the settings switch writes) and the
// command line's, which wins, decide the 3D view's scale.
TEST_F(Screenshots, TheStoredChoiceAndTheCommandLineSetTheViewsScale) {
    RenderSystem rs(renderer, &window);
    engine.addSystem(&rs);
    struct Case {
        int stored;
        float commandLine;  // < 0: none given
        float scale;
    };
    // Once given, the command line's scale holds for the run: those cases go last.
    const Case cases[] = {
        {0, -1, 1.0f}, {80, -1, 0.8f}, {10, -1, RenderScale::kLowest}, {80, 1.0f, 1.0f}, {100, 0.7f, 0.7f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        engine.store().setInt(RenderScale::kStoreKey, c.stored);
        if (c.commandLine >= 0) rs.overrideScale(c.commandLine);
        engine.frame(1.0f / 60);
        EXPECT_FLOAT_EQ(renderer.renderScale(), c.scale);
        EXPECT_EQ(renderer.stats().viewWidth, static_cast<int>(std::lround(kWidth * c.scale)));
    }
    engine.removeSystem(&rs);
}

}  // namespace
}  // namespace lap::test
