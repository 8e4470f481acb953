// The shipped front scenes loaded in-process: the showroom car's paint, the
// label and buttons of the garage, and the car and banner of the loading and
// result scenes, and the player's car in the chase and on the endless road,
// must follow the selection for all eight selections. The texture lists are
// authored by hand, so an entry out of place shows up here.
#include "garage/CarSellection.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/ContentLibrary.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "support/InProcessGame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lap {
namespace {

class FrontLooks : public lap::testing::ShippedGame {
protected:
    bool build(const std::string& scene, Engine& engine) {
        std::vector<ContentError> errors;
        const bool ok = game.library.buildSceneFile("scenes/" + scene, engine, errors);
        EXPECT_TRUE(ok) << (errors.empty() ? "" : errors.front().text());
        return ok;
    }
    static std::string textureOf(const Engine& engine, const char* path) {
        const GameObject* o = engine.findByPath(path);
        const MeshRenderer* r = o ? o->getComponent<MeshRenderer>() : nullptr;
        return r ? r->material.mainTexture.name : std::string("<no renderer at ") + path + ">";
    }
};

TEST_F(FrontLooks, TheLoadingResultAndRunScenesShowTheCarAndBannerOfTheSelection) {
    const struct {
        const char* scene;
        std::vector<const char*> paint;  // renderers that wear the selection's paint
        const char* banner;              // and the one that shows its banner, if any
    } scenes[] = {
        {"loading.json", {"RaceCar/Body"}, nullptr},        {"won.json", {"Stage/Car/Body"}, "Stage/Banner"},
        {"lost.json", {"Stage/Car/Body"}, "Stage/Banner"},  {"chase.json", {"PlayerCar/Body"}, nullptr},
        {"endless.json", {"PlayerCar/Roll/Body"}, nullptr},
    };
    for (const auto& s : scenes)
        for (int k = 0; k < 8; ++k) {
            SCOPED_TRACE(std::string(s.scene) + ", selection " + std::to_string(k));
            CarSellection::colorPoint = k;
            Engine engine;
            if (!build(s.scene, engine)) return;
            engine.frame(kDt);
            for (const char* p : s.paint) EXPECT_EQ(textureOf(engine, p), "paint_" + std::to_string(k));
            if (s.banner) {
                EXPECT_EQ(textureOf(engine, s.banner), "banner_" + std::to_string(k));
            }
        }
}

TEST_F(FrontLooks, TheGarageStepsThroughEveryPaintWithItsNumberAndButtons) {
    Engine engine;  // its store is a fresh memory one: only selection 0 is playable
    ASSERT_TRUE(build("garage.json", engine));
    auto active = [&](const char* name) {
        const GameObject* o = engine.findByName(name);
        return o && o->activeInHierarchy();
    };
    run(engine, 0.1f);
    for (int k = 0; k < 8; ++k) {
        SCOPED_TRACE("selection " + std::to_string(k));
        EXPECT_EQ(CarSellection::colorPoint, k);
        EXPECT_EQ(textureOf(engine, "Turntable/ShowCar/Body"), "paint_" + std::to_string(k));
        const GameObject* number = engine.findByName("Number");
        ASSERT_NE(number, nullptr);
        EXPECT_EQ(number->getComponent<Text>()->text(), std::to_string(8 - k));
        EXPECT_EQ(active("PlayButton"), k == 0);
        EXPECT_EQ(active("BuyButton"), k != 0);
        EXPECT_EQ(active("Locked"), k != 0);
        EXPECT_EQ(active("PrevButton"), k != 0);
        EXPECT_EQ(active("NextButton"), k != 7);
        if (k < 7) {
            ASSERT_TRUE(engine.findByName("NextButton")->getComponent<Button>()->click());
            run(engine, 0.6f);  // past the step lockout
        }
    }
}

}  // namespace
}  // namespace lap
