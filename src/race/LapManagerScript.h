// Counts the player's laps through the five checkpoint boxes and drives the
// lap bar, lap labels and banners of a race. Only the box the player must pass
// next is active; passing the fifth completes a lap, and the third lap raises
// the win flag.
#pragma once

#include "platform/core/Component.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace lap {

class LapManagerScript : public Behaviour {
public:
    static int lapPoint;     // laps completed in this race; 5 once it is finished
    static int lapBoxPoint;  // boxes passed in the current lap
    // Laps the player's car drove through all five boxes in this race. lapPoint
    // also takes the rewarded video's 50; this count never does, so a race won
    // by the video is told from one whose three laps were driven.
    static int lapsDriven;

    Ref<Text> lapText;              // "0/3" ... "FINISH"
    Ref<Image> lapBar;              // filled to lapPoint / 3
    ObjectRef winZone;              // active from the start of the last lap
    Ref<Text> lapTextDisplay;       // "LAP n Complete" banner
    Ref<Text> lapTextDisplayFinal;  // "FINAL LAP" banner
    ObjectRef lapBox1;
    ObjectRef lapBox2;
    ObjectRef lapBox3;
    ObjectRef lapBox4;
    ObjectRef lapBox5;  // passing it completes a lap

    void start() override;
    void update() override;

    // The box just passed ends the last lap: the player has finished.
    static bool finishing() { return lapPoint == kLapsPerRace - 1 && lapBoxPoint >= kBoxesPerLap; }

    static constexpr int kBoxesPerLap = 5;
    static constexpr int kLapsPerRace = 3;

private:
    Sequence DisplayLap();
    Sequence DisplayLapFinal();
};

}  // namespace lap
