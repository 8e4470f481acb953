// The front of the game in the built binary on the shipped content: from the
// title through the garage and the loading screen into a race, the quit panel,
// and every button of both result scenes. Progress is seeded and read back
// with the sqlite3 command, so the store file is checked from outside the game.
#include "support/GameRun.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using lap::testing::GameRun;
using lap::testing::quoted;

class FrontFlow : public ::testing::Test {
protected:
    static bool haveSqlite() { return std::system("command -v sqlite3 > /dev/null 2>&1") == 0; }
    // Writes progress.db the way the game keeps it: one row a key, typed.
    void seed(const std::string& rows) {
        const std::string sql =
            "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL CHECK (type IN ('int','float')), "
            "value NOT NULL); INSERT INTO prefs VALUES " +
            rows + ";";
        fs::create_directories(dir / "data");
        std::ofstream(dir / "seed.sql") << sql;
        const std::string command =
            "sqlite3 " + quoted((dir / "data" / "progress.db").string()) + " < " + quoted((dir / "seed.sql").string());
        ASSERT_EQ(std::system(command.c_str()), 0);
    }
    std::string stored() {
        return lap::testing::runProgram("sqlite3", quoted((dir / "data" / "progress.db").string()) +
                                                       " \"SELECT key || '=' || value FROM prefs ORDER BY key\"")
            .out;
    }
    GameRun play(const std::string& script, const std::string& args = "") {
        return lap::testing::playHeadless(dir, {script, args});
    }
    lap::testing::TestDir dir{"lapline-front"};
};

TEST_F(FrontFlow, TheFrontScenesAndTemplatesLoadWithNothingNeededLeftEmpty) {
    GameRun r = lap::testing::runGame("--check-content --content " + quoted(LAPLINE_CONTENT_DIR));
    ASSERT_NE(r.out.find("content:"), std::string::npos) << r.out;
    // Only this part's files: the other scenes have their own checks.
    for (const char* file : {"scenes/title.json", "scenes/garage.json", "scenes/loading.json", "scenes/lost.json",
                             "scenes/won.json", "templates/front_"})
        EXPECT_EQ(r.out.find(file), std::string::npos) << r.out;
}

TEST_F(FrontFlow, TapGarageBuySelectionOneAndPlayItThroughTheLoadingScreenIntoItsRace) {
    if (!haveSqlite()) GTEST_SKIP() << "the sqlite3 command seeds the store; install the sqlite3 package";
    seed("('PointCount', 'int', 650), ('TimerCount', 'float', 3725.5)");
    GameRun r = play(
        "0.5 press TapToPlay\n"
        "1.0 press GarageButton\n"
        "2.0 press NextButton\n"
        "3.0 press BuyButton\n"
        "4.0 press PlayButton\n"  // only there once the purchase has unlocked selection 1
        "6.5 quit\n");
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_TRUE(r.refused().empty()) << r.out;

    // The steps, each in a later frame than the one before...
    const std::vector<long> at = r.inOrder({"scene 0 title", "scene 1 garage", "label Number \"7\"", "store Fill1 1",
                                            "scene 4 loading", "scene 8 ", "quit"});
    ASSERT_EQ(at.size(), 7u);
    ASSERT_GE(at.back(), 0);
    // ...and what each screen showed on the way.
    const struct {
        const char* label;
        int after;  // index into `at`: the label appears after that step and before the next
    } shown[] = {
        {"label BalanceValue \"650\"", 0}, {"label PlayTimeValue \"01:02:05\"", 0},
        {"label Number \"8\"", 1},         {"label Total \"TOTAT POINT : 650\"", 1},
        {"store PointCount 450", 3},       {"label Total \"TOTAT POINT : 450\"", 3},
        {"label Level \"11\"", 4},  // selection 1 followed by the digit 1
    };
    for (const auto& s : shown) {
        const long i = r.findPrefix(s.label, at[static_cast<size_t>(s.after)]);
        EXPECT_TRUE(i >= 0 && i < at[static_cast<size_t>(s.after) + 1]) << s.label << "\n" << r.out;
    }
    auto frameOf = [&](long i) { return r.events[static_cast<size_t>(i)].frame; };
    EXPECT_EQ(frameOf(at[3]), frameOf(r.findPrefix("store PointCount 450"))) << "the unlock and the price go together";
    EXPECT_GE(frameOf(at[5]) - frameOf(at[4]), 120) << "two seconds of the loading bar at 60 frames a second";
    EXPECT_LE(frameOf(at[5]) - frameOf(at[4]), 122);

    // What the next start of the game finds.
    const std::string keys = stored();
    EXPECT_NE(keys.find("Fill1=1\n"), std::string::npos) << keys;
    EXPECT_NE(keys.find("PointCount=450\n"), std::string::npos) << keys;
    EXPECT_EQ(keys.find("Fill2="), std::string::npos) << keys;
}

