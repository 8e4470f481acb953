// Keeps its object on the player's position (rotation untouched) and switches
// the fast-driving effect with the player's speed.
#include "car/PlayerFollowRayScript.h"

#include "platform/core/Engine.h"
#include "platform/vehicle/VehicleController.h"
#include "state/Tags.h"

namespace lap {

namespace {
constexpr float kFastAbove = 120.0f;  // km/h, strictly
}

void PlayerFollowRayScript::start() {
    player = engine().findWithTag(tags::Player);
    if (followObj) followObj->setActive(false);
}

void PlayerFollowRayScript::update() {
    if (!player) return;
    transform().setPosition(player->transform().position());
    auto* car = player->getComponent<VehicleController>();
    if (followObj) followObj->setActive(car && car->currentSpeed() > kFastAbove);
}

}  // namespace lap
