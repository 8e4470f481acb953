// The shipped races driven in-process: every road is one smooth line with no
// kink at a tile seam or where a tile has leapfrogged, the objects that stand
// on it stand on it, a car steered into the wall stays inside it, crawls on
// the grass and is back racing within seconds of a respawn, and in a whole
// race of the fiercest field no car ever falls below the road.
#include "garage/CarSellection.h"
#include "platform/core/Engine.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/AiVehicleController.h"
#include "platform/vehicle/VehicleController.h"
#include "race/CarRescue.h"
#include "race/RaceRoad.h"
#include "race/WinLooseScript.h"
#include "state/Rewards.h"
#include "track/BGLooper.h"
#include "support/InProcessGame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace lap {
namespace {

using lap::testing::InProcessGame;

class RaceRoads : public lap::testing::ShippedGame {
protected:
    // Race `race` (0 to 7), one frame in.
    bool start(int race, const std::string& script) {
        const bool ok = ShippedGame::start(race + 7, script);
        if (ok) game.engine.frame(kDt);
        return ok;
    }
    const LapRoad* road() const {
        const RaceRoad* r = RaceRoad::current();
        return r && !r->road().empty() ? &r->road() : nullptr;
    }
    GameObject* car() const { return game.engine.findWithTag("Player"); }
    float speedKmh() const { return car()->getComponent<VehicleController>()->currentSpeed(); }
};

class EveryRoad : public RaceRoads, public ::testing::WithParamInterface<int> {};

TEST_P(EveryRoad, IsOneSmoothLineAndWhatStandsOnItStandsOnIt) {
    if (!start(GetParam(), "")) return;
    const LapRoad* lap = road();
    ASSERT_NE(lap, nullptr);
    // Three laps, across every tile seam and the seam where a tile has jumped.
    const float step = 0.5f;
    float tightest = 1e9f, widest = 0;
    for (float x = lap->startX(); x < lap->startX() + 3 * lap->period(); x += step) {
        const Vec3 a = lap->point(x), b = lap->point(x + step);
        const float dz = b.z - a.z;
        const float turn = std::acos(std::clamp(glm::dot(lap->direction(x), lap->direction(x + step)), -1.0f, 1.0f));
        EXPECT_LT(std::fabs(dz), step * 1.5f) << "a gap at x = " << x;
        if (turn > 1e-5f) tightest = std::min(tightest, step / turn);
        widest = std::max(widest, std::fabs(a.z));
    }
    // Bends tighter than the walls' offset would fold the road; none is.
    EXPECT_GT(tightest, 20.0f);
    EXPECT_GT(widest, 20.0f) << "the road never bends";

    // Lap boxes, the finish and the markers stand across the road, turned with it.
    for (const char* path :
         {"Race/Track/Tile0/LapBox1", "Race/Track/Tile1/LapBox2", "Race/Track/Tile2/LapBox3",
          "Race/Track/Tile3/LapBox4", "Race/Track/Tile3/LapBox5", "Race/LapBoxEnemy", "Race/Markers/StartMarker"}) {
        GameObject* o = game.engine.findByPath(path);
        ASSERT_NE(o, nullptr) << path;
        const Vec3 p = o->transform().position();
        EXPECT_LT(std::fabs(lap->lateral(p)), 0.5f) << path;
    }
    // The computer drivers' route is the road, lap after lap.
    GameObject* route = game.engine.findByPath("Race/AutoRoute");
    ASSERT_NE(route, nullptr);
    const AiRoute* ar = route->getComponent<AiRoute>();
    ASSERT_GT(ar->points.size(), 100u);
    EXPECT_NEAR(ar->repeat.x, lap->period(), 1e-3f);
    for (const Vec3& p : ar->points) EXPECT_LT(std::fabs(lap->lateral(p)), 0.05f);
}

TEST_P(EveryRoad, HasOneFinishLineForEveryCarAndItsLapLinesWhereTheTilesJumpTo) {
    if (!start(GetParam(), "")) return;
    const RaceRoad* rr = RaceRoad::current();
    ASSERT_NE(rr, nullptr);
    // The road repeats where the tiles leapfrog to: the jump of every tile is the period.
    const GameObject* looper = game.engine.findByPath("Race/Looper");
    ASSERT_NE(looper, nullptr);
    const auto* jumper = looper->getComponent<BGLooper>();
    ASSERT_NE(jumper, nullptr);
    for (const ObjectRef& t : rr->tiles) {
        const float w = t->getComponent<BoxCollider>()->bounds().size().x;
        EXPECT_NEAR(w * jumper->noOfGround - w * 0.03f, rr->period, 0.01f) << t->name << " jumps off the lap";
    }
    // The player's lap line is the fifth box, moved on by a jump each lap; at the
    // end of the last lap it is the very line the rivals finish at: same place,
    // same turn, same box.
    const GameObject* lapLine = game.engine.findByPath("Race/Track/Tile3/LapBox5");
    const GameObject* rivalsLine = game.engine.findByPath("Race/LapBoxEnemy");
    ASSERT_TRUE(lapLine && rivalsLine);
    const int laps = LapManagerScript::kLapsPerRace;
    const Vec3 finish = lapLine->transform().position() + Vec3(rr->period * static_cast<float>(laps - 1), 0, 0);
    EXPECT_NEAR(rivalsLine->transform().position().x, finish.x, 0.05f) << "the rivals finish elsewhere";
    EXPECT_NEAR(rivalsLine->transform().position().z, finish.z, 0.05f);
    EXPECT_GT(glm::dot(rivalsLine->transform().right(), lapLine->transform().right()), 0.9999f);
    const auto *mine = lapLine->getComponent<BoxCollider>(), *theirs = rivalsLine->getComponent<BoxCollider>();
    ASSERT_TRUE(mine && theirs);
    EXPECT_EQ(mine->size, theirs->size) << "the two lines are not equally deep";
    EXPECT_EQ(mine->center, theirs->center);
    // Every lap line lies across the road, between the walls, and the gate stands on the finish.
    for (int lap = 0; lap < laps; ++lap) {
        const Vec3 p = lapLine->transform().position() + Vec3(rr->period * static_cast<float>(lap), 0, 0);
        EXPECT_LT(std::fabs(rr->road().lateral(p)), 0.5f) << "lap " << lap;
        EXPECT_GE(mine->size.z, 2 * 14.5f) << "a car beside the road misses the line";
    }
    const GameObject* gate = game.engine.findByPath("Race/FinishGate");
    ASSERT_NE(gate, nullptr);
    EXPECT_NEAR(gate->transform().position().x, finish.x, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Races, EveryRoad, ::testing::Range(0, 8),
                         [](const auto& info) { return "race" + std::to_string(info.param); });

// Each race is laid on a road of its own: no two races share a road's shape
// (a scene list that loads the same road twice fails here).
TEST_F(RaceRoads, EveryRaceRunsOnARoadOfItsOwn) {
    std::vector<std::vector<float>> shapes;  // the centre line's z every 10 m of one lap
    for (int race = 0; race < 8; ++race) {
        SCOPED_TRACE("race " + std::to_string(race));
        InProcessGame g{LAPLINE_CONTENT_DIR, reg};
        ASSERT_TRUE(ShippedGame::start(g, race + 7, ""));
        g.engine.frame(kDt);
        const RaceRoad* r = RaceRoad::current();
        ASSERT_TRUE(r && !r->road().empty());
        std::vector<float> shape;
        for (float x = 0; x < r->road().period(); x += 10) shape.push_back(r->road().point(r->road().startX() + x).z);
        for (size_t other = 0; other < shapes.size(); ++other) {
            float apart = shapes[other].size() == shape.size() ? 0 : 1e9f;
            for (size_t i = 0; i < std::min(shape.size(), shapes[other].size()); ++i)
                apart = std::max(apart, std::fabs(shape[i] - shapes[other][i]));
            EXPECT_GT(apart, 1.0f) << "the same road as race " << other;
        }
        shapes.push_back(std::move(shape));
    }
}

TEST_F(RaceRoads, ACarSteeredIntoTheWallStaysInsideItCrawlsOnTheGrassAndIsBackRacingSoonAfter) {
    // Into the first bend of the forest road flat out (6 s after GO), then hard right into the wall.
    if (!start(3, "0 autodrive on\n12 autodrive off\n12 hold Up 4\n12 hold Right 4\n16.2 key R\n16.4 autodrive on\n"))
        return;
    run(12);
    const LapRoad* lap = road();
    ASSERT_NE(lap, nullptr);
    float farthest = 0, slowestOnGrass = 1e9f;
    bool wasOnGrass = false;
    for (int i = 0; i < 4 * 60; ++i) {
        game.engine.frame(kDt);
        const Vec3 p = car()->transform().position();
        const float side = std::fabs(lap->lateral(p));
        farthest = std::max(farthest, side);
        if (side > lap->halfWidth(p.x) + 2) {
            wasOnGrass = true;
            slowestOnGrass = std::min(slowestOnGrass, speedKmh());
        }
    }
    EXPECT_TRUE(wasOnGrass) << "the car never left the road";
    EXPECT_LT(farthest, 15.0f) << "the car went through the wall";
    EXPECT_LT(slowestOnGrass, 80.0f) << "the grass cost no speed";

    // R put it back on the road, and the driver takes it on again.
    run(3.5f);
    const Vec3 p = car()->transform().position();
    EXPECT_LT(std::fabs(lap->lateral(p)), lap->halfWidth(p.x)) << "not back on the road";
    EXPECT_GT(speedKmh(), 60.0f) << "not racing again";
}

TEST_F(RaceRoads, ACarFarFromThePlayerStillMeetsTheWallsAndTheRoad) {
    // The player's car stands at the start; two rivals are thrown at the walls,
    // one far down the road ahead and one a lap behind where it raced.
    if (!start(4, "")) return;
    run(2);
    const LapRoad* lap = road();
    ASSERT_NE(lap, nullptr);
    struct Throw {
        const char* path;
        float x;     // where along the road
        float side;  // towards which wall
    };
    for (const Throw& t : {Throw{"Race/Field/Ace", 2600, 1}, Throw{"Race/Field/Zed", 4300, -1},
                           Throw{"Race/Field/Nova", -30 + 2 * lap->period(), 1}}) {
        SCOPED_TRACE(t.path);
        GameObject* rival = game.engine.findByPath(t.path);
        ASSERT_NE(rival, nullptr);
        rival->getComponent<AiVehicleController>()->enabled = false;
        rival->transform().setPosition(lap->point(t.x) + Vec3(0, 0.6f, 0));
        rival->transform().setEulerAngles(Vec3(0, lap->headingDegrees(t.x), 0));
        rival->getComponent<RigidBody>()->setVelocity(lap->side(t.x) * (25.0f * t.side) + lap->direction(t.x) * 20.0f);
    }
    float farthest = 0, lowest = 1e9f;
    for (int i = 0; i < 3 * 60; ++i) {
        game.engine.frame(kDt);
        for (const char* path : {"Race/Field/Ace", "Race/Field/Zed", "Race/Field/Nova"}) {
            const Vec3 p = game.engine.findByPath(path)->transform().position();
            farthest = std::max(farthest, std::fabs(lap->lateral(p)));
            lowest = std::min(lowest, p.y);
        }
    }
    EXPECT_LT(farthest, 15.0f) << "a car far from the player went through where the wall should be";
    EXPECT_GT(lowest, 0.2f) << "a car far from the player has no road under it";
}

TEST_F(RaceRoads, InAWholeRaceOfTheFiercestFieldNoCarEverFallsBelowTheRoad) {
    if (!start(7, "0 autodrive on\n")) return;
    std::vector<Ref<RigidBody>> cars;
    game.engine.forEach<VehicleController>(
        [&](VehicleController& vc) { cars.emplace_back(vc.gameObject().getComponent<RigidBody>()); });
    ASSERT_EQ(cars.size(), 10u);
    float lowest = 1e9f;
    for (int i = 0; i < 260 * 60 && WinLooseScript::winPoint == 0 && WinLooseScript::loosePoint == 0; ++i) {
        game.engine.frame(kDt);
        for (const Ref<RigidBody>& c : cars)
            if (c) lowest = std::min(lowest, c->transform().position().y);
    }
    EXPECT_TRUE(WinLooseScript::winPoint > 0 || WinLooseScript::loosePoint > 0) << "the race never ended";
    EXPECT_GT(lowest, -0.5f) << "a car fell below the road";
}

TEST_F(RaceRoads, ACarBelowTheWorldOrOnItsRoofIsPutBackOnTheRoadFacingAlongIt) {
    if (!start(2, "0 autodrive on\n")) return;
    run(12);
    const LapRoad* lap = road();
    ASSERT_NE(lap, nullptr);
    GameObject* rival = game.engine.findByPath("Race/Field/Cruz");
    GameObject* wreck = game.engine.findByPath("Race/Field/Zed");
    ASSERT_TRUE(rival && wreck);
    const float rivalX = rival->transform().position().x;
    rival->transform().setPosition({rivalX, -40, 300});  // fallen off the world
    // Another lies still on its roof in the middle of the road.
    const float wreckX = wreck->transform().position().x;
    wreck->getComponent<AiVehicleController>()->topSpeed = 0;
    wreck->transform().setPosition(lap->point(wreckX) + Vec3(0, 1.2f, 0));
    wreck->transform().setEulerAngles({0, lap->headingDegrees(wreckX), 180});
    wreck->getComponent<RigidBody>()->setVelocity(Vec3(0));
    run(0.5f);
    const Vec3 r = rival->transform().position();
    EXPECT_GT(r.y, 0) << "still below the world";
    EXPECT_LT(std::fabs(lap->lateral(r)), lap->halfWidth(r.x)) << "not on the road";
    EXPECT_NEAR(r.x, rivalX, 12) << "put back where it was racing";
    EXPECT_GT(glm::dot(rival->transform().forward(), lap->direction(r.x)), 0.95f) << "facing along the road";
    run(3);
    EXPECT_GT(wreck->transform().up().y, 0.9f) << "still on its roof";
    const Vec3 w = wreck->transform().position();
    EXPECT_LT(std::fabs(lap->lateral(w)), lap->halfWidth(w.x));
}

TEST_F(RaceRoads, EverySelectionRacesInItsOwnPaintUnderTheGaragesCarNumber) {
    for (int selection : {6, 7}) {
        CarSellection::colorPoint = selection;
        InProcessGame g{LAPLINE_CONTENT_DIR, reg};
        ASSERT_TRUE(ShippedGame::start(g, selection + 7, ""));
        for (int i = 0; i < 3; ++i) g.engine.frame(kDt);
        const auto* body = g.engine.findByPath("Race/Player/Spin/Body")->getComponent<MeshRenderer>();
        EXPECT_EQ(body->material.mainTexture.name, "paint_" + std::to_string(selection));
        const GameObject* panel =
            g.engine.findByPath(("Race/Canvas/RacePanel/SpeedPanel" + std::to_string(selection)).c_str());
        ASSERT_NE(panel, nullptr);
        EXPECT_TRUE(panel->activeInHierarchy());
        const auto* name =
            g.engine.findByPath(("Race/Canvas/RacePanel/SpeedPanel" + std::to_string(selection) + "/CarName").c_str())
                ->getComponent<Text>();
        EXPECT_EQ(name->text().rfind("CAR " + std::to_string(rewards::carNumber(selection)) + " ", 0), 0u)
            << name->text();
    }
}

}  // namespace
}  // namespace lap
