// Spins its object about its own axes.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace lap {

class RotateObject : public Behaviour {
public:
    Vec3 rotateAngle{0, 0, 0};  // degrees per second about local X, Y, Z, before `speed`
    float speed = 0;            // multiplier; negative spins the other way

    void update() override;
};

}  // namespace lap
