// Whole races of the shipped content, run by the built game headless with a
// script and read back from its trace: the computer driver at the player's
// wheel wins the first race in three laps, and a player who stops halfway
// through the first lap is beaten by the field.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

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
        dir = fs::temp_directory_path() /
              ("lapline-race-game-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    GameRun play(const std::string& script, const std::string& args) {
        std::ofstream(dir / "script.txt") << script;
        const std::string cmd = std::string(LAPLINE_BINARY) + " --headless --trace --content " + LAPLINE_CONTENT_DIR +
                                " --data-dir " + (dir / "data").string() + " --script " + (dir / "script.txt").string() +
                                " " + args + " 2>&1";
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

    fs::path dir;
};

TEST_F(RaceGame, TheComputerDriverWinsTheFirstRaceInThreeLapsAndReachesTheWinScene) {
    const GameRun r = play("0 autodrive on\n", "--scene 7 --seconds 260");
    ASSERT_EQ(r.code, 0) << r.text.substr(0, 2000);
    ASSERT_FALSE(r.events.empty());
    EXPECT_EQ(r.events.front().what, "scene 7 race0");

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
    EXPECT_GE(r.find("label LapBanner \"LAP 1 Complete\""), 0);
    EXPECT_GE(r.find("label FinalBanner \"FINAL LAP\""), 0);

    const int win = r.find("log Win...");
    ASSERT_GE(win, 0) << "the race was not won";
    EXPECT_GE(r.find("label ResultText \"WINNER\""), 0);
    EXPECT_FALSE(r.has("log Loose...")) << "an opponent finished ahead";
    // Three laps at the driver's pace: two to four minutes of game time.
    EXPECT_GT(r.events[win].time, 120.0);
    EXPECT_LT(r.events[win].time, 240.0);

    const int won = r.find("scene 6 won", win);
    ASSERT_GE(won, 0) << "the win scene did not follow";
    EXPECT_NEAR(r.events[won].time - r.events[win].time, 4.0, 0.05);
    // Ramps on the driver's line pay out, and the balance is saved.
    EXPECT_GE(r.find("store PointCount 30"), 0);
}

TEST_F(RaceGame, APlayerWhoStopsIsOvertakenByTheFieldAndReachesTheLossScene) {
    // Drive into the lead, then brake to a standstill and wait.
    const GameRun r = play("0 autodrive on\n40 autodrive off\n40 hold Down 3.2\n", "--scene 7 --seconds 260");
    ASSERT_EQ(r.code, 0) << r.text.substr(0, 2000);

    const int loss = r.find("log Loose...");
    ASSERT_GE(loss, 0) << "the field never finished the race";
    EXPECT_GE(r.find("label ResultText \"LOOSER\""), 0);
    EXPECT_FALSE(r.has("log Win..."));
    EXPECT_FALSE(r.has("label LapText \"1/3\"")) << "the stopped car completed a lap";
    // The opponents drive the whole three laps before they win.
    EXPECT_GT(r.events[loss].time, 120.0);

    const int lost = r.find("scene 5 lost", loss);
    ASSERT_GE(lost, 0) << "the loss scene did not follow";
    EXPECT_NEAR(r.events[lost].time - r.events[loss].time, 4.0, 0.05);
}

}  // namespace
