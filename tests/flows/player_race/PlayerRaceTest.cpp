// A race as its player meets it, in-process with the shipped content and real
// physics: the whole field held on the grid through "3", "2", "1" with the
// controls card up, let go at once at GO, the race clock counting from there;
// the game moving the player's car only when it cannot go on; and where R
// puts it back.
#include "app/App.h"
#include "car/FindPlayerRaycast.h"
#include "car/RestartPosition.h"
#include "garage/GarbageScript.h"
#include "menus/ControlsHint.h"
#include "platform/core/Engine.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/TexturePatterns.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/VehicleController.h"
#include "race/LapManagerScript.h"
#include "race/RaceRecord.h"
#include "race/RaceRoad.h"
#include "race/WinLooseScript.h"
#include "support/InProcessGame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lap {
namespace {

using lap::testing::InProcessGame;

constexpr int kFirstRace = 7;
constexpr float kGo = 3.0f;  // seconds of the countdown

class PlayerRace : public lap::testing::ShippedGame {};

std::vector<GameObject*> cars(Engine& e) {
    std::vector<GameObject*> all;
    e.forEach<VehicleController>([&](VehicleController& vc) { all.push_back(&vc.gameObject()); });
    return all;
}

TEST_F(PlayerRace, TheCountdownHoldsTheWholeFieldOnTheGridAndTheRaceClockStartsAtGo) {
    InProcessGame game(LAPLINE_CONTENT_DIR, reg);
    // The player is on the throttle from the first frame, as an eager player is.
    if (!start(game, kFirstRace, "0 hold Up 20\n")) return;
    Engine& e = game.engine;
    e.frame(kDt);
    const std::vector<GameObject*> field = cars(e);
    ASSERT_EQ(field.size(), 10u);
    run(e, 0.5f);  // settled on their springs
    std::vector<Vec3> grid;
    for (GameObject* c : field) grid.push_back(c->transform().position());
    const Text* count = e.findByPath("Race/Canvas/RacePanel/Countdown")->getComponent<Text>();
    const GameObject* card = e.findByPath("Race/Canvas/RacePanel/ControlsHint");
    const GameObject* prompt = e.findByPath("Race/Canvas/RacePanel/RespawnPrompt");
    ASSERT_TRUE(count && card && prompt);

    // The numbers over the grid, a second each, with the controls card up, and nobody moving.
    std::string seen;
    while (e.gameTime() < kGo - 0.02) {
        e.frame(kDt);
        if (count->enabled && (seen.empty() || seen.back() != count->text().back())) seen += count->text();
        ASSERT_TRUE(card->activeInHierarchy()) << "at " << e.gameTime() << " s";
        ASSERT_FALSE(prompt->activeInHierarchy()) << "standing on the grid is not being stuck";
        for (size_t i = 0; i < field.size(); ++i) {
            Vec3 d = field[i]->transform().position() - grid[i];
            d.y = 0;
            ASSERT_LT(glm::length(d), 0.05f) << field[i]->name << " left the grid at " << e.gameTime() << " s";
        }
    }
    EXPECT_EQ(seen, "321");

    // GO: the card goes, and every car is away within the next second.
    run(e, 0.1f);
    EXPECT_EQ(count->text(), "GO!");
    EXPECT_FALSE(card->activeInHierarchy()) << "the card covers the road while racing";
    run(e, 1.0f);
    for (size_t i = 0; i < field.size(); ++i)
        EXPECT_GT(field[i]->transform().position().x - grid[i].x, 1.0f) << field[i]->name << " stayed on the grid";
    run(e, 1.0f);
    EXPECT_FALSE(count->enabled) << "GO! stays up over the race";

    // The race clock runs from GO, not from the grid.
    const double go = game.physics.vehicles().holdEnd();
    EXPECT_NEAR(go, kGo, 0.02);
    WinLooseScript::winPoint = 1;
    e.frame(kDt);
    ASSERT_TRUE(RaceRecord::last.fresh);
    EXPECT_NEAR(RaceRecord::last.seconds, e.gameTime() - go, 1.5f * kDt);
}

// The game moves the player's car only when it cannot go on: below the world,
// past the walls, or on its roof or side for 2 s. Stopped or turned across
// the road it stays where it is, for the player to drive on or put back, and
// the respawn key and button come up in front of the player.
TEST_F(PlayerRace, ThePlayersCarIsPutBackOnlyWhenItCannotGoOn) {
    const struct Case {
        const char* name;
        float lateral;  // metres from the centre line, + to the +Z side
        float height;   // metres above the road
        Vec3 turn;      // degrees: pitch, heading off the road's, roll
        bool throttle;  // held down all along
        bool kept;      // kept in that pose (as a wall it leans on would), not left to fall
        float stays;    // seconds it is still where it was put (0: none)
        float rescued;  // seconds by which it is back at the respawn point (0: never, watched 8 s)
    } cases[] = {
        {"below the world", 0, -8, {0, 0, 0}, false, false, 0, 0.2f},
        {"past the walls", 22, 0.6f, {0, 0, 0}, false, false, 0.8f, 1.3f},
        {"on its roof", 0, 1.2f, {0, 0, 180}, false, false, 1.8f, 2.3f},
        {"on its side", 0, 1.0f, {0, 0, 90}, false, true, 1.8f, 2.3f},
        {"standing still turned across the road", 2, 0.6f, {0, 70, 0}, false, false, 8, 0},
        {"held at full throttle nose to the wall", 11, 0.6f, {0, -85, 0}, true, false, 8, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InProcessGame game(LAPLINE_CONTENT_DIR, reg);
        if (!start(game, kFirstRace, "")) return;
        Engine& e = game.engine;
        run(e, 1);
        // The button's own colour, while nobody stands stuck.
        const Color buttonColour = e.findByPath("Race/Canvas/RacePanel/RespawnButton")->getComponent<Image>()->color;
        run(e, kGo + 4);                               // racing; the player never left the grid
        e.findByPath("Race/Field")->setActive(false);  // and no rival comes by to push it
        const RaceRoad* road = RaceRoad::current();
        ASSERT_TRUE(road && !road->road().empty());
        const LapRoad& lap = road->road();
        GameObject* car = e.findWithTag("Player");
        const RestartPosition* restart = e.findByPath("Race/RestartPos")->getComponent<RestartPosition>();
        ASSERT_TRUE(car && restart && restart->rePos);
        const Vec3 respawn = restart->rePos->transform().position();

        // Just short of a marker, clear of every touch zone (each lies a little way ahead of its marker).
        std::vector<float> spots;
        e.forEach<FindPlayerRaycast>([&](FindPlayerRaycast& m) { spots.push_back(m.transform().position().x); });
        std::sort(spots.begin(), spots.end());
        const auto next = std::upper_bound(spots.begin(), spots.end(), 50.0f);
        ASSERT_TRUE(next != spots.end());
        const float x = *next - 1.5f;
        const Vec3 at = lap.point(x) + lap.side(x) * c.lateral + Vec3(0, c.height, 0);
        car->transform().setPosition(at);
        const Vec3 pose(c.turn.x, lap.headingDegrees(x) + c.turn.y, c.turn.z);
        car->transform().setEulerAngles(pose);
        car->getComponent<RigidBody>()->setVelocity(Vec3(0));
        car->getComponent<RigidBody>()->setAngularVelocity(Vec3(0));
        e.input().setKey(Key::Up, c.throttle);
        float jump = 0;  // the longest way it went in one frame
        float backAt = -1;
        Vec3 last = at;
        for (float t = 0; t < (c.rescued > 0 ? c.rescued : 8.0f) && backAt < 0; t += kDt) {
            if (c.kept) {
                car->transform().setEulerAngles(pose);
                car->getComponent<RigidBody>()->setAngularVelocity(Vec3(0));
            }
            e.frame(kDt);
            const Vec3 p = car->transform().position();
            if (std::hypot(p.x - respawn.x, p.z - respawn.z) < 3)
                backAt = t + kDt;
            else
                jump = std::max(jump, glm::length(p - last));
            last = p;
        }
        if (c.rescued > 0) {
            ASSERT_GT(backAt, 0) << "not put back within " << c.rescued << " s";
            EXPECT_GT(backAt, c.stays) << "put back too soon";
        } else {
            EXPECT_LT(backAt, 0) << "put back after " << backAt << " s";
            // Instead the respawn key and button are put in front of the player.
            EXPECT_TRUE(e.findByPath("Race/Canvas/RacePanel/RespawnPrompt")->activeInHierarchy());
            EXPECT_NE(e.findByPath("Race/Canvas/RacePanel/RespawnButton")->getComponent<Image>()->color, buttonColour);
        }
        EXPECT_LT(jump, 1.0f) << "moved by the game";
    }
}

// Where R puts the car: on the road, facing along it, a short way behind the
// farthest point the car reached and never ahead of it (a marker is touched
// only once the car's middle has passed it, so a respawn skips no bend and no
// lap box), with a marker on the straight after every bend, and the start
// line's own marker behind the player's place on the grid.
class EveryRace : public PlayerRace, public ::testing::WithParamInterface<int> {};

TEST_P(EveryRace, HasRespawnMarkersCloseBehindTheCarAndNeverAheadOfIt) {
    InProcessGame game(LAPLINE_CONTENT_DIR, reg);
    if (!start(game, kFirstRace + GetParam(), "")) return;
    Engine& e = game.engine;
    run(e, 0.1f);
    const RaceRoad* road = RaceRoad::current();
    ASSERT_TRUE(road && !road->road().empty());
    const LapRoad& lap = road->road();
    const GameObject* car = e.findWithTag("Player");
    const BoxCollider* body = car ? car->getComponent<BoxCollider>() : nullptr;
    ASSERT_TRUE(body);
    const float nose = body->center.z + body->size.z / 2;  // metres ahead of the car's middle
    struct Marker {
        float x;
        const GameObject* o;
    };
    std::vector<Marker> markers;
    e.forEach<FindPlayerRaycast>([&](FindPlayerRaycast& m) {
        if (m.objectActive()) markers.push_back({m.transform().position().x, &m.gameObject()});
    });
    std::sort(markers.begin(), markers.end(), [](const Marker& a, const Marker& b) { return a.x < b.x; });
    ASSERT_GT(markers.size(), 30u);
    const GameObject* startMarker = e.findByPath("Race/Markers/StartMarker");
    ASSERT_TRUE(startMarker);
    // A zone holds a point when the point lies inside its box, in the marker's frame.
    auto holds = [](const GameObject* m, const Vec3& p) {
        const BoxCollider* box = m->getComponent<BoxCollider>();
        const Vec3 local = glm::conjugate(m->transform().rotation()) * (p - m->transform().position()) - box->center;
        return std::fabs(local.x) <= box->size.x / 2 && std::fabs(local.y) <= box->size.y / 2 &&
               std::fabs(local.z) <= box->size.z / 2;
    };
    // On the grid the car stands past the start line's marker and touches it, so RESPAWN is there from the start.
    EXPECT_LE(startMarker->transform().position().x, car->transform().position().x)
        << "R on the grid puts the car ahead of its place";
    EXPECT_TRUE(holds(startMarker, car->transform().position() + car->transform().forward() * (nose - 0.2f)))
        << "the car on the grid does not touch the start line's marker";
    const float end = 3 * lap.period() - 100;  // the finish lies a little short of three whole laps
    for (size_t i = 0; i < markers.size(); ++i) {
        const Transform& t = markers[i].o->transform();
        const float x = markers[i].x;
        SCOPED_TRACE("the marker at " + std::to_string(x));
        EXPECT_LT(std::fabs(lap.lateral(t.position())), 0.5f) << "off the road";
        EXPECT_GT(glm::dot(t.forward(), lap.direction(x)), 0.995f) << "not along the road";
        // Where the zone begins along the road: a car whose nose reaches it has its middle past the marker.
        const BoxCollider* zone = markers[i].o->getComponent<BoxCollider>();
        const float from = zone->center.z - zone->size.z / 2;
        EXPECT_GE(from, nose) << "touched before the car's middle reaches it";
        // And no car drives past it untouched: a car against either wall still reaches it (the car's side
        // nearer the middle stands 12.8 m out).
        const Vec3 rear = t.transformPoint(Vec3(0, zone->center.y, from + 0.01f));
        for (float across : {-12.7f, -9.0f, 0.0f, 9.0f, 12.7f})
            EXPECT_TRUE(holds(markers[i].o, rear + lap.side(x) * across - Vec3(0, rear.y - 1, 0)))
                << "a car " << across << " m across passes it untouched";
        if (i > 0 && x < end) {
            EXPECT_LT(x - markers[i - 1].x, 25) << "far from the marker before it";
        }
    }
    int bends = 0;
    for (float x = 5; x < end; x += 1) {
        const float c = std::fabs(lap.curvature(x));
        if (c < 0.006f || c < std::fabs(lap.curvature(x - 1)) || c < std::fabs(lap.curvature(x + 1))) continue;
        ++bends;  // the tightest point of a bend: a marker where the road runs straighter after it
        const bool after = std::any_of(markers.begin(), markers.end(), [&](const Marker& m) {
            return m.x > x && m.x < x + 110 && std::fabs(lap.curvature(m.x)) < 0.5f * c;
        });
        EXPECT_TRUE(after) << "no marker on the road after the bend at " << x;
    }
    EXPECT_GT(bends, 6) << "the road has few bends";
}

// The road's edge reads at a glance in every race, night and volcano too: the
// road and the ground beside it differ clearly in brightness (the same light
// falls on both), and the road the race's selection drives on carries a
// bright line along each edge.
TEST_P(EveryRace, ItsRoadStandsOutFromTheGroundAndHasEdgeLines) {
    InProcessGame game(LAPLINE_CONTENT_DIR, reg);
    if (!start(game, kFirstRace + GetParam(), "")) return;
    Engine& e = game.engine;
    const GameObject* tile = e.findByPath("Race/Track/Tile0");
    ASSERT_NE(tile, nullptr);
    const auto* looks = e.findByPath("Race/Track/Tile0/Road")->getComponent<GarbageScript>();
    const auto* road = e.findByPath("Race/Track/Tile0/Road")->getComponent<MeshRenderer>();
    const auto* ground = e.findByPath("Race/Track/Tile0/Grass")->getComponent<MeshRenderer>();
    ASSERT_TRUE(looks && road && ground);
    ASSERT_GT(looks->textures.size(), static_cast<size_t>(GetParam()));
    auto pixels = [](const std::string& name) {
        Pixels px;
        EXPECT_TRUE(makeShippedTexture(name, px) || makeGeneratedTexture(name, px)) << name;
        return px;
    };
    auto luminance = [](const Pixels& px, int x, int y) {
        const uint8_t* p = &px.rgba[(static_cast<size_t>(y) * px.width + x) * 4];
        return (0.3f * p[0] + 0.59f * p[1] + 0.11f * p[2]) / 255;
    };
    const float tint = [](const Color& c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }(road->material.color);
    const Pixels surface = pixels(looks->textures[GetParam()].name);
    const Pixels dirt = pixels(ground->material.mainTexture.name);
    // The middle of the road, clear of its lines, against the ground's average.
    double roadSum = 0, groundSum = 0;
    int roadN = 0, groundN = 0;
    for (int y = 0; y < surface.height; ++y)
        for (int x = surface.width * 15 / 100; x < surface.width * 45 / 100; ++x, ++roadN)
            roadSum += luminance(surface, x, y);
    for (int y = 0; y < dirt.height; ++y)
        for (int x = 0; x < dirt.width; ++x, ++groundN) groundSum += luminance(dirt, x, y);
    const auto& g = ground->material.color;
    const double roadLight = tint * roadSum / roadN;
    const double groundLight = (0.3 * g.r + 0.59 * g.g + 0.11 * g.b) * groundSum / groundN;
    EXPECT_GT(std::max(roadLight, groundLight) / std::max(std::min(roadLight, groundLight), 1e-6), 1.5)
        << "road " << roadLight << " against the ground " << groundLight;
    // A line along each edge: a column near it that is bright from end to end.
    for (const auto& [from, to] : {std::pair{0.0f, 0.15f}, std::pair{0.85f, 1.0f}}) {
        bool line = false;
        for (int x = static_cast<int>(from * surface.width); x < static_cast<int>(to * surface.width) && !line; ++x) {
            bool bright = true;
            for (int y = 0; y < surface.height && bright; ++y) bright = luminance(surface, x, y) > 0.8f;
            line = bright;
        }
        EXPECT_TRUE(line) << "no edge line between u " << from << " and " << to;
    }
}

INSTANTIATE_TEST_SUITE_P(Races, EveryRace, ::testing::Range(0, 8),
                         [](const auto& info) { return "race" + std::to_string(info.param); });

// Crashed into the outer wall of a bend and stopped there, R puts the car
// back on the road a short way behind where it crashed, facing along the
// road: never past the rest of the bend.
TEST_F(PlayerRace, RAfterACrashInABendPutsTheCarBackJustBehindWhereItCrashed) {
    InProcessGame game(LAPLINE_CONTENT_DIR, reg);
    if (!start(game, kFirstRace + 3, "18 key R\n")) return;
    Engine& e = game.engine;
    run(e, kGo + 6);  // the field is far up the road
    const LapRoad& lap = RaceRoad::current()->road();
    GameObject* car = e.findWithTag("Player");
    // Straight on at 110 km/h into the sharp bend at 930 m, nobody at the wheel.
    const float from = 850;
    car->transform().setPosition(lap.point(from) + Vec3(0, 0.6f, 0));
    car->transform().setEulerAngles(Vec3(0, lap.headingDegrees(from), 0));
    car->getComponent<RigidBody>()->setVelocity(lap.direction(from) * (110 / 3.6f));
    float farthest = from;
    for (int n = std::lround(8.9f / kDt); n > 0; --n) {  // stopped against the outer wall, a little way along it
        e.frame(kDt);
        farthest = std::max(farthest, car->transform().position().x);
    }
    const Vec3 crash = car->transform().position();
    ASSERT_LT(car->getComponent<VehicleController>()->currentSpeed(), 5) << "not stopped at the wall";
    ASSERT_GT(std::fabs(lap.lateral(crash)), lap.halfWidth(crash.x)) << "not off the road";
    ASSERT_GT(std::fabs(lap.curvature(crash.x)), 0.006f) << "not in the bend";
    run(e, 0.2f);  // R
    const Vec3 p = car->transform().position();
    EXPECT_LE(p.x, farthest) << "put back ahead of where the car had been";
    EXPECT_GT(p.x, farthest - 30) << "put back far behind where it crashed";
    EXPECT_LT(std::fabs(lap.lateral(p)), lap.halfWidth(p.x) - 2) << "not on the road";
    EXPECT_GT(glm::dot(car->transform().forward(), lap.direction(p.x)), 0.99f) << "not facing along the road";
}

// R pressed anywhere, at speed, in bends, on a lap driven by the computer:
// the car never lands ahead of the farthest point it had reached, and the
// trace tells every time it was put back.
TEST_F(PlayerRace, RPressedAnywhereOnALapNeverGainsGround) {
    std::string script = "3 autodrive on\n";
    for (float t = 6; t < 80; t += 2.7f) script += std::to_string(t) + " key R\n";
    InProcessGame game(LAPLINE_CONTENT_DIR, reg);
    if (!start(game, kFirstRace + 3, script)) return;
    Engine& e = game.engine;
    int traced = 0;
    e.setTraceSink([&](std::string_view line) { traced += line.find(" respawn Player key ") != line.npos; });
    const GameObject* car = e.findWithTag("Player");
    ASSERT_TRUE(car);
    run(e, 1);  // on the grid
    float farthest = car->transform().position().x, worst = -1e9f;
    int moves = 0;
    Vec3 last = car->transform().position();
    for (int n = std::lround(79 / kDt); n > 0; --n) {
        e.frame(kDt);
        const Vec3 p = car->transform().position();
        if (glm::length(p - last) > 1.2f) {  // put back (no car covers that in a frame)
            ++moves;
            worst = std::max(worst, p.x - farthest);
        }
        farthest = std::max(farthest, p.x);
        last = p;
    }
    EXPECT_GT(farthest, 900) << "the lap was not driven";
    EXPECT_GT(moves, 15) << "R did not put the car back";
    EXPECT_EQ(traced, moves) << "respawns told in the trace";
    EXPECT_LE(worst, 0) << "R put the car " << worst << " m ahead of where it had been";
}

// The lost screen tells the player's own race: place and laps, the winner's
// time named as the winner's, and "so close" only when it was (second, or
// within a couple of seconds of the winner).
TEST_F(PlayerRace, TheLostScreenTellsThePlayersOwnRaceAndSaysSoCloseOnlyWhenItWas) {
    const char* close = "SO CLOSE! TRY ONE MORE TIME";
    const char* far = "KEEP AT IT! TRY AGAIN";
    const struct Case {
        const char* name;
        bool race;  // a race was lost (not a chase)
        int place, laps;
        float behind;
        const char* subline;
        const char* placeText;
        const char* lapsText;
    } cases[] = {
        {"second, a long way back", true, 2, 2, 9, close, "PLACE 2nd / 10", "LAPS 2/3"},
        {"sixth, in a bunch at the line", true, 6, 2, 1.5f, close, "PLACE 6th / 10", "LAPS 2/3"},
        {"fourth, 2.5 s back", true, 4, 2, 2.5f, far, "PLACE 4th / 10", "LAPS 2/3"},
        {"last, a lap down", true, 10, 1, 60, far, "PLACE 10th / 10", "LAPS 1/3"},
        {"a chase", false, 0, 0, 0, "TRY ONE MORE TIME", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RaceRecord::last = RaceSummaryData{};
        if (c.race) {
            RaceRecord::last.fresh = true;
            RaceRecord::last.seconds = 168.31f;
            RaceRecord::last.place = c.place;
            RaceRecord::last.laps = c.laps;
            RaceRecord::last.gapSeconds = c.behind;
            RaceRecord::last.gapMetres = c.behind * 40;
            RaceRecord::last.points = 10;
        }
        InProcessGame game(LAPLINE_CONTENT_DIR, reg);
        if (!start(game, 5, "")) return;
        game.engine.frame(kDt);
        auto text = [&](const char* path) { return game.engine.findByPath(path)->getComponent<Text>()->text(); };
        EXPECT_EQ(text("Canvas/Subline"), c.subline);
        EXPECT_EQ(text("Canvas/RaceAccount/ResultPlace"), c.placeText);
        EXPECT_EQ(text("Canvas/RaceAccount/ResultLaps"), c.lapsText);
        EXPECT_EQ(text("Canvas/RaceAccount/ResultTime"), c.race ? "WINNER'S TIME 2:48.31" : "");
    }
}

}  // namespace
}  // namespace lap
