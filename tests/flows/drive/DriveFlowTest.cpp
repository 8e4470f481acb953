// The built game, headless, drives the player's car by script ("hold Up 3")
// and the trace shows it reach speed: one "speed Player <km/h>" line a second,
// rising while the key is held and falling once it is let go.
#include <gtest/gtest.h>
#include "support/GameRun.h"

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using lap::testing::GameRun;
GameRun lapline(const std::string& args) { return lap::testing::runProgram(LAPLINE_BINARY, args); }

struct Sample {
    double time;
    float kmh;
};

// The trace's "speed Player <km/h>" lines, in order.
std::vector<Sample> speeds(const GameRun& run) {
    std::vector<Sample> out;
    for (const lap::testing::TraceEvent& e : run.startingWith("speed Player "))
        out.push_back({e.time, std::stof(e.text.substr(13))});
    return out;
}

TEST(DriveFlow, HoldingUpForThreeSecondsBringsThePlayersCarUpToSpeed) {
    const fs::path data = fs::temp_directory_path() / ("lapline-drive-flow-" + std::to_string(getpid()));
    fs::remove_all(data);
    const std::string args = std::string("--headless --trace --seconds 5 --content ") + LAPLINE_TEST_DATA "/content" +
                             " --script " LAPLINE_TEST_DATA "/script.txt --data-dir " + data.string();
    const GameRun a = lapline(args);
    ASSERT_EQ(a.code, 0) << a.out;
    const std::vector<Sample> s = speeds(a);
    ASSERT_EQ(s.size(), 6u) << a.out;  // in the first frame, then once a second up to 5 s
    for (size_t i = 0; i < s.size(); ++i) EXPECT_NEAR(s[i].time, static_cast<double>(i), 0.02) << a.out;
    EXPECT_LT(s[0].kmh, 1);
    for (size_t i = 1; i <= 3; ++i) EXPECT_GT(s[i].kmh, s[i - 1].kmh + 15) << "accelerating at " << i << " s";
    EXPECT_GT(s[3].kmh, 60);
    EXPECT_LT(s[4].kmh, s[3].kmh) << "rolling on after the key is let go";
    EXPECT_GT(s[5].kmh, s[3].kmh * 0.8f);

    EXPECT_EQ(lapline(args).out, a.out) << "the same script gives the same trace";
    fs::remove_all(data);
}

}  // namespace
