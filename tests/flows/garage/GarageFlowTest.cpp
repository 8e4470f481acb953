// The garage as a player goes through it, in the built game: a seeded store,
// a script that browses, buys and plays, the trace of labels, stores and
// scene loads, and the store as the next run would find it.
#include "platform/store/Store.h"
#include "support/GameRun.h"
#include "support/SeededStore.h"

#include <gtest/gtest.h>

#include <string>

namespace lap {
namespace {

using lap::testing::GameRun;
using lap::testing::TraceEvent;

class GarageFlow : public ::testing::Test {
protected:
    void SetUp() override {
        if (!lap::testing::seedStore(dir / "data" / "progress.db", {{"PointCount", 600}}))
            GTEST_SKIP() << "this build has no file store";
    }
    std::string content() const { return std::string(LAPLINE_TEST_DATA) + "/content"; }
    lap::testing::TestDir dir{"lapline-garage-flow"};
};

TEST_F(GarageFlow, TheContentLoadsWithEveryNeededReferenceSet) {
    GameRun r = lap::testing::runGame("--check-content --content " + lap::testing::quoted(content()));
    EXPECT_EQ(r.code, 0) << r.out;
}

TEST_F(GarageFlow, BrowseBuyAndPlayReachTheRaceOfTheBoughtSelection) {
    const GameRun r = lap::testing::playHeadless(
        dir, {.script = lap::testing::readFile(std::string(LAPLINE_TEST_DATA) + "/garage.script"),
              .args = "--scene 1",
              .content = content()});
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_TRUE(r.refused().empty()) << "every press found its button\n" << r.out;
    const std::vector<TraceEvent>& ev = r.events;

    // The screen in the order the player sees it.
    long at = r.find("scene 1 garage");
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
        long next = r.find(text, at < 0 ? 0 : at);
        EXPECT_GE(next, 0) << "missing, or out of order: " << text << "\n" << r.out;
        if (next >= 0) at = next;
    }
    // The ignored presses: one step at 0.5 s, one purchase, nothing for selection 2.
    long fill = r.find("store Fill1 1");
    long points = r.find("store PointCount 400");
    ASSERT_GE(fill, 0);
    ASSERT_GE(points, 0);
    EXPECT_EQ(ev[fill].frame, ev[points].frame) << "the unlock and the deduction are stored in one frame";
    for (const TraceEvent& e : ev) {
        EXPECT_NE(e.text, "store Fill2 1") << r.out;
        EXPECT_NE(e.text, "store PointCount 200") << r.out;
    }
    // The loading screen gave the bar two seconds before the race.
    long loading = r.find("scene 4 loading"), race = r.find("scene 8 race");
    ASSERT_GE(loading, 0);
    ASSERT_GE(race, 0);
    EXPECT_GE(ev[race].frame - ev[loading].frame, 120) << "at 60 frames a second";
    EXPECT_LE(ev[race].frame - ev[loading].frame, 123);

    // What the next run finds.
    Store reopened;
    ASSERT_TRUE(reopened.open(dir / "data" / "progress.db"));
    EXPECT_EQ(reopened.getInt("PointCount"), 400);
    EXPECT_EQ(reopened.getInt("Fill1"), 1);
    EXPECT_EQ(reopened.getInt("Fill2"), 0);
    EXPECT_GT(reopened.getFloat("TimerCount"), 0.0f) << "the race counted its play time";
}

}  // namespace
}  // namespace lap
