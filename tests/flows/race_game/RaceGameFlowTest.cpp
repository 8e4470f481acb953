// Whole races of the shipped content, run by the built game headless with a
// script and read back from its trace: the computer driver at the player's
// wheel wins the first two races in three laps and gets round every road;
// holding the throttle and never steering loses from the third race on; a
// player who stops is beaten by the field; finishing second is a loss.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <sys/wait.h>
#include <vector>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

struct Event {
    long frame = 0;
    double time = 0;  // seconds of game time
    std::string what;
};

struct GameRun {
    int code = -1;
    std::vector<Event> events;
    std::string text;

    // The first event at or after `from` whose text is `what`; -1 if none.
    int find(const std::string& what, int from = 0) const {
        for (size_t i = static_cast<size_t>(from); i < events.size(); ++i)
            if (events[i].what == what) return static_cast<int>(i);
        return -1;
    }
    bool has(const std::string& what) const { return find(what) >= 0; }
};

class RaceGame : public ::testing::Test {
protected:
    void SetUp() override {
        dir =
            fs::temp_directory_path() / ("lapline-race-game-" + std::to_string(::getpid()) + "-" +
                                         std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    GameRun play(const std::string& script, const std::string& args) {
        std::ofstream(dir / "script.txt") << script;
        const std::string cmd = std::string(LAPLINE_BINARY) + " --headless --trace --content " + LAPLINE_CONTENT_DIR +
                                " --data-dir " + (dir / "data").string() + " --script " +
                                (dir / "script.txt").string() + " " + args + " 2>&1";
        GameRun r;
        FILE* p = popen(cmd.c_str(), "r");
        if (!p) return r;
        std::array<char, 8192> buf;
        size_t n;
        while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.text.append(buf.data(), n);
        const int status = pclose(p);
        r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::istringstream lines(r.text);
        for (std::string line; std::getline(lines, line);) {
            Event e;
            std::istringstream in(line);
            if (!(in >> e.frame >> e.time)) continue;
            std::getline(in >> std::ws, e.what);
            r.events.push_back(e);
        }
        return r;
    }

    // The first time of an event, or -1.
    double timeOf(const GameRun& r, const std::string& what) const {
        const int i = r.find(what);
        return i < 0 ? -1 : r.events[static_cast<size_t>(i)].time;
    }

    fs::path dir;
};

std::string raceScene(int race) { return "--scene " + std::to_string(race + 7) + " --seconds 300"; }

TEST_F(RaceGame, TheComputerDriverWinsTheFirstTwoRacesInThreeLapsAndThePayIsSaved) {
    for (int race : {0, 1}) {
        SCOPED_TRACE("race " + std::to_string(race));
        const GameRun r = play("0 autodrive on\n", raceScene(race));
        ASSERT_EQ(r.code, 0) << r.text.substr(0, 2000);
        ASSERT_FALSE(r.events.empty());
        EXPECT_EQ(r.events.front().what, "scene " + std::to_string(race + 7) + " race" + std::to_string(race));

        // The lap counter in order, each lap a real stretch of road.
        int at = 0;
        double lapStart = 0;
        for (const char* lap : {"0/3", "1/3", "2/3", "FINISH"}) {
            const int i = r.find("label LapText \"" + std::string(lap) + "\"", at);
            ASSERT_GE(i, 0) << "no lap label " << lap << " after event " << at;
            if (std::string(lap) != "0/3") {
                EXPECT_GT(r.events[i].time - lapStart, 40.0) << lap << " came too soon";
            }
            lapStart = r.events[i].time;
            at = i;
        }
        EXPECT_GE(r.find("label FinalBanner \"FINAL LAP\""), 0);

        const int win = r.find("log Win...");
        ASSERT_GE(win, 0) << "the race was not won";
        EXPECT_FALSE(r.has("log Loose...")) << "an opponent finished ahead";
        // Three laps of a winding road: two to four minutes of game time.
        EXPECT_GT(r.events[win].time, 120.0);
        EXPECT_LT(r.events[win].time, 240.0);

        const int won = r.find("scene 6 won", win);
        ASSERT_GE(won, 0) << "the win scene did not follow";
        EXPECT_NEAR(r.events[won].time - r.events[win].time, 4.0, 0.05);
        // The win bonus is paid into the saved balance (the two races share
        // it; a ramp on the way may add its 10), and the result screen tells the race.
        int stored = 0;
        for (const Event& e : r.events)
            if (e.what.rfind("store PointCount ", 0) == 0) stored = std::stoi(e.what.substr(17));
        EXPECT_GE(stored, 50 * (race + 1));
        EXPECT_GE(r.find("label ResultPlace \"PLACE 1st / 10\"", won), 0);
        // The race's points: the win bonus and 10 for each ramp flight.
        bool paid = false;
        for (int points : {50, 60, 70})
            paid = paid || r.find("label ResultPoints \"POINTS +" + std::to_string(points) + "  (WIN BONUS +50)\"", won) >= 0;
        EXPECT_TRUE(paid);
        EXPECT_NE(r.text.find("label ResultTime \"TIME "), std::string::npos);
    }
}

TEST_F(RaceGame, HoldingTheThrottleAndNeverSteeringLosesFromTheThirdRaceOn) {
    for (int race = 2; race < 8; ++race) {
        SCOPED_TRACE("race " + std::to_string(race));
        const GameRun r = play("0 hold Up 300\n", raceScene(race));
        ASSERT_EQ(r.code, 0) << r.text.substr(0, 2000);
        EXPECT_GE(r.find("log Loose..."), 0) << "the field never beat a car that cannot steer";
        EXPECT_FALSE(r.has("log Win..."));
    }
}

TEST_F(RaceGame, TheComputerDriverGetsRoundEveryRoadAndEveryRoadTakesItsOwnTime) {
    std::vector<std::pair<double, double>> laps;  // first and second lap, seconds
    for (int race = 0; race < 8; ++race) {
        SCOPED_TRACE("race " + std::to_string(race));
        const GameRun r = play("0 autodrive on\n", raceScene(race));
        ASSERT_EQ(r.code, 0) << r.text.substr(0, 2000);
        const double lap1 = timeOf(r, "label LapText \"1/3\""), lap2 = timeOf(r, "label LapText \"2/3\"");
        ASSERT_GT(lap1, 0) << "no first lap";
        ASSERT_GT(lap2, 0) << "no second lap";
        EXPECT_GT(lap2 - lap1, 40.0);
        EXPECT_LT(lap2 - lap1, 80.0);
        // Someone finishes: the driver or, from the third race on, a faster rival.
        EXPECT_TRUE(r.has("log Win...") || r.has("log Loose..."));
        for (const auto& [first, second] : laps) {
            EXPECT_GT(std::max(std::fabs(first - lap1), std::fabs(second - (lap2 - lap1))), 0.3)
                << "two roads drove alike";
        }
        laps.emplace_back(lap1, lap2 - lap1);
    }
}

TEST_F(RaceGame, FinishingSecondIsALossAndTheResultScreenSaysWhere) {
    // The careful driver is beaten by the fierce field of the last race.
    const GameRun r = play("0 autodrive on\n", raceScene(7));
    ASSERT_EQ(r.code, 0) << r.text.substr(0, 2000);
    const int loss = r.find("log Loose...");
    ASSERT_GE(loss, 0) << "the field did not finish first";
    EXPECT_FALSE(r.has("log Win..."));
    EXPECT_GE(r.find("label ResultText \"LOOSER\""), 0);
    const int lost = r.find("scene 5 lost", loss);
    ASSERT_GE(lost, 0);
    const int place = r.find("label ResultPlace \"PLACE 1st / 10\"", lost);
    EXPECT_LT(place, 0) << "a loss is never first place";
    EXPECT_TRUE(r.text.find("label ResultPlace \"PLACE ") != std::string::npos);
    EXPECT_TRUE(r.text.find("label ResultPoints \"POINTS +") != std::string::npos);
}

TEST_F(RaceGame, APlayerWhoStopsIsOvertakenByTheFieldAndReachesTheLossScene) {
    // Drive into the race, then brake to a standstill and wait.
    const GameRun r = play("0 autodrive on\n20 autodrive off\n20 hold Down 3.2\n", raceScene(0));
    ASSERT_EQ(r.code, 0) << r.text.substr(0, 2000);

    const int loss = r.find("log Loose...");
    ASSERT_GE(loss, 0) << "the field never finished the race";
    EXPECT_GE(r.find("label ResultText \"LOOSER\""), 0);
    EXPECT_FALSE(r.has("log Win..."));
    EXPECT_FALSE(r.has("label LapText \"1/3\"")) << "the stopped car completed a lap";
    // The opponents drive the whole three laps before they win.
    EXPECT_GT(r.events[loss].time, 120.0);
    // The stopped car drops to the back of the standings.
    EXPECT_GE(r.find("label PlaceText \"10th / 10\"", 0), 0);

    const int lost = r.find("scene 5 lost", loss);
    ASSERT_GE(lost, 0) << "the loss scene did not follow";
    EXPECT_NEAR(r.events[lost].time - r.events[loss].time, 4.0, 0.05);
}

}  // namespace
