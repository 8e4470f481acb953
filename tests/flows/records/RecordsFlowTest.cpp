// The records of a race on the shipped game: a win driven to the line that
// beats the best time saves it in the frame the race ends and says "NEW
// RECORD" and by how much; a slower one leaves it and says how far off it
// was; a win by the rewarded video is no record at all; the HUD shows the
// best time under the race clock; and a record set is on disk when the game
// is killed in the frame after.
#include "platform/store/Store.h"
#include "support/GameRun.h"
#include "support/SeededStore.h"

#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <string>

namespace {

using lap::testing::GameRun;
using lap::testing::labelText;
using lap::testing::quoted;
using lap::testing::TestDir;

constexpr const char* kAutodrive = "0 autodrive on\n";
// Pauses and takes the rewarded video: the race is won, but not driven.
constexpr const char* kVideo = "0 autodrive on\n20 press PauseButton\n21 press VideoAdButton\n22 press ResumeButton\n";

std::string args(const TestDir& dir, const std::string& script) {
    std::ofstream(dir / "s.txt") << script;
    return "--headless --trace --scene 7 --seconds 400 --script " + quoted((dir / "s.txt").string()) + " --data-dir " +
           quoted((dir / "data").string());
}

// The race until the result screen has said its piece.
GameRun race(const TestDir& dir, const std::string& script) {
    return lap::testing::runUntil(LAPLINE_BINARY, args(dir, script),
                                  [](const GameRun& r) { return r.findPrefix("label ResultPoints") >= 0; });
}

std::string lastLabel(const GameRun& r, const std::string& object) {
    std::string text;
    for (const auto& e : r.startingWith("label " + object + " ")) text = labelText(e);
    return text;
}

int stored(const TestDir& dir, const char* key) {
    lap::Store s;
    EXPECT_TRUE(s.open(dir / "data" / "progress.db"));
    return s.getInt(key);
}

// One race won from a store with or without a best time: each case a run of its own.
struct RecordCase {
    const char* name;
    int bestBefore;  // ms; 0: none
    const char* script;
    bool record;
    const char* hudBest;
    const char* says;  // the start of the won screen's record line
};
void PrintTo(const RecordCase& c, std::ostream* os) { *os << c.name; }

class RecordsOfAWin : public ::testing::TestWithParam<RecordCase> {};

TEST_P(RecordsOfAWin, ANewRecordIsSavedAndShownAndASlowerRunOrAVideoWinLeavesIt) {
    const RecordCase& c = GetParam();
    TestDir dir("lapline-records");
    if (c.bestBefore) {
        ASSERT_TRUE(lap::testing::seedStore(dir / "data" / "progress.db", {{"BestTime0", c.bestBefore}}));
    }
    GameRun r = race(dir, c.script);
    ASSERT_TRUE(r.stopped) << r.out.substr(0, 3000);
    ASSERT_TRUE(r.hasEvent("scene 6 won"));
    EXPECT_EQ(lastLabel(r, "BestText"), c.hudBest);
    const long saved = r.storedInt("BestTime0", -1);
    const std::string line = lastLabel(r, "ResultRecord");
    if (c.record) {
        // Saved in the frame the race ends: the frame of "WINNER".
        const long at = r.findPrefix("store BestTime0 ");
        ASSERT_GE(at, 0);
        const long won = r.find("label ResultText \"WINNER\"");
        ASSERT_GE(won, 0);
        EXPECT_EQ(r.events[static_cast<size_t>(at)].frame, r.events[static_cast<size_t>(won)].frame);
        EXPECT_EQ(stored(dir, "BestTime0"), saved);
        EXPECT_TRUE(line.starts_with(c.says)) << line;
        if (c.bestBefore) {
            // "NEW RECORD, 725.63 s FASTER": the difference to the old best.
            const double faster = std::stod(line.substr(std::string("NEW RECORD, ").size()));
            EXPECT_NEAR(faster, (c.bestBefore - saved) / 1000.0, 0.011) << line;
        }
    } else {
        EXPECT_EQ(saved, -1) << "the record was written";
        EXPECT_EQ(stored(dir, "BestTime0"), c.bestBefore);
        if (c.script == kAutodrive) {
            EXPECT_TRUE(line.ends_with(" s OFF THE RECORD (1:40.00)")) << line;
        } else {
            EXPECT_EQ(line, "") << "a video win is measured against no record";
        }
    }
    // Laps driven are kept too; the video ends the race before the first.
    if (c.script == kAutodrive) {
        EXPECT_GT(r.storedInt("BestLap0", 0), 30000);
    }
}

INSTANTIATE_TEST_SUITE_P(Wins, RecordsOfAWin,
                         ::testing::Values(RecordCase{"first", 0, kAutodrive, true, "BEST --:--.--", "NEW RECORD"},
                                           RecordCase{"faster", 900000, kAutodrive, true, "BEST 15:00.00",
                                                      "NEW RECORD, "},
                                           RecordCase{"slower", 100000, kAutodrive, false, "BEST 1:40.00", ""},
                                           RecordCase{"video", 900000, kVideo, false, "BEST 15:00.00", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Records, ARecordSurvivesAKillInTheFrameAfterItWasSet) {
    TestDir dir("lapline-records");
    GameRun r = lap::testing::runUntil(LAPLINE_BINARY, args(dir, kAutodrive),
                                       [](const GameRun& g) { return g.findPrefix("store BestTime0 ") >= 0; });
    ASSERT_TRUE(r.stopped) << r.out.substr(0, 2000);
    const long saved = r.storedInt("BestTime0", -1);
    ASSERT_GT(saved, 0);
    // The game was killed at once, with the frame after the record under way.
    EXPECT_EQ(stored(dir, "BestTime0"), saved);
    EXPECT_EQ(stored(dir, "BestLap0"), r.storedInt("BestLap0"));
}

TEST(Records, TheLostScreenShowsTheGapToTheWinner) {
    TestDir dir("lapline-records");
    // Standing still for a while, then driving: the field finishes first.
    GameRun r = lap::testing::runUntil(LAPLINE_BINARY, args(dir, "100 autodrive on\n"),
                                       [](const GameRun& g) { return g.findPrefix("label ResultGap") >= 0; });
    ASSERT_TRUE(r.stopped) << r.out.substr(0, 2000);
    ASSERT_TRUE(r.hasEvent("scene 5 lost"));
    const std::string gap = lastLabel(r, "ResultGap");
    double seconds = 0, metres = 0;
    ASSERT_EQ(std::sscanf(gap.c_str(), "GAP TO THE WINNER %lf s (%lf m)", &seconds, &metres), 2) << gap;
    EXPECT_GT(metres, 100);
    EXPECT_GT(seconds, 3);
    // Told at the winner's pace, the gap is never longer than the winner's race.
    const double lost = r.timeOf("log Loose...");
    ASSERT_GT(lost, 0);
    EXPECT_LT(seconds, lost);
    EXPECT_EQ(r.storedInt("BestTime0", -1), -1);
}

}  // namespace

namespace {

// The title's records card lists every race from the store, and the settings
// row for the ghost stores its choice: the wiring of the shipped title scene.
TEST(Records, TheTitleListsEveryRaceAndItsSettingsRowSwitchesTheGhost) {
    TestDir dir("lapline-records");
    ASSERT_TRUE(lap::testing::seedStore(dir / "data" / "progress.db", {{"BestTime3", 123456}, {"BestLap3", 45678}}));
    std::ofstream(dir / "s.txt") << "0.3 press TapToPlay\n1 press RecordsButton\n1.5 press RecordsClose\n"
                                    "2 press SettingsButton\n2.5 press GhostButton\n3 press GhostButton\n4 quit\n";
    GameRun r =
        lap::testing::runProgram(LAPLINE_BINARY, "--headless --trace --script " + quoted((dir / "s.txt").string()) +
                                                     " --data-dir " + quoted((dir / "data").string()));
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_TRUE(r.refused().empty()) << r.out;
    EXPECT_EQ(lastLabel(r, "Times3"), "2:03.46   LAP 0:45.68");
    EXPECT_EQ(lastLabel(r, "Times0"), "NO WIN YET");
    r.inOrder({"label GhostLabel \"ON\"", "store GhostsOff 1", "label GhostLabel \"OFF\"", "store GhostsOff 0",
               "label GhostLabel \"ON\""});
}

}  // namespace
