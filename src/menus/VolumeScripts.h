// The sound switch: a button with a one-second lockout, the label " O N" or
// " O F F" and a green or red swatch. Every frame it copies the switch into
// the class-wide volumePoint (1 = sound off), which later scenes keep.
#pragma once

#include "platform/core/Component.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace lap {

class VolumeScripts : public Behaviour {
public:
    Ref<Image> clrfill;
    Ref<Text> volText;
    static int volumePoint;  // 1: sound off; any other value: sound on

    void update() override;
    void VolumeChange();

private:
    bool vol = false;   // true: sound off
    float timmer = 0;   // game time since the last accepted press, while locked out
    bool once = false;  // locked out: from a press until timmer passes 1 s
};

}  // namespace lap
