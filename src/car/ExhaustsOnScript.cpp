// Exhaust on above 120 km/h, off in the air on the player's car.
#include "car/ExhaustsOnScript.h"

#include "car/PlayerFlyingScript.h"
#include "platform/core/GameObject.h"
#include "platform/vehicle/VehicleController.h"

namespace lap {

namespace {
constexpr float kFastAbove = 120.0f;  // km/h, strictly
}

void ExhaustsOnScript::start() {
    carCon = gameObject().getComponent<VehicleController>();
    if (exhaust) exhaust->setActive(false);
    playerFly = gameObject().getComponent<PlayerFlyingScript>();
}

void ExhaustsOnScript::update() {
    // The flight flag is consulted only on a fast player's car; a player's car
    // without a flight behaviour is treated as never flying.
    bool on = carCon && carCon->currentSpeed() > kFastAbove && (!playerMark || !(playerFly && playerFly->once));
    if (exhaust) exhaust->setActive(on);
}

}  // namespace lap
