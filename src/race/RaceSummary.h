// The result screen's account of the race just run: the time ("TIME 2:48.31"
// after a win; "WINNER'S TIME 2:48.31" after a loss, for the time is then the
// winner's), "PLACE 4th / 10", "LAPS 2/3" and "POINTS +60" (with the win bonus
// named on a win, and "WON BY VIDEO" on a win the rewarded video gave, which
// pays no bonus); after a loss, a line that says "so close" only when it was.
// Shown once; after a chase, or a second visit, the labels stay empty.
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
    Ref<Text> lapsText;      // the player's own laps
    Ref<Text> lossLineText;  // the lost screen's word to the player

    static constexpr float kCloseSeconds = 2;  // a loss by no more than this (or in second place) was close

    void start() override;

    // The line under a loss: "SO CLOSE! TRY ONE MORE TIME" when it was close.
    static std::string subline(const RaceSummaryData& race);
    // "2:48.31" from seconds.
    static std::string clock(float seconds);
};

}  // namespace lap
