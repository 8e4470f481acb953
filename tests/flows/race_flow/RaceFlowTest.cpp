// Whole runs of the built game with physics: a three-lap race on an oval with
// the player's car and two opponents driven by computer drivers, and a chase
// run along a straight to its finish checkpoint. Content: race_flow/ and
// chase_flow/ next to this file; the trace is what is checked.
#include "app/App.h"
#include "platform/scene/TypeRegistry.h"

#include <gtest/gtest.h>
#include "support/GameRun.h"

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace lap {
namespace {

namespace fs = std::filesystem;

using lap::testing::GameRun;
using lap::testing::quoted;
// Both programs' arguments travel as one string, so a path must go through quoted() before it is
// joined in.
GameRun lapline(const std::string& args) { return lap::testing::runProgram(LAPLINE_BINARY, args); }

class RaceFlow : public ::testing::Test {
protected:
    void SetUp() override {
        TypeRegistry r;
        registerAllTypes(r);
        // A skip returns from SetUp at once and the test body does not run, but TearDown still
        // does; data is then an empty path and there is nothing to remove.
        for (const char* t : {"BoxCollider", "RigidBody", "VehicleController", "AiVehicleController", "AiRoute"})
            if (!r.find(t)) GTEST_SKIP() << "this build has no physics layer yet (no " << t << " type)";
        // Process id and test name together keep tests running side by side out of each other's
        // saved data.
        data = fs::temp_directory_path() / ("lapline-flow-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A process id can come round again, so a folder left by an earlier run is cleared first.
        fs::remove_all(data);
    }
    void TearDown() override {
        // With an error code, remove_all reports a failure instead of throwing, so a failed
        // cleanup does not fail the test.
        std::error_code ec;
        fs::remove_all(data, ec);
    }
    GameRun play(const char* content, int scene, int seconds) {
        const std::string dir = quoted(std::string(LAPLINE_FLOWS) + "/" + content);
        // A failed content check is recorded but does not stop the run, so its trace is still
        // there to read.
        GameRun check = lapline("--check-content --content " + dir);
        EXPECT_EQ(check.code, 0) << check.out;
        return lapline("--headless --trace --content " + dir + " --scene " + std::to_string(scene) + " --seconds " +
                       std::to_string(seconds) + " --data-dir " + quoted(data.string()));
    }
    fs::path data;
};

TEST_F(RaceFlow, ThePlayerWinsThreeLapsAndTheWinSceneLoads) {
    GameRun r = play("race_flow", 7, 150);
    ASSERT_EQ(r.code, 0) << r.out;
    size_t at = 0;
    for (const char* line : {"label LapText \"0/3\"", "label LapText \"1/3\"", "label LapText \"2/3\"",
                             "label LapText \"FINISH\"", "scene 6 won"}) {
        // Each search starts where the last line was found, which proves order: "1/3" counts only
        // after "0/3". The assertion leaves before a failed search could become the next start.
        at = r.out.find(line, at);
        ASSERT_NE(at, std::string::npos) << "no " << line << " in order:\n" << r.out;
    }
    EXPECT_TRUE(r.has("label Result \"WINNER\"")) << r.out;
    EXPECT_TRUE(r.has("log Win...")) << r.out;
    EXPECT_TRUE(r.has("label Number \"1\"") || r.has("label Number \"2\"") || r.has("label Number \"3\""))
        << "no opponent's badge showed a place\n"
        << r.out;
    EXPECT_FALSE(r.has("log Loose...")) << r.out;
    // The space after the 5 keeps a scene such as 50 from matching.
    EXPECT_FALSE(r.has("scene 5 ")) << r.out;
}

TEST_F(RaceFlow, AChaseRunEndsAtTheFinishCheckpoint) {
    GameRun r = play("chase_flow", 2, 40);
    ASSERT_EQ(r.code, 0) << r.out;
    // The text is left open after "00:0", so any reading from 00:00 to 00:09 matches.
    EXPECT_TRUE(r.has("label CountDown1 \"00:0")) << "the first checkpoint's countdown ran\n" << r.out;
    EXPECT_TRUE(r.has(" mtr\"")) << r.out;
    EXPECT_TRUE(r.has("scene 6 won")) << r.out;
    EXPECT_FALSE(r.has("scene 5 ")) << r.out;
}

}  // namespace
}  // namespace lap
