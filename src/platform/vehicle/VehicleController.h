// A driveable car: reads the driving input while its control switch is on and
// turns it into engine force, braking and steering. The physics world drives
// the wheels; speeds here are km/h.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/physics/RigidBody.h"

#include <glm/glm.hpp>

namespace lap {

class VehicleController : public Component {
public:
    // Control switch: off, driver input has no effect and the car rolls on.
    bool controlEnabled = true;

    // Tuning, from the scene file.
    float engineForce = 4200;  // newtons at full throttle
    float brakeForce = 120;
    float steeringAngle = 30;  // degrees at full lock
    float topSpeed = 180;      // km/h
    float wheelRadius = 0.38f;
    Vec3 wheelHalfTrack{0.85f, 0.2f, 1.35f};  // x: half the track, y: height, z: half the wheelbase
    float suspensionRest = 0.35f;
    float suspensionStiffness = 30;

    // The rigid body's speed in world units per second times 3.6.
    float currentSpeed() const {
        auto* rb = gameObject().getComponent<RigidBody>();
        return rb ? glm::length(rb->velocity()) * 3.6f : 0.0f;
    }
};

}  // namespace lap
