// Reads the class-wide record of the race scene and marks it shown.
#include "race/RaceSummary.h"

#include "platform/ui/Text.h"
#include "race/LapManagerScript.h"
#include "race/RaceRecord.h"
#include "race/StandingsPlace.h"
#include "state/Rewards.h"

#include <cmath>
#include <cstdio>

namespace lap {

std::string RaceSummary::clock(float seconds) {
    // Rounding to whole hundredths before splitting lets a carry reach the minutes: 59.996 s
    // becomes 6000 and prints "1:00.00", not "0:60.00". Negative times count as zero.
    const long hundredths = std::lround(std::max(0.0f, seconds) * 100.0f);
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld.%02ld", hundredths / 6000, hundredths / 100 % 60, hundredths % 100);
    return text;
}

namespace {
std::string seconds2(int ms) {
    char text[32];
    // Integer division drops the last digit instead of rounding, so 1239 ms gives "1.23 s".
    std::snprintf(text, sizeof text, "%d.%02d s", ms / 1000, ms % 1000 / 10);
    return text;
}
}  // namespace

std::string RaceSummary::recordLine(const RaceSummaryData& r) {
    if (!r.drivenWin() || r.race < 0) return {};
    // A driven win with no earlier best must arrive with newRecord set: the lines after this
    // branch take bestBeforeMs as a real time and would print 0 as "0:00.00".
    if (r.newRecord)
        return r.bestBeforeMs > 0 ? "NEW RECORD, " + seconds2(r.bestBeforeMs - r.timeMs) + " FASTER" : "NEW RECORD";
    const std::string record = " (" + clock(static_cast<float>(r.bestBeforeMs) / 1000.0f) + ")";
    if (r.timeMs == r.bestBeforeMs) return "EQUALS THE RECORD" + record;
    return seconds2(r.timeMs - r.bestBeforeMs) + " OFF THE RECORD" + record;
}

std::string RaceSummary::gapLine(const RaceSummaryData& r) {
    if (r.won || r.gapMetres <= 0) return {};
    char text[64];
    // With the metres known but not the seconds, the line falls back to distance alone.
    if (r.gapSeconds > 0)
        std::snprintf(text, sizeof text, "GAP TO THE WINNER %.1f s (%.0f m)", static_cast<double>(r.gapSeconds),
                      static_cast<double>(r.gapMetres));
    else
        std::snprintf(text, sizeof text, "GAP TO THE WINNER %.0f m", static_cast<double>(r.gapMetres));
    return text;
}

std::string RaceSummary::subline(const RaceSummaryData& race) {
    if (!race.fresh) return "TRY ONE MORE TIME";
    // An unknown gap is stored as 0, so without the test above zero it would pass for a close
    // finish. Fifth place at 1.8 s is close; at 3 s it is not.
    const bool close = race.place <= 2 || (race.gapSeconds > 0 && race.gapSeconds <= kCloseSeconds);
    return close ? "SO CLOSE! TRY ONE MORE TIME" : "KEEP AT IT! TRY AGAIN";
}

void RaceSummary::start() {
    RaceSummaryData& r = RaceRecord::last;
    const bool show = r.fresh;
    // Has to run before fresh is cleared below, because subline reads the flag from this same
    // shared record.
    if (lossLineText) lossLineText->setText(subline(r));
    r.fresh = false;
    if (timeText) timeText->setText(show ? (r.won ? "TIME " : "WINNER'S TIME ") + clock(r.seconds) : "");
    if (placeText) placeText->setText(show ? "PLACE " + StandingsPlace::describe(r.place, r.racers) : "");
    if (lapsText)
        lapsText->setText(show ? "LAPS " + std::to_string(r.laps) + "/" + std::to_string(LapManagerScript::kLapsPerRace)
                               : "");
    if (pointsText) {
        std::string points;
        if (show) {
            // The points already include any win bonus; the bracket names that part and is not to
            // be added on top.
            points = "POINTS +" + std::to_string(r.points);
            if (r.wonByVideo)
                points += "  (NO WIN BONUS)";
            else if (r.won)
                points += "  (WIN BONUS +" + std::to_string(rewards::WinBonus) + ")";
        }
        pointsText->setText(points);
    }
    if (sublineText && show && r.wonByVideo) sublineText->setText("WON BY VIDEO");
    // One needs a win and the other a loss, so at most one of these two labels gets text.
    if (recordText) recordText->setText(show ? recordLine(r) : "");
    if (gapText) gapText->setText(show ? gapLine(r) : "");
}

}  // namespace lap
