// The field of the shipped races: every attempt draws a grid that is not in
// pace order, with the player's car in the back half of a close pack and every
// car on its own slot on the road; the same attempt (the same saved count of
// attempts) races exactly the same way, and the next attempt races otherwise.
#include "platform/core/Engine.h"
#include "platform/store/Store.h"
#include "platform/vehicle/AiVehicleController.h"
#include "platform/vehicle/VehicleController.h"
#include "race/RaceField.h"
#include "race/RaceRoad.h"
#include "state/StoreKeys.h"
#include "support/InProcessGame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <set>
#include <string>
#include <vector>

namespace lap {
namespace {

using lap::testing::InProcessGame;

class RaceFieldTest : public lap::testing::ShippedGame {
protected:
    // Race `race` at attempt `attempt` in `g`, its first frame run.
    RaceField* begin(InProcessGame& g, int race, int attempt, const std::string& script = "") {
        g.engine.store().setInt(keys::RaceAttempts, attempt);
        if (!start(g, race + 7, script)) return nullptr;
        g.engine.frame(kDt);
        GameObject* field = g.engine.findByPath("Race/Field");
        return field ? field->getComponent<RaceField>() : nullptr;
    }
    // Every car's position, player first, then the rivals in order.
    static std::vector<Vec3> positions(const RaceField& f) {
        std::vector<Vec3> p{f.player->transform().position()};
        for (const ObjectRef& r : f.rivals) p.push_back(r->transform().position());
        return p;
    }
};

TEST_F(RaceFieldTest, EveryAttemptDrawsAGridThatIsNotInPaceOrderWithThePlayerInTheBackHalf) {
    std::set<std::vector<int>> grids;
    for (int race : {0, 3, 7})
        for (int attempt : {0, 1, 2, 3, 4, 5}) {
            SCOPED_TRACE("race " + std::to_string(race) + ", attempt " + std::to_string(attempt));
            InProcessGame g{LAPLINE_CONTENT_DIR, reg};
            RaceField* f = begin(g, race, attempt);
            ASSERT_NE(f, nullptr);
            EXPECT_EQ(f->attempt(), attempt);
            EXPECT_EQ(g.engine.store().getInt(keys::RaceAttempts), attempt + 1) << "the attempt is counted";
            const std::vector<int>& slots = f->slots();
            ASSERT_EQ(slots.size(), 10u);
            EXPECT_EQ(std::set<int>(slots.begin(), slots.end()).size(), 10u) << "two cars on one slot";
            EXPECT_GE(slots[0], 5) << "the player starts in the front half";
            // The rivals from the front of the grid back are not ordered fastest first.
            std::vector<size_t> byGrid(f->rivals.size());
            std::iota(byGrid.begin(), byGrid.end(), size_t{0});
            std::sort(byGrid.begin(), byGrid.end(), [&](size_t a, size_t b) { return slots[a + 1] < slots[b + 1]; });
            bool fastestFirst = true;
            for (size_t k = 1; k < byGrid.size(); ++k)
                fastestFirst = fastestFirst && f->pace(byGrid[k - 1]) >= f->pace(byGrid[k]);
            EXPECT_FALSE(fastestFirst) << "the grid is in pace order";
            // A close pack on the road, behind the first lap box and clear of each other.
            const LapRoad& road = RaceRoad::current()->road();
            const std::vector<Vec3> at = positions(*f);
            float front = -1e9f, back = 1e9f;
            for (size_t i = 0; i < at.size(); ++i) {
                EXPECT_LT(std::fabs(road.lateral(at[i])), road.halfWidth(at[i].x) - 2) << "car " << i;
                front = std::max(front, at[i].x);
                back = std::min(back, at[i].x);
                for (size_t j = 0; j < i; ++j) EXPECT_GT(glm::length(at[i] - at[j]), 4.5f) << i << " on " << j;
            }
            EXPECT_LT(front - back, 45.0f) << "not a close pack";
            grids.insert(slots);
        }
    EXPECT_GE(grids.size(), 15u) << "attempts draw the same grid again and again";
}

// Difficulty comes from the bends: no rival, as any attempt draws it, is
// faster than the player's car on a straight, even in a wake or a pass
// (those reach 96 % of its car's top speed), and each race's field is at
// least as quick as the race before in both top speed and grip.
TEST_F(RaceFieldTest, NoRivalOutrunsThePlayersCarAndEachRaceIsQuickerThanTheOneBefore) {
    float lastTop = 0, lastGrip = 0;
    for (int race = 0; race < 8; ++race) {
        SCOPED_TRACE("race " + std::to_string(race));
        for (int attempt : {0, 1, 2}) {
            InProcessGame g{LAPLINE_CONTENT_DIR, reg};
            RaceField* f = begin(g, race, attempt);
            ASSERT_NE(f, nullptr);
            const auto* mine = f->player->getComponent<VehicleController>();
            ASSERT_NE(mine, nullptr);
            for (const ObjectRef& r : f->rivals) {
                const auto* ai = r->getComponent<AiVehicleController>();
                const auto* car = r->getComponent<VehicleController>();
                ASSERT_TRUE(ai && car) << r->name;
                EXPECT_LE(car->topSpeed, mine->topSpeed) << r->name << "'s car";
                EXPECT_LT(ai->topSpeed, 0.96f * mine->topSpeed) << r->name;
            }
            if (attempt > 0) continue;
            EXPECT_GE(f->topSpeed, lastTop);
            EXPECT_GE(f->cornerGrip, lastGrip);
            EXPECT_GT(f->topSpeed + 10 * f->cornerGrip, lastTop + 10 * lastGrip) << "no quicker than the race before";
            lastTop = f->topSpeed;
            lastGrip = f->cornerGrip;
        }
    }
}

TEST_F(RaceFieldTest, TheSameAttemptRacesTheSameAndTheNextOneRacesOtherwise) {
    // Half a minute of race 3 with the computer driving the player's car.
    auto race = [&](int attempt) {
        InProcessGame g{LAPLINE_CONTENT_DIR, reg};
        RaceField* f = begin(g, 3, attempt, "0 autodrive on\n");
        std::vector<Vec3> track;
        if (!f) return track;
        for (int second = 0; second < 30; ++second) {
            run(g.engine, 1);
            for (const Vec3& p : positions(*f)) track.push_back(p);
        }
        return track;
    };
    const std::vector<Vec3> a = race(4), b = race(4), c = race(5);
    ASSERT_FALSE(a.empty());
    ASSERT_EQ(a.size(), b.size());
    bool same = true;
    for (size_t i = 0; i < a.size(); ++i) same = same && a[i] == b[i];
    EXPECT_TRUE(same) << "the same attempt raced differently";
    ASSERT_EQ(a.size(), c.size());
    float apart = 0;
    for (size_t i = 0; i < a.size(); ++i) apart = std::max(apart, glm::length(a[i] - c[i]));
    EXPECT_GT(apart, 5.0f) << "the next attempt replayed the last one";
}

}  // namespace
}  // namespace lap
