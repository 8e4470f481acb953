// A speedometer: writes a car's speed in whole km/h to a label, ten times a
// second of real time so the number stays readable (and stays put on pause).
// Without a car set it reads the object tagged "Player".
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Text.h"

namespace lap {

class SpeedReadout : public Behaviour {
public:
    ObjectRef car;          // the car to read; empty: the "Player"
    Ref<Text> label;        // empty: the Text on this object
    float interval = 0.1f;  // seconds of real time between updates

    void start() override;
    void update() override;

private:
    float sinceLast_ = 0;
    bool first_ = true;
};

}  // namespace lap
