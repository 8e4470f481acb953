// The shipped races drawn: the field cut along the kerbs looks exactly like a
// whole field lying under the road (no crack where they meet, nothing missing),
// while the GPU shades far fewer fragments for it.
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"
#include "support/InProcessGame.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace lap {
namespace {

class FieldPicture : public lap::testing::ShippedGame, public ::testing::WithParamInterface<int> {};

TEST_P(FieldPicture, TheCutFieldLooksLikeAWholeOneUnderTheRoadAndCostsLess) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    Window window;
    Renderer renderer;
    std::string error;
    WindowOptions o;
    o.width = 480;
    o.height = 270;
    o.hidden = true;
    o.vsync = false;
    ASSERT_TRUE(window.open(o, error)) << error;
    ASSERT_TRUE(renderer.init(error)) << error;
    renderer.setViewport(window.pixelWidth(), window.pixelHeight());
    if (!start(GetParam() + 7, "0 autodrive on\n")) return;
    run(6);  // the cars spread along the road ahead
    auto frame = [&] {
        renderer.setCountFragments(true);
        renderer.renderFrame(game.engine);
        renderer.setCountFragments(false);
        const long long fragments = renderer.stats().fragments.solid;
        renderer.renderFrame(game.engine);
        return std::pair{renderer.readPixels(), fragments};
    };
    const auto [cut, cutFragments] = frame();
    // The whole fields back, under the road.
    for (const char* tile : {"Tile0", "Tile1", "Tile2", "Tile3"}) {
        GameObject* grass = game.engine.findByPath((std::string("Race/Track/") + tile + "/Grass").c_str());
        if (!grass) grass = game.engine.findByPath((std::string("Track/") + tile + "/Grass").c_str());
        ASSERT_NE(grass, nullptr) << tile;
        auto* mr = grass->getComponent<MeshRenderer>();
        EXPECT_NE(mr->mesh, "plane") << tile << ": the field was not cut";
        mr->mesh = "plane";
    }
    const auto [whole, wholeFragments] = frame();
    int differ = 0;
    for (size_t i = 0; i < cut.rgba.size(); i += 4) {
        int d = 0;
        for (size_t c = 0; c < 3; ++c) d += std::abs(cut.rgba[i + c] - whole.rgba[i + c]);
        differ += d > 24;
    }
    EXPECT_LT(differ, 480 * 270 / 1000) << "pixels that differ";
    EXPECT_LT(static_cast<double>(cutFragments), 0.85 * static_cast<double>(wholeFragments));
    renderer.shutdown();
    window.close();
}

INSTANTIATE_TEST_SUITE_P(Races, FieldPicture, ::testing::Range(0, 8),
                         [](const auto& info) { return "race" + std::to_string(info.param); });

}  // namespace
}  // namespace lap