TEST_F(FrontFlow, TheSoundSwitchAndTheQuitPanelOpenedByEscapeWhoseYesButtonQuits) {
    GameRun r = play(
        "0.3 press TapToPlay\n"
        "0.5 press SettingsButton\n"
        "0.7 press SoundButton\n"
        "0.9 press SettingsClose\n"
        "1.0 press QuitYes\n"  // line 5: the quit panel is hidden
        "1.2 key Escape\n"
        "1.4 press QuitNo\n"
        "1.6 press QuitYes\n"  // line 8: closed again by its no button
        "1.8 key Escape\n"
        "2.0 press QuitYes\n",
        "--frames 600");
    EXPECT_EQ(r.code, 0) << r.out;
    const std::vector<std::string> refused = r.refused();
    ASSERT_EQ(refused.size(), 2u) << r.out;
    EXPECT_NE(refused[0].find("script line 5: no active button named \"QuitYes\""), std::string::npos) << r.out;
    EXPECT_NE(refused[1].find("script line 8: no active button named \"QuitYes\""), std::string::npos) << r.out;
    r.inOrder({"scene 0 title", "label SoundLabel \" O N\"", "label SoundLabel \" O F F\"", "quit"});
    ASSERT_FALSE(r.events.empty());
    EXPECT_EQ(r.events.back().text, "quit") << "nothing runs after the quit frame\n" << r.out;
    EXPECT_EQ(r.events.back().frame, 120) << "the yes button at 2 s, long before --frames";
}

struct ResultButton {
    const char* button;
    int scene;          // what it loads
    const char* after;  // and what that leads to, if anything
};

TEST_F(FrontFlow, EveryButtonOfBothResultScenesLoadsItsScene) {
    const ResultButton buttons[] = {
        {"RaceAgainButton", 4, "scene 7 "},  // selection 0 at the start of a run: race 0, after the loading bar
        {"GarageButton", 1, nullptr},
        {"MenuButton", 0, nullptr},
    };
    for (const char* result : {"5 lost", "6 won"})
        for (const ResultButton& b : buttons) {
            SCOPED_TRACE(std::string(result) + ", " + b.button);
            const std::string script = std::string("0.5 press ") + b.button + "\n3.0 quit\n";
            GameRun r = play(script, std::string("--scene ") + result[0]);
            EXPECT_EQ(r.code, 0) << r.out;
            EXPECT_TRUE(r.refused().empty()) << r.out;
            std::vector<std::string> expected = {std::string("scene ") + result,
                                                 "scene " + std::to_string(b.scene) + " "};
            if (b.after) expected.push_back(b.after);
            expected.push_back("quit");
            const std::vector<long> at = r.inOrder(expected);
            if (at.size() > 1 && at[1] >= 0) {
                EXPECT_EQ(r.events[static_cast<size_t>(at[1])].frame, 31) << "the frame after the press";
            }
            // Nothing else is loaded on the way.
            long scenes = 0;
            for (const lap::testing::TraceEvent& e : r.events) scenes += e.text.starts_with("scene ");
            EXPECT_EQ(scenes, static_cast<long>(expected.size()) - 1) << r.out;
        }
}

}  // namespace
