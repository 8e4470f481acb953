// A billboard: turns its object to face the camera tagged "MainCamera".
#pragma once

#include "platform/core/Component.h"

namespace lap {

class LookAtCamera : public Behaviour {
public:
    void update() override;
};

}  // namespace lap
