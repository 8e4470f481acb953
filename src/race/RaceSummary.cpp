// Reads the class-wide record of the race scene and marks it shown.
#include "race/RaceSummary.h"

#include "platform/ui/Text.h"
#include "race/RaceRecord.h"
#include "race/StandingsPlace.h"
#include "state/Rewards.h"

#include <cmath>
#include <cstdio>

namespace lap {

std::string RaceSummary::clock(float seconds) {
    const long hundredths = std::lround(std::max(0.0f, seconds) * 100.0f);
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld.%02ld", hundredths / 6000, hundredths / 100 % 60, hundredths % 100);
    return text;
}

std::string RaceSummary::subline(const RaceSummaryData& race) {
    if (!race.fresh) return "TRY ONE MORE TIME";
    const bool close = race.place <= 2 || race.behind <= kCloseSeconds;
    return close ? "SO CLOSE! TRY ONE MORE TIME" : "KEEP AT IT! TRY AGAIN";
}

void RaceSummary::start() {
    RaceSummaryData& r = RaceRecord::last;
    const bool show = r.fresh;
    if (lossLineText) lossLineText->setText(subline(r));
    r.fresh = false;
    if (timeText) timeText->setText(show ? (r.won ? "TIME " : "WINNER'S TIME ") + clock(r.seconds) : "");
    if (placeText) placeText->setText(show ? "PLACE " + StandingsPlace::describe(r.place, r.racers) : "");
    if (lapsText) lapsText->setText(show ? "LAPS " + std::to_string(r.laps) + "/3" : "");
    if (pointsText) {
        std::string points;
        if (show) {
            points = "POINTS +" + std::to_string(r.points);
            if (r.wonByVideo)
                points += "  (NO WIN BONUS)";
            else if (r.won)
                points += "  (WIN BONUS +" + std::to_string(rewards::WinBonus) + ")";
        }
        pointsText->setText(points);
    }
    if (sublineText && show && r.wonByVideo) sublineText->setText("WON BY VIDEO");
}

}  // namespace lap
