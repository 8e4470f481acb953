// The countdown reads the engine's game time against the moment of GO, so
// every behaviour of a frame agrees on whether the race has begun, whatever
// order they run in, and a pause (time scale 0) holds the count too.
#include "race/RaceCountdown.h"

#include "platform/core/Engine.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/VehicleSystem.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace lap {

void RaceCountdown::start() {
    go_ = engine().gameTime() + std::max(from, 0) * double(stepSeconds);
    if (auto* vehicles = engine().system<VehicleSystem>()) vehicles->holdUntil(go_);
    show();
}

void RaceCountdown::update() { show(); }

void RaceCountdown::show() {
    if (!label) return;
    const double left = go_ - engine().gameTime();
    if (left > 0) {
        const int n = static_cast<int>(std::ceil(left / std::max(double(stepSeconds), 1e-3) - 1e-6));
        label->setText(std::to_string(n));
        label->enabled = true;
    } else if (left > -double(goSeconds)) {
        label->setText("GO!");
        label->enabled = true;
    } else {
        label->enabled = false;
    }
}

}  // namespace lap
