// Turning the phone clockwise (as its player sees the screen) turns gravity
// anticlockwise in the device's x-y plane, the angle atan2(y, x) grows, and
// the car steers right; that holds whichever way round the phone lies in
// landscape, since only the turn from the centre counts.
#include "platform/input/TiltSteering.h"

#include "platform/core/DetMath.h"

#include <algorithm>
#include <cmath>

namespace lap {

namespace {
constexpr float kPi = 3.14159265358979f;
constexpr float kSmoothing = 0.35f;  // share of each new reading: a hand's tremor is smoothed, a turn is not lagged
float wrap(float a) {
    while (a > kPi) a -= 2 * kPi;
    while (a < -kPi) a += 2 * kPi;
    return a;
}
}  // namespace

void TiltSteering::reading(float x, float y, float z) {
    (void)z;
    if (!std::isfinite(x) || !std::isfinite(y) || std::hypot(x, y) < kLeastInPlane) return;
    const float a = det::atan2(y, x);  // steers the car: the same on every CPU
    if (!centred_) {
        centred_ = true;
        centre_ = a;
        angle_ = 0;
    }
    angle_ += (wrap(a - centre_) - angle_) * kSmoothing;
    const float degrees = std::fabs(angle_) * 180 / kPi;
    const float amount = std::clamp((degrees - kDeadZoneDegrees) / (kFullLockDegrees - kDeadZoneDegrees), 0.0f, 1.0f);
    steer_ = angle_ < 0 ? -amount : amount;
}

}  // namespace lap
