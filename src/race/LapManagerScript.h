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

    // Laps this race scene has seen completed through the five boxes; the
    // rewarded video's laps are not among them. Three or more at the win: a
    // race won by driving.
    int drivenLaps() const { return drivenLaps_; }
    static constexpr int kRaceLaps = 3;

private:
    int drivenLaps_ = 0;
    Sequence DisplayLap();
    Sequence DisplayLapFinal();
};

}  // namespace lap
