// The camera distance changes by 20 % of itself per second of game time, so
// it moves exponentially; a bound is applied in the frame after it is crossed.
#include "car/MotionEffectLiteScript.h"

#include "platform/core/Engine.h"
#include "platform/vehicle/VehicleCamera.h"
#include "platform/vehicle/VehicleController.h"
#include "state/Tags.h"

namespace lap {

namespace {
constexpr float kFastAbove = 120.0f;  // km/h, strictly
constexpr float kFar = 6.5f;          // metres
constexpr float kNear = 5.5f;         // metres
constexpr float kRate = 0.2f;         // of the current distance, per second
}  // namespace

void MotionEffectLiteScript::start() {
    cam = gameObject().getComponent<VehicleCamera>();
    player = engine().findWithTag(tags::Player);
}

void MotionEffectLiteScript::update() {
    if (!cam || !player) return;
    // The player's controller is looked up every frame.
    auto* car = player->getComponent<VehicleController>();
    if (!car) return;
    float d = cam->distance;
    float dt = engine().deltaTime();
    if (car->currentSpeed() > kFastAbove)
        cam->distance = d < kFar ? d + d * dt * kRate : kFar;
    else
        cam->distance = d > kNear ? d - d * dt * kRate : kNear;
}

}  // namespace lap
