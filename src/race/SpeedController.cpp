// Opponent top speed by chase checkpoint count.
#include "race/SpeedController.h"

#include "platform/core/GameObject.h"
#include "race/ChessingScript.h"

namespace lap {

namespace {

// km/h added to `speed` at counts 0 to 6; 7 and up add the last entry.
constexpr float kBonus[] = {100, 10, 100, 30, 40, 100, 50, 130};
constexpr int kLast = static_cast<int>(sizeof kBonus / sizeof kBonus[0]) - 1;

}  // namespace

void SpeedController::start() { controller = gameObject().getComponent<AiVehicleController>(); }

void SpeedController::update() {
    const int count = ChessingScript::chessCount;
    if (count < 0 || !controller) return;  // below 0 the top speed is left alone
    // Summed as floats, so no base speed can overflow.
    controller->topSpeed = static_cast<float>(speed) + kBonus[count < kLast ? count : kLast];
}

}  // namespace lap
