// Standing on the grid is no reason for it, so the clock only runs once the
// field has been let go. The glow pulses about once a second between the
// button's own colour and `glow`.
#include "car/RespawnPrompt.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleSystem.h"

#include <cmath>

namespace lap {
namespace {
constexpr float kGlowHz = 1.2f;
}

void RespawnPrompt::start() {
    if (button) normal_ = button->color;
    still_ = phase_ = 0;
    show(false);
}

void RespawnPrompt::update() {
    const float dt = engine().deltaTime();
    const auto* vc = car ? car->getComponent<VehicleController>() : nullptr;
    if (!vc || fieldHeld(engine()) || vc->currentSpeed() >= stillSpeed)
        still_ = 0;
    else
        still_ += dt;
    show(still_ > stillSeconds);
    if (!up_ || !button) return;
    phase_ += dt;
    const float k = 0.5f - 0.5f * std::cos(phase_ * kGlowHz * 6.2831853f);
    button->color = {normal_.r + (glow.r - normal_.r) * k, normal_.g + (glow.g - normal_.g) * k,
                     normal_.b + (glow.b - normal_.b) * k, normal_.a + (glow.a - normal_.a) * k};
}

void RespawnPrompt::show(bool up) {
    if (up == up_ && prompt && prompt->activeSelf() == up) return;
    up_ = up;
    phase_ = 0;
    if (prompt) prompt->setActive(up);
    if (button && !up) button->color = normal_;
}

}  // namespace lap
