// A driveable car: while its control switch is on, the driving input becomes
// engine force, braking and steering on a Bullet raycast vehicle. Speeds are
// km/h; forces are newtons, the defaults for a car of about 1200 kg (0 to 100
// km/h in about 4 s, about 180 km/h flat out).
#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/physics/RigidBody.h"

#include <glm/glm.hpp>

namespace lap {

// Objects named WheelFL, WheelFR, WheelRL and WheelRR anywhere below the car
// are placed and turned as its wheels; they should carry no colliders.
class VehicleController : public Component {
public:
    // Control switch: off, driver input has no effect and the car rolls on.
    bool controlEnabled = true;

    // Tuning, from the scene file.
    float engineForce = 9500;                 // newtons at full throttle, shared by the four wheels
    float brakeForce = 12000;                 // newtons at full brake
    float steeringAngle = 30;                 // degrees at full lock, at low speed
    float topSpeed = 180;                     // km/h
    float reverseSpeed = 30;                  // km/h
    float turnGrip = 15.5f;                   // m/s²: the sideways pull of a full-lock turn flat out
    float steerFalloffSpeed = 22;             // km/h: full-lock yaw rate is turnGrip / (speed + this)
    float wheelRadius = 0.38f;                // metres
    Vec3 wheelHalfTrack{0.85f, 0.2f, 1.35f};  // x: half the track, y: height, z: half the wheelbase (metres)
    float suspensionRest = 0.35f;             // metres
    float suspensionStiffness = 30;           // per unit of car mass
    float suspensionDamping = 2.3f;           // as the spring opens
    float suspensionCompression = 4.4f;       // as the spring closes
    float frictionSlip = 2.5f;                // tyre grip: 1 holds about the car's weight
    float rollInfluence = 0.1f;               // 0: turns do not lean the car, 1: fully

    // The rigid body's speed in world units per second times 3.6.
    float currentSpeed() const {
        auto* rb = gameObject().getComponent<RigidBody>();
        return rb ? glm::length(rb->velocity()) * 3.6f : 0.0f;
    }

protected:
    void onAttach() override;
    void onDetach() override;

private:
    friend class VehicleSystem;
    void* car_ = nullptr;  // the vehicle package's own record
};

}  // namespace lap
