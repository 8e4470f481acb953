// The front of the game in the built binary on the shipped content: from the
// title through the garage and the loading screen into a race, the quit panel,
// and every button of both result scenes. Progress is seeded and read back
// with the sqlite3 command, so the store file is checked from outside the game.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct GameRun {
    int code = -1;
    std::string out;  // stdout and stderr together
};

GameRun capture(const std::string& command) {
    GameRun r;
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
    const int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

std::string quoted(const fs::path& p) { return "'" + p.string() + "'"; }

// A trace line is "<frame> <game time> <event>"; other lines (the script's
// complaints on stderr) have no frame number and are kept apart.
struct Event {
    long frame = -1;
    std::string text;
};
struct Trace {
    std::vector<Event> events;
    std::vector<std::string> other;
    // The script's presses that found no active button of that name.
    std::vector<std::string> refused() const {
        std::vector<std::string> r;
        for (const std::string& l : other)
            if (l.find("no active button") != std::string::npos) r.push_back(l);
        return r;
    }
};

Trace parse(const std::string& out) {
    Trace t;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        std::istringstream l(line);
        Event e;
        std::string time;
        if (l >> e.frame >> time) {
            std::getline(l >> std::ws, e.text);
            t.events.push_back(e);
        } else {
            t.other.push_back(line);
        }
    }
    return t;
}

// Index of the first event at or after `from` that starts with `prefix`, or -1.
long find(const Trace& t, const std::string& prefix, long from = 0) {
    for (size_t i = static_cast<size_t>(std::max(from, 0L)); i < t.events.size(); ++i)
        if (t.events[i].text.rfind(prefix, 0) == 0) return static_cast<long>(i);
    return -1;
}

// Each prefix in turn, each after the one before; the indices found (-1 once one is missing).
std::vector<long> inOrder(const Trace& t, const std::vector<std::string>& prefixes, const std::string& all) {
    std::vector<long> at;
    long from = 0;
    for (const std::string& p : prefixes) {
        long i = find(t, p, from);
        EXPECT_GE(i, 0) << "missing, or out of order: " << p << "\n" << all;
        at.push_back(i);
        if (i < 0) break;
        from = i + 1;
    }
    return at;
}

class FrontFlow : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("lapline-front-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
               std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
    }
    void TearDown() override { fs::remove_all(dir); }

    static bool haveSqlite() { return std::system("command -v sqlite3 > /dev/null 2>&1") == 0; }
    // Writes progress.db the way the game keeps it: one row a key, typed.
    void seed(const std::string& rows) {
        const std::string sql =
            "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL CHECK (type IN ('int','float')), "
            "value NOT NULL); INSERT INTO prefs VALUES " +
            rows + ";";
        std::ofstream(dir / "seed.sql") << sql;
        const std::string command =
            "sqlite3 " + quoted(dir / "data" / "progress.db") + " < " + quoted(dir / "seed.sql");
        ASSERT_EQ(std::system(command.c_str()), 0);
    }
    std::string stored() {
        return capture("sqlite3 " + quoted(dir / "data" / "progress.db") +
                       " \"SELECT key || '=' || value FROM prefs ORDER BY key\"")
            .out;
    }
    GameRun play(const std::string& script, const std::string& args = "") {
        std::ofstream(dir / "run.script") << script;
        return capture(std::string(LAPLINE_BINARY) + " --headless --trace --content " + quoted(LAPLINE_CONTENT_DIR) +
                       " --data-dir " + quoted(dir / "data") + " --script " + quoted(dir / "run.script") + " " + args);
    }
    fs::path dir;
};

TEST_F(FrontFlow, TheFrontScenesAndTemplatesLoadWithNothingNeededLeftEmpty) {
    GameRun r = capture(std::string(LAPLINE_BINARY) + " --check-content --content " + quoted(LAPLINE_CONTENT_DIR));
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
    const Trace t = parse(r.out);
    EXPECT_TRUE(t.refused().empty()) << r.out;

    // The steps, each in a later frame than the one before...
    const std::vector<long> at = inOrder(t,
                                         {"scene 0 title", "scene 1 garage", "label Number \"7\"", "store Fill1 1",
                                          "scene 4 loading", "scene 8 ", "quit"},
                                         r.out);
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
        const long i = find(t, s.label, at[static_cast<size_t>(s.after)]);
        EXPECT_TRUE(i >= 0 && i < at[static_cast<size_t>(s.after) + 1]) << s.label << "\n" << r.out;
    }
    auto frameOf = [&](long i) { return t.events[static_cast<size_t>(i)].frame; };
    EXPECT_EQ(frameOf(at[3]), frameOf(find(t, "store PointCount 450"))) << "the unlock and the price go together";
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
    const Trace t = parse(r.out);
    const std::vector<std::string> refused = t.refused();
    ASSERT_EQ(refused.size(), 2u) << r.out;
    EXPECT_NE(refused[0].find("script line 5: no active button named \"QuitYes\""), std::string::npos) << r.out;
    EXPECT_NE(refused[1].find("script line 8: no active button named \"QuitYes\""), std::string::npos) << r.out;
    inOrder(t, {"scene 0 title", "label SoundLabel \" O N\"", "label SoundLabel \" O F F\"", "quit"}, r.out);
    ASSERT_FALSE(t.events.empty());
    EXPECT_EQ(t.events.back().text, "quit") << "nothing runs after the quit frame\n" << r.out;
    EXPECT_EQ(t.events.back().frame, 120) << "the yes button at 2 s, long before --frames";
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
            const Trace t = parse(r.out);
            EXPECT_TRUE(t.refused().empty()) << r.out;
            std::vector<std::string> expected = {std::string("scene ") + result,
                                                 "scene " + std::to_string(b.scene) + " "};
            if (b.after) expected.push_back(b.after);
            expected.push_back("quit");
            const std::vector<long> at = inOrder(t, expected, r.out);
            if (at.size() > 1 && at[1] >= 0) {
                EXPECT_EQ(t.events[static_cast<size_t>(at[1])].frame, 31) << "the frame after the press";
            }
            // Nothing else is loaded on the way.
            long scenes = 0;
            for (const Event& e : t.events) scenes += e.text.rfind("scene ", 0) == 0;
            EXPECT_EQ(scenes, static_cast<long>(expected.size()) - 1) << r.out;
        }
}

}  // namespace
