// The end of a race: the first outcome flag seen (win from the lap tracker,
// loss from an opponent's lap trigger) shows "WINNER" or "LOOSER", hands the
// player's car to a computer driver 1 s later and loads the result scene 4 s
// after the outcome. Only one outcome is ever shown per race scene.
#pragma once

#include "platform/core/Component.h"

namespace lap {

class WinLooseScript : public Behaviour {
public:
    static int winPoint;    // 1: the player has won the current race
    static int loosePoint;  // 1: an opponent has beaten the player

    ObjectRef winLoosePanel;  // the result panel; holds the result label
    ObjectRef gamePanel;      // the race's own panel, hidden at the hand-over

    void start() override;
    void update() override;

    // 0 while racing, 1 once the win is shown, 2 once the loss is shown.
    int outcome() const { return outcome_; }
    // A win whose three laps were not all driven: the rewarded video's laps
    // finished it. It is a win all the same, but it pays no win bonus.
    bool wonByVideo() const { return wonByVideo_; }

private:
    bool finisherAhead() const;
    void showOutcome(bool won);
    Sequence WinGame();
    Sequence LooseGame();
    Sequence PanelOffZone();

    bool onceWin = false;    // saw winPoint raised; never cleared
    bool onceLoose = false;  // saw loosePoint raised; never cleared
    bool once = false;       // an outcome has been shown
    int outcome_ = 0;
    bool wonByVideo_ = false;
};

}  // namespace lap
