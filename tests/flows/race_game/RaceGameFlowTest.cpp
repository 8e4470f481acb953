// Whole races of the shipped content, run by the built game headless with a
// script and read back from its trace, each run stopped once the result screen
// is up: the computer driver at the player's wheel gets round every road and
// wins the first two races; holding the throttle and never steering loses from
// the third race on; a player who stops is beaten by the field. Whoever wins,
// the result screen tells it the same way: a win pays and says first place, a
// loss says LOOSER and never first.
#include "support/GameRun.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using lap::testing::GameRun;
using lap::testing::TestDir;

constexpr int kRaces = 8;
constexpr int kFirstRaceScene = 7;

// Race `race` (0 to 7) played with `script`, ended once the result scene has
// shown its three result labels (or after 300 s of run time at the latest).
GameRun playRace(int race, const std::string& script) {
    const TestDir dir("lapline-race-game");
    auto resultShown = [](const GameRun& r) {
        long scene = r.find("scene 5 lost");
        if (scene < 0) scene = r.find("scene 6 won");
        return scene >= 0 && r.findPrefix("label ResultTime ", scene) >= 0 &&
               r.findPrefix("label ResultPlace ", scene) >= 0 && r.findPrefix("label ResultPoints ", scene) >= 0;
    };
    return lap::testing::playHeadlessUntil(
        dir, {script, "--scene " + std::to_string(race + kFirstRaceScene) + " --seconds 300"}, resultShown);
}

std::string raceName(const ::testing::TestParamInfo<int>& info) { return "race" + std::to_string(info.param); }

// What every finished race shows, won or lost: the result comes 4 s after the
// race is decided, and the result screen says the same as the race did.
void expectTheResultScreenTellsTheResult(const GameRun& r) {
    const long win = r.find("log Win..."), loss = r.find("log Loose...");
    ASSERT_TRUE(win >= 0 || loss >= 0) << "nobody finished the race";
    ASSERT_FALSE(win >= 0 && loss >= 0) << "the race was both won and lost";
    const long decided = win >= 0 ? win : loss;
    const long shown = r.find(win >= 0 ? "scene 6 won" : "scene 5 lost", decided);
    ASSERT_GE(shown, 0) << "the result scene did not follow";
    EXPECT_NEAR(r.events[shown].time - r.events[decided].time, 4.0, 0.05);
    EXPECT_GE(r.find(win >= 0 ? "label ResultText \"WINNER\"" : "label ResultText \"LOOSER\""), 0);
    const long firstPlace = r.find("label ResultPlace \"PLACE 1st / 10\"", shown);
    if (win >= 0) {
        EXPECT_GE(firstPlace, 0) << "a win is first place";
        // The race's points: the win bonus and 10 for each ramp flight (two ramps a lap).
        bool paid = false;
        for (int points = 50; points <= 50 + 10 * 2 * 3; points += 10)
            paid = paid ||
                   r.find("label ResultPoints \"POINTS +" + std::to_string(points) + "  (WIN BONUS +50)\"", shown) >= 0;
        EXPECT_TRUE(paid);
        // The win bonus is paid into the saved balance (a ramp on the way may add its 10).
        EXPECT_GE(r.storedInt("PointCount"), 50);
    } else {
        EXPECT_LT(firstPlace, 0) << "a loss is never first place";
        EXPECT_GE(r.findPrefix("label ResultPlace \"PLACE ", shown), 0);
        EXPECT_GE(r.findPrefix("label ResultPoints \"POINTS +", shown), 0);
        EXPECT_GE(r.findPrefix("label ResultLaps \"LAPS ", shown), 0) << "the player's own laps";
    }
    // The time is the player's after a win, the winner's after a loss.
    EXPECT_GE(r.findPrefix(win >= 0 ? "label ResultTime \"TIME " : "label ResultTime \"WINNER'S TIME ", shown), 0);
}

// The computer driver at the player's wheel, one run a race.
class ComputerDriven : public ::testing::TestWithParam<int> {};

TEST_P(ComputerDriven, GetsRoundTheRoadLapByLapAndTheResultScreenTellsHowItEnded) {
    const int race = GetParam();
    const GameRun r = playRace(race, "0 autodrive on\n");
    ASSERT_EQ(r.code, 0) << r.out.substr(0, 2000);
    ASSERT_FALSE(r.events.empty());
    EXPECT_EQ(r.events.front().text,
              "scene " + std::to_string(race + kFirstRaceScene) + " race" + std::to_string(race));

    // The lap counter in order, each lap a real stretch of road.
    const std::vector<long> laps =
        r.inOrder({"label LapText \"0/3\"", "label LapText \"1/3\"", "label LapText \"2/3\""});
    ASSERT_EQ(laps.size(), 3u);
    ASSERT_GE(laps.back(), 0);
    const double lap2 = r.events[laps[2]].time - r.events[laps[1]].time;
    EXPECT_GT(r.events[laps[1]].time - r.events[laps[0]].time, 40.0) << "the first lap came too soon";
    EXPECT_GT(lap2, 40.0) << "the second lap came too soon";
    EXPECT_LT(lap2, 80.0) << "the second lap took too long";

    expectTheResultScreenTellsTheResult(r);

    if (race < 2) {
        // The first two races are the driver's: three laps of a winding road,
        // two to four minutes of game time, with the final-lap banner on the way.
        const long win = r.find("log Win...");
        ASSERT_GE(win, 0) << "the race was not won";
        EXPECT_GT(r.events[win].time, 120.0);
        EXPECT_LT(r.events[win].time, 240.0);
        const long finish = r.find("label LapText \"FINISH\"", laps[2]);
        EXPECT_GE(finish, 0) << "no finish on the lap counter";
        EXPECT_GT(r.events[finish].time - r.events[laps[2]].time, 40.0);
        EXPECT_GE(r.find("label FinalBanner \"FINAL LAP\""), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Races, ComputerDriven, ::testing::Range(0, kRaces), raceName);

// A car that only holds the throttle crashes into the first bend and stays
// behind: from the third race on, the field beats it.
class ThrottleOnly : public ::testing::TestWithParam<int> {};

TEST_P(ThrottleOnly, LosesTheRace) {
    const GameRun r = playRace(GetParam(), "0 hold Up 300\n");
    ASSERT_EQ(r.code, 0) << r.out.substr(0, 2000);
    EXPECT_GE(r.find("log Loose..."), 0) << "the field never beat a car that cannot steer";
    EXPECT_FALSE(r.hasEvent("log Win..."));
    expectTheResultScreenTellsTheResult(r);
}

INSTANTIATE_TEST_SUITE_P(Races, ThrottleOnly, ::testing::Range(2, kRaces), raceName);

TEST(RaceGame, APlayerWhoStopsIsOvertakenByTheFieldAndReachesTheLossScene) {
    // Drive into the race, then brake to a standstill and wait.
    const GameRun r = playRace(0, "0 autodrive on\n20 autodrive off\n20 hold Down 3.2\n");
    ASSERT_EQ(r.code, 0) << r.out.substr(0, 2000);

    const long loss = r.find("log Loose...");
    ASSERT_GE(loss, 0) << "the field never finished the race";
    EXPECT_FALSE(r.hasEvent("label LapText \"1/3\"")) << "the stopped car completed a lap";
    // The opponents drive the whole three laps before they win.
    EXPECT_GT(r.events[loss].time, 120.0);
    // The stopped car drops to the back of the standings.
    EXPECT_GE(r.find("label PlaceText \"10th / 10\""), 0);
    expectTheResultScreenTellsTheResult(r);
}

}  // namespace
