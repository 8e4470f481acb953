// Shows the speed panel that belongs to the chosen selection and hides the
// other seven: speedPanel1 is selection 0's, speedPanel8 selection 7's.
#pragma once

#include "platform/core/Component.h"

namespace lap {

class SpeedFrameScript : public Behaviour {
public:
    ObjectRef speedPanel1;
    ObjectRef speedPanel2;
    ObjectRef speedPanel3;
    ObjectRef speedPanel4;
    ObjectRef speedPanel5;
    ObjectRef speedPanel6;
    ObjectRef speedPanel7;
    ObjectRef speedPanel8;

    void update() override;
};

}  // namespace lap
