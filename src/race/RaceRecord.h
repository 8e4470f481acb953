// What the result screen tells of the race just run: its time (the
// winner's), the player's place and laps, how far behind the winner a lost
// race ended, and the points it earned (ramps and the win bonus). Counted in the
// race scene and kept class-wide, so it survives the load of the result
// scene; the result screen takes it once.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace lap {

struct RaceSummaryData {
    bool fresh = false;  // a race has ended and no result screen has shown it yet
    bool won = false;
    bool wonByVideo = false;  // won by the rewarded video's laps: no win bonus
    float seconds = 0;        // game time from GO to the outcome
    int place = 0;            // 1 to 10
    int racers = 10;
    int points = 0;  // earned in the race scene, the win bonus included
    int laps = 0;    // laps the player had completed, 0 to 3
    float behind = 0;  // a loss: seconds the player was behind the winner, at the winner's speed
};

class RaceRecord : public Behaviour {
public:
    ObjectRef outcome;  // the object with the race's WinLooseScript
    ObjectRef placing;  // the object with the race's InfinityLoopAddScript

    static RaceSummaryData last;

    void start() override;
    void update() override;

private:
    float time_ = 0;
    int startPoints_ = 0;
    bool counted_ = false;  // the starting balance has been read
    bool ended_ = false;
};

}  // namespace lap
