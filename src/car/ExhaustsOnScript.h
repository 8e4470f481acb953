// A car's exhaust effect, shown above 120 km/h; on the player's car it is
// also hidden while the car is in a ramp flight.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace lap {

class VehicleController;
class PlayerFlyingScript;

class ExhaustsOnScript : public Behaviour {
public:
    ObjectRef exhaust;
    bool playerMark = false;  // the player's car: no exhaust during flights

    void start() override;
    void update() override;

private:
    Ref<VehicleController> carCon;
    Ref<PlayerFlyingScript> playerFly;
};

}  // namespace lap
