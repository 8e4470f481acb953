// Whole games on the shipped content, as a player would go through them: from
// the title to the garage, a purchase, the loading screen, a race driven by the
// computer driver to a win and back to the menu; a race lost by standing still
// and what the lost screen says of it; and the chase and the endless road from
// the menu.
#include "platform/store/Store.h"
#include "support/GameRun.h"
#include "support/SeededStore.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using lap::testing::GameRun;
using lap::testing::TestDir;

GameRun play(const TestDir& dir, int scene, const std::string& script, int seconds) {
    return lap::testing::playHeadless(
        dir, {script, "--scene " + std::to_string(scene) + " --seconds " + std::to_string(seconds)});
}

// The scene loads of a trace, in order, as "<index> <name>".
std::vector<std::string> scenes(const GameRun& run) {
    std::vector<std::string> out;
    for (const lap::testing::TraceEvent& e : run.startingWith("scene ")) out.push_back(e.text.substr(6));
    return out;
}

// Button presses every `step` seconds from `from` to `to`: a press finds nothing
// until its scene is up, so the run needs no knowledge of how long a race takes.
std::string pressEvery(const std::string& button, int from, int to, int step = 2) {
    std::string s;
    for (int t = from; t <= to; t += step) s += std::to_string(t) + " press " + button + "\n";
    return s;
}

TEST(GameFlow, BuyASelectionRaceItToAWinAndGoBackToTheMenu) {
    TestDir dir("lapline-game");
    if (!lap::testing::seedStore(dir / "data" / "progress.db", {{"PointCount", 650}}))
        GTEST_SKIP() << "this build has no file store";
    GameRun run = play(dir, 0,
                       "0.5 press TapToPlay\n1.5 press GarageButton\n2.5 press NextButton\n3.5 press BuyButton\n"
                       "5 press PlayButton\n6 autodrive on\n" +
                           pressEvery("MenuButton", 40, 400) + "405 quit\n",
                       420);
    ASSERT_EQ(run.code, 0) << run.out.substr(0, 3000);
    EXPECT_EQ(scenes(run),
              (std::vector<std::string>{"0 title", "1 garage", "4 loading", "8 race1", "6 won", "0 title"}))
        << run.out.substr(0, 3000);
    EXPECT_TRUE(run.has("store Fill1 1"));
    EXPECT_TRUE(run.has("store PointCount 450"));
    for (const char* label : {"\"0/3\"", "\"1/3\"", "\"2/3\"", "\"FINISH\"", "\"WINNER\""})
        EXPECT_TRUE(run.has(label)) << label;
    EXPECT_TRUE(run.has("log Win..."));
    EXPECT_LT(run.at("\"1/3\""), run.at("\"2/3\""));
    EXPECT_LT(run.at("log Win..."), run.at("scene 6 won"));

    // What was bought is still there for the next run.
    lap::Store again;
    ASSERT_TRUE(again.open(dir / "data" / "progress.db"));
    EXPECT_EQ(again.getInt("Fill1"), 1);
}

TEST(GameFlow, APlayerWhoStandsStillLosesTheRace) {
    TestDir dir("lapline-game");
    GameRun run = play(dir, 7, pressEvery("MenuButton", 30, 400) + "405 quit\n", 420);
    ASSERT_EQ(run.code, 0) << run.out.substr(0, 3000);
    EXPECT_EQ(scenes(run), (std::vector<std::string>{"7 race0", "5 lost", "0 title"})) << run.out.substr(0, 3000);
    EXPECT_TRUE(run.has("log Loose..."));
    EXPECT_TRUE(run.has("\"LOOSER\""));
    EXPECT_FALSE(run.has("log Win..."));
    // The lost screen tells the player's own race: no lap, last place, a
    // whole race behind, and a loss that far is no close one.
    EXPECT_TRUE(run.hasEvent("label ResultLaps \"LAPS 0/3\""));
    EXPECT_TRUE(run.hasEvent("label ResultPlace \"PLACE 10th / 10\""));
    EXPECT_TRUE(run.hasEvent("label Subline \"KEEP AT IT! TRY AGAIN\""));
    const long gap = run.findPrefix("label ResultGap ");
    ASSERT_GE(gap, 0);
    double seconds = 0, metres = 0;
    EXPECT_EQ(std::sscanf(lap::testing::labelText(run.events[static_cast<size_t>(gap)]).c_str(),
                          "GAP TO THE WINNER %lf s (%lf m)", &seconds, &metres),
              2);
    EXPECT_GT(metres, 3000) << "a whole race behind";
}

TEST(GameFlow, TheChaseAndTheEndlessRoadFromTheMenu) {
    TestDir dir("lapline-game");
    GameRun run =
        play(dir, 0,
             "0.5 press TapToPlay\n1.5 press ChaseButton\n2 autodrive on\n" + pressEvery("MenuButton", 66, 100) +
                 "101 press TapToPlay\n102 press EndlessButton\n170 press PauseButton\n172 press MenuButton\n"
                 "175 quit\n",
             180);
    ASSERT_EQ(run.code, 0) << run.out.substr(0, 3000);
    EXPECT_EQ(scenes(run), (std::vector<std::string>{"0 title", "2 chase", "6 won", "0 title", "3 endless", "0 title"}))
        << run.out.substr(0, 3000);
    EXPECT_TRUE(run.has("store PointCount")) << "ramp flights on the endless road earn points";
}

}  // namespace
