// The chase camera: each physics step, after the cars have moved, it takes up
// its place behind its car, turning with the car's heading smoothly enough to
// be steady on screen and closely enough that a small turn of the car shows.
// It joins the vehicle package of its engine, which calls it after every step.
#include "platform/vehicle/VehicleCamera.h"

#include "platform/core/DetMath.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/vehicle/VehicleSystem.h"

#include <algorithm>
#include <cmath>

namespace lap {
namespace {

constexpr float kPi = 3.14159265f;

float wrapPi(float a) {
    while (a > kPi) a -= 2 * kPi;
    while (a < -kPi) a += 2 * kPi;
    return a;
}

}  // namespace

void VehicleCamera::onAttach() {
    if (auto* s = engine().system<VehicleSystem>()) s->added(*this);
}

void VehicleCamera::onDetach() {
    if (!tracked_) return;
    if (auto* s = engine().system<VehicleSystem>()) s->removed(*this);
}

void VehicleCamera::follow(float dt) {
    Engine& e = engine();
    GameObject* car = target.get();
    if (!car) {
        if (!follow_ || !follow_->activeInHierarchy() || followEpoch_ != e.activationEpoch()) {
            follow_ = e.findWithTag("Player");
            followEpoch_ = e.activationEpoch();
        }
        car = follow_.get();
    }
    if (!car) return;
    // Placed from the pose the car is drawn at, so the two move as one on screen.
    const Transform& ct = car->transform();
    const Vec3 at = ct.renderPosition();
    const Vec3 f = ct.renderRotation() * kForward;
    const float heading = (f.x * f.x + f.z * f.z > 1e-6f) ? det::atan2(f.x, f.z) : yaw_;
    if (!placed_) {
        yaw_ = heading;
        placed_ = true;
    } else if (dt > 0) {
        yaw_ = wrapPi(yaw_ + wrapPi(heading - yaw_) * (1 - std::exp(-std::max(smoothing, 0.0f) * dt)));
    }
    const Vec3 back(std::sin(yaw_), 0, std::cos(yaw_));
    Transform& t = transform();
    t.setPosition(at - back * distance + Vec3(0, height, 0));
    t.lookAt(at + Vec3(0, lookHeight, 0));
}

}  // namespace lap
