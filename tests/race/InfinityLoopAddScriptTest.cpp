// Race placing: truncated distances, ties to the lower index, the two outcomes
// that blank the other seven, the once-a-second reset, the markers, and racer
// lists that are short or have holes.
#include "platform/core/Engine.h"
#include "race/EnemyCanvas.h"
#include "race/InfinityLoopAddScript.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace lap {
namespace {

// Checks race placing by running whole engine frames over ten cars set along the x axis and
// reading back the number on each car's badge. The first three get 1, 2 and 3, and 4 is the blank.
// Before a pass the badges can be set to 9, which neither a ranking nor a reset gives, so a badge
// left alone can be told from one that was blanked. A timer fed by the frame times decides whether
// a frame ranks, does nothing or resets, so the length and order of the frame() calls matter as
// much as the positions.
constexpr int kUntouched = 9;

// GoogleTest builds a new fixture for each test, so the timer, the badges and fastPos start
// afresh.
class InfinityLoopAddScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        reference = e.createObject("Reference");
        placing = reference->addComponent<InfinityLoopAddScript>();
        placing->looperPoint = e.createObject("LooperPoint");
        placing->wayPointer = e.createObject("WayPointer");
        // Three wrong values and a spare fourth: the ranking test expects the first three to
        // become 0, 1, 2 and the 6 to stay.
        placing->carPlaceNum = {7, 8, 9, 6};
        for (int i = 0; i < 10; ++i) {
            cars[i] = e.createObject("Car" + std::to_string(i));
            badges[i] = e.createObject("Badge", cars[i])->addComponent<EnemyCanvas>();
            // Written by index, so racerCars must already hold ten entries when the component is
            // made.
            placing->racerCars[i] = cars[i];
            cars[i]->transform().setPosition({100.0f + i, 0, 0});
        }
    }
    // The reference object stands at the origin unless a test moves it, so a car's x is also its
    // distance.
    void place(const std::array<float, 10>& metres) {
        for (int i = 0; i < 10; ++i) cars[i]->transform().setPosition({metres[i], 0, 0});
    }
    void markBadges() {
        for (auto* b : badges) b->enemynum = kUntouched;
    }
    std::array<int, 10> numbers() const {
        std::array<int, 10> n{};
        for (int i = 0; i < 10; ++i) n[i] = badges[i]->enemynum;
        return n;
    }

    Engine e;
    GameObject* reference = nullptr;
    InfinityLoopAddScript* placing = nullptr;
    std::array<GameObject*, 10> cars{};
    std::array<EnemyCanvas*, 10> badges{};
};

TEST_F(InfinityLoopAddScriptTest, RanksByWholeMetresWithTiesToTheLowerIndex) {
    constexpr int U = kUntouched;
    struct Case {
        const char* what;
        std::array<float, 10> metres;
        std::array<int, 10> badges;
    };
    // In the first row racers 3 (12.7) and 5 (12.2) tie at 12, so 3 comes first on its lower index
    // although 5 is nearer. Racers 0 (13) and 1 (13.5) tie at 13 and 0 takes third. Winners 3, 5,
    // 0 are not a blanking outcome, so the others keep U.
    const Case cases[] = {
        {"12.7 and 12.2 both count as 12",
         {13, 13.5f, 14, 12.7f, 15, 12.2f, 16, 17, 18, 19},
         {3, U, U, 1, U, 2, U, U, U, U}},
        {"0.9 and 0.1 both count as 0", {5, 6, 0.9f, 7, 8, 9, 0.1f, 10, 11, 12}, {3, U, 1, U, U, U, 2, U, U, U}},
        {"all at the same whole distance: 0, 1, 2 placed, the rest blanked",
         {7.9f, 7.8f, 7.7f, 7.6f, 7.5f, 7.4f, 7.3f, 7.2f, 7.1f, 7.0f},
         {1, 2, 3, 4, 4, 4, 4, 4, 4, 4}},
        {"winners 0, 1, 3 blank the rest", {1, 2, 9, 3, 9, 9, 9, 9, 9, 9}, {1, 2, 4, 3, 4, 4, 4, 4, 4, 4}},
        {"winners 0, 1, 4 leave the rest alone", {1, 2, 9, 9, 3, 9, 9, 9, 9, 9}, {1, 2, U, U, 3, U, U, U, U, U}},
        {"winners 1, 0, 2 leave the rest alone", {2, 1, 3, 9, 9, 9, 9, 9, 9, 9}, {2, 1, 3, U, U, U, U, U, U, U}},
    };
    // Lets the badges start before they are marked, since a badge stands at 4 after its first
    // frame. The seven frames of this test add up to 0.07 s, so the timer stays well short of a
    // reset.
    e.frame(0.01f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        place(c.metres);
        markBadges();
        e.frame(0.01f);
        EXPECT_EQ(numbers(), c.badges);
        // dist keeps the fraction; only the comparison drops it.
        for (int i = 0; i < 10; ++i) EXPECT_FLOAT_EQ(placing->dist[i], c.metres[i]) << "racer " << i;
        // The same 0, 1, 2 is expected whoever wins, so these are not the winners' indices.
        EXPECT_EQ(placing->carPlaceNum, (std::vector<int>{0, 1, 2, 6}));
    }
}

