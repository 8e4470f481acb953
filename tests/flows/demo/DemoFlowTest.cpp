// The shipped demo must play a whole race to its result and come back to the
// title, and its narration must be lines a newcomer can read: a game time and
// a sentence, never raw trace events or store keys.
#include "support/GameRun.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace {

using lap::testing::GameRun;
using lap::testing::quoted;
using lap::testing::TestDir;

const std::string kDemo = std::string(LAPLINE_CONTENT_DIR) + "/demo.txt";

// One run of the demo, then its narration from that run's trace.
TEST(Demo, PlaysARaceToItsResultAndBackToTheTitleAndIsToldInTimedSentences) {
    TestDir dir("lapline-demo");
    GameRun r = lap::testing::runProgram(
        LAPLINE_BINARY, "--headless --trace --script " + quoted(kDemo) + " --data-dir " + quoted((dir / "d").string()));
    ASSERT_EQ(r.code, 0) << r.out.substr(0, 2000);
    const size_t race = r.at(" scene 7 race0");
    const size_t lap3 = r.at("label LapText \"2/3\"");
    size_t result = r.at(" scene 6 won");
    if (result == std::string::npos) result = r.at(" scene 5 lost");
    ASSERT_NE(race, std::string::npos) << "the demo never reached the race";
    ASSERT_NE(lap3, std::string::npos) << "the demo's race never reached its last lap";
    ASSERT_NE(result, std::string::npos) << "the demo's race never ended: give content/demo.txt more time";
    EXPECT_LT(race, lap3);
    EXPECT_LT(lap3, result);
    EXPECT_NE(r.out.find(" scene 0 title", result), std::string::npos) << "the demo did not go back to the title";
    EXPECT_FALSE(r.has("no active button")) << r.out.substr(result, 400);
    EXPECT_TRUE(r.out.ends_with(" quit\n")) << "the demo ends with its own quit";

    std::ofstream(dir / "trace.txt") << r.out;
    const GameRun told = lap::testing::runProgram(
        "python3", quoted(LAPLINE_NARRATE) + " " + quoted(kDemo) + " < " + quoted((dir / "trace.txt").string()));
    ASSERT_EQ(told.code, 0) << told.out.substr(0, 2000);
    const std::regex line(R"( *\d+:\d\d\.\d  [a-z][^"]*("[A-Z]+")?)");
    std::istringstream in(told.out);
    std::string l;
    int lines = 0;
    while (std::getline(in, l)) {
        ++lines;
        EXPECT_TRUE(std::regex_match(l, line)) << "not a narration line: " << l;
    }
    EXPECT_LT(lines, 60) << "a newcomer reads a page, not a log";
    for (const char* said : {"the title screen", "the garage", "lap 1 of 3 done", "lap 2 of 3 done", "the race is over",
                             "the result screen", "the demo ends"})
        EXPECT_NE(told.out.find(said), std::string::npos) << "the narration never says " << said << ":\n" << told.out;
}

}  // namespace
