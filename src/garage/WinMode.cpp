// Each of hours, minutes and seconds wraps at 60 and is written with at least
// two digits, so 100000 s reads 27:46:40 and 3725 s reads 01:02:05.
#include "garage/WinMode.h"

#include "platform/core/Engine.h"
#include "platform/store/Store.h"
#include "state/StoreKeys.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace lap {

void WinMode::start() {
    a = engine().store().getInt(keys::PointCount);
    timer = engine().store().getFloat(keys::TimerCount);
}

void WinMode::update() {
    if (pointText) pointText->setText(std::to_string(a));
    if (!timerText) return;
    // A stored infinity, or a negative time from an edited save, would make every
    // field meaningless ("-2:-3:-5"); show it as no time at all.
    const float t = std::isfinite(timer) && timer > 0 ? timer : 0.0f;
    const int h = static_cast<int>(std::fmod(std::floor(t / 3600.0f), 60.0f));
    const int m = static_cast<int>(std::fmod(std::floor(t / 60.0f), 60.0f));
    const int s = static_cast<int>(std::floor(std::fmod(t, 60.0f)));
    char buf[24];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", h, m, s);
    timerText->setText(buf);
}

}  // namespace lap
