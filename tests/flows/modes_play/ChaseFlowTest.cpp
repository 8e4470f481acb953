// The chase (scene 2) played by the built game: a computer-driven run through
// the four gates wins at the flag, a player who never sets off runs out of
// time, one who crawls along is beaten to the flag by a black car, and the
// pause panel stops the clock and leads back to the title. The gate count
// tells the truth at every moment, Escape pauses like the pause button, and
// "RACE AGAIN" after a chase is the chase again.

#include "support/GameRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace lap::modes {
namespace {

using lap::testing::GameRun;
using lap::testing::labelText;
using lap::testing::playScene;
using lap::testing::TraceEvent;

constexpr int kChase = 2;

// "00:02:31" in display seconds.
int clockSeconds(const TraceEvent& l) {
    int h = 0, m = 0, s = 0;
    return std::sscanf(labelText(l).c_str(), "%d:%d:%d", &h, &m, &s) == 3 ? h * 3600 + m * 60 + s : -1;
}

int metres(const TraceEvent& l) { return std::atoi(labelText(l).c_str()); }

// A gate is passed when the distance label jumps from the gate just reached to
// the next one, hundreds of metres on.
int gatesPassed(const GameRun& run) {
    int gates = 0, last = -1;
    for (const TraceEvent& l : run.startingWith("label Distance ")) {
        if (last >= 0 && metres(l) > last + 200) ++gates;
        last = metres(l);
    }
    return gates;
}

// The trace without the countdown and distance lines, for failure messages.
std::string story(const GameRun& run) {
    std::string s;
    for (const TraceEvent& l : run.events)
        if (!l.text.starts_with("label CountDown") && !l.text.starts_with("label Distance") && s.size() < 6000)
            s += std::to_string(l.frame) + " " + l.text + "\n";
    return s;
}

TEST(ChaseFlow, AutodriveThroughTheFourGatesReachesTheFlagFirstAndWins) {
    GameRun run = playScene(kChase, "0 autodrive on\n", 80);
    ASSERT_EQ(run.code, 0) << run.out.substr(0, 2000);
    const std::vector<std::string> scenes = run.scenes();
    ASSERT_EQ(scenes, (std::vector<std::string>{"scene 2 chase", "scene 6 won"})) << story(run);

    EXPECT_EQ(gatesPassed(run), 4) << story(run);
    // The clock never came close to running out on the way.
    int closest = 1 << 30;
    for (const TraceEvent& l : run.startingWith("label CountDown ")) closest = std::min(closest, clockSeconds(l));
    EXPECT_GT(closest, 60) << "display seconds left at the tightest moment";
    // About a minute of driving at the computer driver's 120 km/h.
    const TraceEvent won = run.startingWith("scene 6")[0];
    EXPECT_GT(won.time, 50);
    EXPECT_LT(won.time, 75);
    // The last distance shown is the run-in to the flag.
    ASSERT_FALSE(run.startingWith("label Distance ").empty());
    EXPECT_LT(metres(run.startingWith("label Distance ").back()), 40);
}

// The count panels come on at the chase's two-second tick; the gate label
// under them must show the new count in the frame the gate is reached, and
// never go back to an older one.
TEST(ChaseFlow, TheGateLabelShowsEachGateAsItIsReachedAndRaceAgainRunsTheChaseAgain) {
    GameRun run = playScene(kChase, "0 autodrive on\n78 press RaceAgainButton\n80 quit\n", 85);
    ASSERT_EQ(run.code, 0) << run.out.substr(0, 2000);
    ASSERT_EQ(run.scenes(3), (std::vector<std::string>{"scene 2 chase", "scene 6 won", "scene 2 chase"})) << story(run);
    const long won = run.startingWith("scene 6")[0].frame;

    std::vector<std::string> counts;
    std::vector<long> countFrames;
    for (const TraceEvent& l : run.startingWith("label GateBase "))
        if (l.frame < won) {
            counts.push_back(labelText(l));
            countFrames.push_back(l.frame);
        }
    // "0 / 4" is the label's authored text, so the first change is the first gate.
    EXPECT_EQ(counts, (std::vector<std::string>{"1 / 4", "2 / 4", "3 / 4", "4 / 4"})) << story(run);
    // The next gate's countdown and distance come on at the chase's 2 s tick;
    // the count shows at the gate itself, up to 2 s before that.
    std::vector<long> jumps;
    long last = -1;
    for (const TraceEvent& l : run.startingWith("label Distance ")) {
        if (l.frame >= won) break;
        if (last >= 0 && metres(l) > last + 200) jumps.push_back(l.frame);
        last = metres(l);
    }
    ASSERT_EQ(jumps.size(), 4u) << story(run);
    ASSERT_EQ(countFrames.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_GE(jumps[i] - countFrames[i], 0) << "gate " << i + 1;
        EXPECT_LE(jumps[i] - countFrames[i], 121) << "gate " << i + 1;
    }
}

// Escape (a phone's back button) pauses the chase and, pressed again, resumes it.
TEST(ChaseFlow, EscapePausesAndResumes) {
    GameRun run = playScene(kChase, "0 autodrive on\n10 key Escape\n13 key Escape\n16 quit\n", 20);
    ASSERT_EQ(run.code, 0) << run.out.substr(0, 2000);
    const TraceEvent quit = run.startingWith("quit")[0];
    EXPECT_NEAR(quit.frame / 60.0 - quit.time, 3.0, 0.1) << "game time stood still for the 3 s of the pause";
}

// Throttle for half a second, then the brake, every second: a crawl at 80 to 100 km/h.
std::string crawl() {
    std::string s = "0 hold Up 4\n";
    for (int t = 4; t < 90; ++t) s += std::to_string(t) + " hold Up 0.45\n" + std::to_string(t) + ".5 hold Down 0.22\n";
    return s;
}

struct LossCase {
    const char* name;
    std::string script;
    bool clockRanOut;  // else a black car took the flag
    int minGates;
};

TEST(ChaseFlow, ADawdlerLosesToTheClockAndACrawlerToABlackCarAtTheFlag) {
    const std::vector<LossCase> cases = {
        {"standing still", "", true, 0},
        {"crawling", crawl(), false, 3},
    };
    for (const LossCase& c : cases) {
        SCOPED_TRACE(c.name);
        GameRun run = playScene(kChase, c.script, 90);
        ASSERT_EQ(run.code, 0) << run.out.substr(0, 2000);
        ASSERT_EQ(run.scenes(), (std::vector<std::string>{"scene 2 chase", "scene 5 lost"})) << story(run);
        const std::vector<TraceEvent> clock = run.startingWith("label CountDown ");
        ASSERT_FALSE(clock.empty());
        if (c.clockRanOut)
            EXPECT_EQ(clockSeconds(clock.back()), 0) << labelText(clock.back());
        else
            EXPECT_GT(clockSeconds(clock.back()), 30) << "time was left: the loss came from a car at the flag";
        EXPECT_GE(gatesPassed(run), c.minGates) << story(run);
        if (c.clockRanOut) {
            // Nobody moved: the first gate stays 350 m off (the label may never
            // change), and 24 s of countdown (240 display seconds falling ten a
            // second) run out.
            for (const TraceEvent& l : run.startingWith("label Distance ")) EXPECT_GE(metres(l), 345) << l.text;
            EXPECT_NEAR(run.startingWith("scene 5")[0].time, 24.0, 0.1);
        }
    }
}

TEST(ChaseFlow, PauseStopsTheClockResumeRestartsItAndTheMenuButtonLeadsToTheTitle) {
    GameRun run = playScene(kChase,
                            "0 autodrive on\n10 press PauseButton\n13 press ResumeButton\n"
                            "16 press PauseButton\n17 press MenuButton\n18 quit\n",
                            30);
    ASSERT_EQ(run.code, 0) << run.out.substr(0, 2000);
    ASSERT_EQ(run.scenes(), (std::vector<std::string>{"scene 2 chase", "scene 0 title"})) << story(run);

    // Frames 601 to 779 lie inside the first pause: the clock and the distance stand still.
    bool movedWhilePaused = false, movedAfter = false;
    for (const TraceEvent& l : run.events) {
        const bool hud = l.text.starts_with("label CountDown") || l.text.starts_with("label Distance");
        if (hud && l.frame > 601 && l.frame < 780) movedWhilePaused = true;
        if (hud && l.frame > 790 && l.frame < 950) movedAfter = true;
    }
    EXPECT_FALSE(movedWhilePaused) << story(run);
    EXPECT_TRUE(movedAfter) << "the run goes on after the resume";
    // Game time lags run time by the two pauses: 3 s, then 1 s up to the menu.
    const TraceEvent title = run.startingWith("scene 0")[0];
    EXPECT_NEAR(title.frame / 60.0 - title.time, 4.0, 0.1);
}

}  // namespace
}  // namespace lap::modes
