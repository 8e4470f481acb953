// Sits on a chase opponent beside its computer driver and sets the driver's
// top speed from the chase progress, so the opponents speed up and slow down
// from checkpoint to checkpoint.
#pragma once

#include "platform/core/Component.h"
#include "platform/vehicle/AiVehicleController.h"

namespace lap {

class SpeedController : public Behaviour {
public:
    int speed = 0;  // base top speed, km/h

    void start() override;
    void update() override;

private:
    Ref<AiVehicleController> controller;  // the driver on this object, found on start
};

}  // namespace lap