// Steps of 0.5 s are exact in binary, so the timer lands on 1.0 itself, between ranking (below 1)
// and reset (above 1).
TEST_F(InfinityLoopAddScriptTest, ResetsOnceTheTimerPassesOneSecondButNotAtExactlyOne) {
    constexpr int U = kUntouched;
    place({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    e.frame(0.5f);  // timer 0.5: ranked
    EXPECT_EQ(numbers(), (std::array<int, 10>{1, 2, 3, 4, 4, 4, 4, 4, 4, 4}));
    markBadges();
    e.frame(0.5f);  // timer exactly 1.0: neither pass
    EXPECT_EQ(numbers(), (std::array<int, 10>{U, U, U, U, U, U, U, U, U, U}));
    e.frame(0.5f);  // timer 1.5: reset pass, every badge blank
    EXPECT_EQ(numbers(), (std::array<int, 10>{4, 4, 4, 4, 4, 4, 4, 4, 4, 4}));
    // Racers 7, 8, 9 now win, which blanks nobody: the 4s expected of the others are left over
    // from the reset pass.
    place({9, 9, 9, 9, 9, 9, 9, 1, 2, 3});
    e.frame(0.5f);  // timer back from 0: ranked again
    EXPECT_EQ(numbers(), (std::array<int, 10>{4, 4, 4, 4, 4, 4, 4, 1, 2, 3}));
}

TEST_F(InfinityLoopAddScriptTest, MarkersWaitForTheFirstRankingThenFollowTheLeader) {
    // Off the origin, so that the way pointer's move to the reference object can be told from not
    // moving at all.
    reference->transform().setPosition({0, 0, 5});
    place({3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    GameObject* looper = placing->looperPoint.get();
    GameObject* way = placing->wayPointer.get();
    e.frame(1.0f);  // exactly 1.0: no pass, fastPos still empty
    e.frame(0.5f);  // reset pass: still empty
    EXPECT_EQ(looper->transform().position(), Vec3(0, 0, 0));
    EXPECT_EQ(way->transform().position(), Vec3(0, 0, 0));
    EXPECT_FALSE(placing->fastPos);

    e.frame(0.5f);  // ranking: racer 0 leads
    EXPECT_EQ(placing->fastPos.get(), cars[0]);
    EXPECT_EQ(looper->transform().position(), Vec3(3, 0, 0));
    EXPECT_EQ(way->transform().position(), Vec3(0, 0, 5));

    // A ranking here would hand the lead to racer 1, at 4. The looper point follows the car held
    // in fastPos, not the spot where it was ranked.
    cars[0]->transform().setPosition({50, 1, 2});  // falls back, but no ranking in the next two frames
    e.frame(0.5f);                                 // exactly 1.0
    EXPECT_EQ(looper->transform().position(), Vec3(50, 1, 2));
    e.frame(0.5f);  // reset
    EXPECT_EQ(placing->fastPos.get(), cars[0]);
}

TEST_F(InfinityLoopAddScriptTest, MissingRacersBadgesAndShortArraysAreSkipped) {
    // Four entries, one empty; racer 0 has no badge; both arrays too short.
    Engine e2;
    auto* p = e2.createObject("Reference")->addComponent<InfinityLoopAddScript>();
    GameObject* bare = e2.createObject("NoBadge");
    bare->transform().setPosition({5, 0, 0});
    GameObject* c2 = e2.createObject("Car2");
    c2->transform().setPosition({3, 0, 0});
    auto* b2 = c2->addComponent<EnemyCanvas>();
    GameObject* c3 = e2.createObject("Car3");
    c3->transform().setPosition({1, 0, 0});
    auto* b3 = c3->addComponent<EnemyCanvas>();
    // The distances are 5, 3 and 1, so c3 is first and c2 second. The car without a badge is still
    // measured, as dist[0] shows.
    p->racerCars = {bare, ObjectRef{}, c2, c3};
    p->dist = {};
    p->carPlaceNum = {};
    e2.frame(0.1f);
    EXPECT_EQ(b3->enemynum, 1);
    EXPECT_EQ(b2->enemynum, 2);
    EXPECT_EQ(p->fastPos.get(), c3);
    ASSERT_EQ(p->dist.size(), 10u);
    EXPECT_FLOAT_EQ(p->dist[0], 5.0f);
    EXPECT_EQ(p->carPlaceNum, (std::vector<int>{0, 1, 2}));

    // The leader leaves the scene: its entry now tests empty and it drops out.
    e2.destroy(c3);
    // The timer is only at about 0.3 after these two frames, so no reset comes in between and c2
    // moves up from 2 to 1.
    e2.frame(0.1f);
    e2.frame(0.1f);
    EXPECT_EQ(b2->enemynum, 1);
    EXPECT_EQ(p->fastPos.get(), c2);
}

}  // namespace
}  // namespace lap
