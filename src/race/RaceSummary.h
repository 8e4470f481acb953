// The result screen's account of the race just run: "TIME 2:48.31",
// "PLACE 4th / 10" and "POINTS +60" (with the win bonus named on a win, and
// "WON BY VIDEO" on a win the rewarded video gave, which pays no bonus).
// Shown once; after a chase, or a second visit, the labels stay empty.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

#include <string>

namespace lap {

class Text;

class RaceSummary : public Behaviour {
public:
    Ref<Text> timeText;
    Ref<Text> placeText;
    Ref<Text> pointsText;
    Ref<Text> sublineText;  // kept as authored, but "WON BY VIDEO" after a win the video gave

    void start() override;

    // "2:48.31" from seconds.
    static std::string clock(float seconds);
};

}  // namespace lap
