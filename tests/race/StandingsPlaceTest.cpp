// The player's place for the standings and the result screen's account:
// places from the measured distances (ties to the lower index, as placing
// breaks them), their English ordinals, and the race clock.
#include "race/RaceSummary.h"
#include "race/StandingsPlace.h"

#include <gtest/gtest.h>

namespace lap {
namespace {

TEST(StandingsPlaceTest, ThePlaceCountsTheCarsNearerTheReferencePointAhead) {
    const std::vector<float> d = {120, 80, 300, 120, 50, 400, 10, 500, 600, 700};
    EXPECT_EQ(StandingsPlace::placeOf(d, 0), 4);  // 10, 50, 80 ahead; racer 3 ties behind
    EXPECT_EQ(StandingsPlace::placeOf(d, 3), 5);  // the tie goes to the lower index
    EXPECT_EQ(StandingsPlace::placeOf(d, 6), 1);
    EXPECT_EQ(StandingsPlace::placeOf(d, 9), 10);
    EXPECT_EQ(StandingsPlace::placeOf(d, 10), 0) << "no such racer";
}

TEST(StandingsPlaceTest, PlacesReadAsOrdinalsOutOfTheField) {
    const std::pair<int, const char*> cases[] = {
        {1, "1st / 10"},   {2, "2nd / 10"},   {3, "3rd / 10"},   {4, "4th / 10"},   {10, "10th / 10"},
        {11, "11th / 10"}, {12, "12th / 10"}, {13, "13th / 10"}, {21, "21st / 10"}, {22, "22nd / 10"}};
    for (const auto& [place, text] : cases) EXPECT_EQ(StandingsPlace::describe(place, 10), text);
}

TEST(RaceSummaryTest, TheClockShowsMinutesSecondsAndHundredths) {
    EXPECT_EQ(RaceSummary::clock(0), "0:00.00");
    EXPECT_EQ(RaceSummary::clock(59.996f), "1:00.00");
    EXPECT_EQ(RaceSummary::clock(168.31f), "2:48.31");
    EXPECT_EQ(RaceSummary::clock(-3), "0:00.00");
}

}  // namespace
}  // namespace lap
