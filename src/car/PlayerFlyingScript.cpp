// Ramp flights: the launch happens in the trigger step, the flight state is
// applied (and undone) by the per-frame step, so it lags the launch by a step.
#include "car/PlayerFlyingScript.h"

#include "garage/GameManagerScript.h"
#include "platform/core/Collider.h"
#include "platform/core/Engine.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Animator.h"
#include "platform/vehicle/VehicleController.h"
#include "state/Tags.h"

namespace lap {

namespace {
constexpr float kLaunchAbove = 50.0f;      // km/h, strictly
constexpr float kFlightTime = 2.5f;        // seconds of game time
constexpr float kGravityBackBelow = 2.4f;  // flight time left: gravity-free for the first 0.1 s
constexpr float kLaunchSpeed = 45.0f;      // metres per second along the car's forward
constexpr int kPointsPerLaunch = 10;
constexpr float kSpinWhileAtLeast = 1.0f;  // flight time left while "Rota" is raised
constexpr float kPointsShown = 1.0f;       // seconds
}  // namespace

void PlayerFlyingScript::start() {
    timer = 0;
    drv = gameObject().getComponent<VehicleController>();
    rig = gameObject().getComponent<RigidBody>();
    if (pointUpObj) pointUpObj->setActive(false);
}

void PlayerFlyingScript::onTriggerEnter(Collider& other) {
    GameObject& o = other.gameObject();
    if (o.compareTag(tags::Tracker) && drv && drv->currentSpeed() > kLaunchAbove) {
        timer = kFlightTime;
        if (rig) rig->setVelocity(transform().forward() * kLaunchSpeed);
        GameManagerScript::pointCount += kPointsPerLaunch;
        if (!tak) {
            startSequence(PointUp());
            tak = true;
        }
    }
    if (o.compareTag(tags::LookPoint) && lpol) transform().lookAt(lpol->transform().position(), kUp);
}

void PlayerFlyingScript::update() {
    if (timer > 0) {
        timer -= engine().deltaTime();
        if (rig) rig->setUseGravity(timer < kGravityBackBelow);
        if (drv) drv->controlEnabled = false;
        if (timer >= kSpinWhileAtLeast) setRota(true);
        if (rig) rig->setConstraints(freeze::PositionZ);
        if (wheelOriginal) wheelOriginal->setActive(false);
        if (wheelfake) wheelfake->setActive(true);
        once = true;
    } else {
        // Runs in every ground frame, so whatever changed these in between is undone.
        setRota(false);
        once = false;
        timer = 0;
        if (drv) drv->controlEnabled = true;
        if (rig) {
            rig->setUseGravity(true);
            rig->setConstraints(0);
        }
        if (wheelOriginal) wheelOriginal->setActive(true);
        if (wheelfake) wheelfake->setActive(false);
    }
}

void PlayerFlyingScript::setRota(bool value) {
    if (!rot) return;
    if (auto* a = rot->getComponent<Animator>()) a->setBool("Rota", value);
}

Sequence PlayerFlyingScript::PointUp() {
    if (pointUpObj) pointUpObj->setActive(true);
    co_await wait(kPointsShown);
    if (pointUpObj) pointUpObj->setActive(false);
    tak = false;
}

}  // namespace lap
