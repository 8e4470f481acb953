// The computer driver's speed on a straight of a road route: it holds its own
// top speed alone; a wake, a car to get by or a front far ahead take it past
// that, but never past 96 % of what its car can do, so no rival outruns the
// player's car on a straight.
#include "platform/vehicle/AiDriver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lap {
namespace {

struct StraightCase {
    const char* name;
    float top;       // km/h, its own top speed
    float speed;     // km/h it is doing
    float otherAt;   // metres ahead of it (along +X) another car is, in its lane; 0 for none
    float otherKmh;  // that car's speed
    bool throttles;  // whether it still speeds up
};

class OnAStraight : public ::testing::TestWithParam<StraightCase> {};

TEST_P(OnAStraight, SpeedsUpOnlyWhereItShould) {
    const StraightCase& c = GetParam();
    // A straight road route along +X, a point every 4 m, repeating every 400 m.
    std::vector<Vec3> points;
    for (int i = 0; i < 100; ++i) points.emplace_back(4.0f * static_cast<float>(i), 0.55f, 0);
    AiGoal goal;
    goal.path = &points;
    goal.repeat = Vec3(400, 0, 0);
    goal.topSpeed = c.top;
    goal.carTop = 180;
    goal.cornerGrip = 8;
    goal.brakeDecel = 7;
    AiCarState me{Vec3(1000, 0.55f, 0), Vec3(1, 0, 0), c.speed};
    std::vector<AiCarState> traffic{me};  // the traffic holds every car, itself too
    if (c.otherAt > 0) traffic.push_back({Vec3(1000 + c.otherAt, 0.55f, 0), Vec3(1, 0, 0), c.otherKmh});
    goal.others = traffic.data();
    goal.otherCount = static_cast<int>(traffic.size());
    AiDriver driver;
    const DriveInput in = driver.drive(me, goal, 1.0f / 60);
    EXPECT_EQ(in.throttle > 0, c.throttles) << "throttle " << in.throttle << ", brake " << in.brake;
}

INSTANTIATE_TEST_SUITE_P(
    Driver, OnAStraight,
    ::testing::Values(StraightCase{"aloneBelowItsTop", 150, 147, 0, 0, true},
                      StraightCase{"aloneAtItsTop", 150, 151, 0, 0, false},
                      StraightCase{"inAWakePastItsTop", 150, 153, 16, 150, true},
                      StraightCase{"inAWakeNeverPastTheCeiling", 170, 174, 16, 170, false},
                      StraightCase{"farBehindTheFrontPastItsTop", 150, 151, 200, 150, true},
                      StraightCase{"farBehindTheFrontNeverPastTheCeiling", 171, 174, 200, 171, false}),
    [](const ::testing::TestParamInfo<StraightCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lap
