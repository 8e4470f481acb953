// Cars join the vehicle package of their engine, if it has one, when they are
// attached; the Bullet vehicle is built on the next step.
#include "platform/vehicle/VehicleController.h"

#include "platform/core/Engine.h"
#include "platform/vehicle/VehicleSystem.h"

namespace lap {

void VehicleController::onAttach() {
    if (auto* s = engine().system<VehicleSystem>()) s->added(*this);
}

void VehicleController::onDetach() {
    if (!car_) return;
    if (auto* s = engine().system<VehicleSystem>()) s->removed(*this);
}

}  // namespace lap
