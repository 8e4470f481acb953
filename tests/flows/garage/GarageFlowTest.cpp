// The garage as a player goes through it, in the built game: a seeded store,
// a script that browses, buys and plays, the trace of labels, stores and
// scene loads, and the store as the next run would find it.
#include "platform/store/Store.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace lap {
namespace {

namespace fs = std::filesystem;

struct GameRun {
    int code = -1;
    std::vector<std::string> lines;
    std::string all;
};

GameRun runGame(const std::string& args) {
    GameRun r;
    FILE* p = popen((std::string(LAPLINE_BINARY) + " " + args + " 2>&1").c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.all.append(buf.data(), n);
    const int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::istringstream in(r.all);
    for (std::string line; std::getline(in, line);) r.lines.push_back(line);
    return r;
}

// A trace line is "<frame> <game time> <event>".
struct Event {
    long frame = -1;
    std::string text;
};

std::vector<Event> events(const GameRun& r) {
    std::vector<Event> out;
    for (const std::string& l : r.lines) {
        std::istringstream in(l);
        Event e;
        std::string time;
        if (!(in >> e.frame >> time)) continue;
        std::getline(in >> std::ws, e.text);
        out.push_back(e);
    }
    return out;
}

// Index of the first event equal to `text` at or after `from`, or -1.
long find(const std::vector<Event>& ev, const std::string& text, long from = 0) {
    for (size_t i = static_cast<size_t>(from); i < ev.size(); ++i)
        if (ev[i].text == text) return static_cast<long>(i);
    return -1;
}

class GarageFlow : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("lapline-garage-flow-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        Store seed;
        if (!seed.open(dir / "progress.db") || !seed.persistent()) GTEST_SKIP() << "this build has no file store";
        seed.setInt("PointCount", 600);
        seed.flush();
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string content() const { return std::string(LAPLINE_TEST_DATA) + "/content"; }
    fs::path dir;
};

TEST_F(GarageFlow, TheContentLoadsWithEveryNeededReferenceSet) {
    GameRun r = runGame("--check-content --content " + content());
    EXPECT_EQ(r.code, 0) << r.all;
}

TEST_F(GarageFlow, BrowseBuyAndPlayReachTheRaceOfTheBoughtSelection) {
    GameRun r = runGame("--headless --trace --scene 1 --content " + content() + " --script " + LAPLINE_TEST_DATA +
                        "/garage.script --data-dir " + dir.string());
    ASSERT_EQ(r.code, 0) << r.all;
    EXPECT_EQ(r.all.find("no active button"), std::string::npos) << "every press found its button\n" << r.all;
    const std::vector<Event> ev = events(r);

    // The screen in the order the player sees it.
    long at = find(ev, "scene 1 garage");
    const char* inOrder[] = {"label Number \"8\"",
                             "label Total \"TOTAT POINT : 600\"",
                             "label Number \"7\"",
                             "store Fill1 1",
                             "label Total \"TOTAT POINT : 400\"",
                             "label Number \"6\"",
                             "label Number \"7\"",
                             "scene 4 loading",
                             "label Level \"11\"",
                             "scene 8 race",
                             "label Points \"400\"",
                             "quit"};
    for (const char* text : inOrder) {
        long next = find(ev, text, at < 0 ? 0 : at);
        EXPECT_GE(next, 0) << "missing, or out of order: " << text << "\n" << r.all;
        if (next >= 0) at = next;
    }
    // The ignored presses: one step at 0.5 s, one purchase, nothing for selection 2.
    long fill = find(ev, "store Fill1 1");
    long points = find(ev, "store PointCount 400");
    ASSERT_GE(fill, 0);
    ASSERT_GE(points, 0);
    EXPECT_EQ(ev[fill].frame, ev[points].frame) << "the unlock and the deduction are stored in one frame";
    for (const Event& e : ev) {
        EXPECT_NE(e.text, "store Fill2 1") << r.all;
        EXPECT_NE(e.text, "store PointCount 200") << r.all;
    }
    // The loading screen gave the bar two seconds before the race.
    long loading = find(ev, "scene 4 loading"), race = find(ev, "scene 8 race");
    ASSERT_GE(loading, 0);
    ASSERT_GE(race, 0);
    EXPECT_GE(ev[race].frame - ev[loading].frame, 120) << "at 60 frames a second";
    EXPECT_LE(ev[race].frame - ev[loading].frame, 123);

    // What the next run finds.
    Store reopened;
    ASSERT_TRUE(reopened.open(dir / "progress.db"));
    EXPECT_EQ(reopened.getInt("PointCount"), 400);
    EXPECT_EQ(reopened.getInt("Fill1"), 1);
    EXPECT_EQ(reopened.getInt("Fill2"), 0);
    EXPECT_GT(reopened.getFloat("TimerCount"), 0.0f) << "the race counted its play time";
}

}  // namespace
}  // namespace lap
