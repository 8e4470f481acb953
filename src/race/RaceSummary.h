// The result screen's account of the race just run: "TIME 2:48.31" (after a
// loss "WINNER'S TIME 2:48.31", for the time is then the winner's), "PLACE
// 4th / 10", "LAPS 2/3" and "POINTS +60" (with the win bonus named on a win, and
// "WON BY VIDEO" on a win the rewarded video gave, which pays no bonus); on a
// win driven to the line, "NEW RECORD" and by how much, or how far off the
// record it was; on a loss, the gap to the winner. Shown once; after a chase,
// or a second visit, the labels stay empty.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

#include <string>

namespace lap {

class Text;
struct RaceSummaryData;

class RaceSummary : public Behaviour {
public:
    Ref<Text> timeText;
    Ref<Text> placeText;
    Ref<Text> pointsText;
    Ref<Text> sublineText;   // kept as authored, but "WON BY VIDEO" after a win the video gave
    Ref<Text> recordText;    // the won screen: the run against the race's record
    Ref<Text> gapText;       // the lost screen: the gap to the winner
    Ref<Text> lapsText;      // the player's own laps
    Ref<Text> lossLineText;  // the lost screen's word to the player: "so close" only when it was

    static constexpr float kCloseSeconds = 2;  // a loss by no more than this (or in second place) was close

    void start() override;

    // "2:48.31" from seconds.
    static std::string clock(float seconds);
    // The line under a loss: "SO CLOSE! TRY ONE MORE TIME" when it was close.
    static std::string subline(const RaceSummaryData& race);
    // "NEW RECORD", "NEW RECORD, 1.23 s FASTER", "EQUALS THE RECORD (2:48.31)" or
    // "0.57 s OFF THE RECORD (2:48.31)";
    // empty for a race not won by driving.
    static std::string recordLine(const RaceSummaryData& r);
    // "GAP TO THE WINNER 4.2 s (96 m)"; empty when the gap is not known.
    static std::string gapLine(const RaceSummaryData& r);
};

}  // namespace lap
