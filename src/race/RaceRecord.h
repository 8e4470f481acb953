// What the result screen tells of the race just run: its time, the player's
// place and laps, the points it earned (ramps and the win bonus), and how it stands
// against the race's record, or how far behind the winner it ended. Counted in
// the race scene and kept class-wide, so it survives the load of the result
// scene; the result screen takes it once. The race's best time and best lap
// are saved here, in the frame they are set, and the race HUD's clock and
// best time are shown from here.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

#include <string>

namespace lap {

class Text;

struct RaceSummaryData {
    bool fresh = false;  // a race has ended and no result screen has shown it yet
    bool won = false;
    bool wonByVideo = false;  // won by the rewarded video's laps: no win bonus, no record
    float seconds = 0;        // game time from GO to the outcome
    int place = 0;            // 1 to 10
    int racers = 10;
    int points = 0;        // earned in the race scene, the win bonus included
    int laps = 0;          // laps the player had completed, 0 to 3
    int race = -1;         // 0 to 7 (the race's selection); -1 in a scene that is none of the eight
    int timeMs = 0;        // the finishing time as the records keep it
    int bestBeforeMs = 0;  // the race's best time before this race; 0: there was none
    bool newRecord = false;
    float gapMetres = 0;   // a loss: how far the player was behind the winner; 0: not known
    float gapSeconds = 0;  // the same at the player's average speed; 0: not known

    // A win driven to the line: the only kind a record or a ghost is made of.
    bool drivenWin() const { return won && !wonByVideo; }
};

class RaceRecord : public Behaviour {
public:
    ObjectRef outcome;    // the object with the race's WinLooseScript
    ObjectRef placing;    // the object with the race's InfinityLoopAddScript
    Ref<Text> clockText;  // the race time on the HUD, "1:23.4"
    Ref<Text> bestText;   // under it: "BEST 2:48.31", or "BEST --:--.--" before the first driven win

    static RaceSummaryData last;

    void start() override;
    void update() override;

    // Seconds of race time so far; it stops at the outcome.
    float raceTime() const { return time_; }
    bool ended() const { return ended_; }
    // The race of the running scene, 0 to 7 (its selection), or -1 in any other scene.
    static int raceIndex(const Engine& engine);

    // Seconds to milliseconds, as the records keep them.
    static int millis(float seconds);
    // "1:23.4" from seconds (tenths, the HUD's clock).
    static std::string tenths(float seconds);

private:
    void lapDone(int race);
    void raceDone(int race);

    float time_ = 0;
    float lapStart_ = 0;
    int lapsSeen_ = 0;
    float startX_ = 0;
    int startPoints_ = 0;
    bool counted_ = false;  // the starting balance has been read
    bool ended_ = false;
    int shownTenths_ = -1;
};

}  // namespace lap
