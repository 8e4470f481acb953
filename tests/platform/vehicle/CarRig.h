// A small driving range for vehicle tests: an engine with the physics world
// and the vehicle package, a flat ground and cars of about 1200 kg.
#pragma once

#include "platform/core/Engine.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/RigidBody.h"
#include "platform/vehicle/GamePhysics.h"
#include "platform/vehicle/VehicleController.h"

#include <cmath>
#include <string>

namespace lap::test {

struct CarRig {
    static constexpr float kDt = 1.0f / 60;
    Engine engine;
    GamePhysics physics;  // after the engine, so it goes first

    CarRig() { physics.install(engine); }

    GameObject* ground(const Vec3& size = {400, 1, 400}, const Vec3& at = {0, -0.5f, 0}) {
        GameObject* g = engine.createObject("Ground");
        g->transform().setPosition(at);
        g->addComponent<BoxCollider>()->size = size;
        return g;
    }

    GameObject* car(const std::string& name, const Vec3& at, float headingDegrees = 0, const std::string& tag = "") {
        GameObject* c = engine.createObject(name);
        c->tag = tag;
        c->transform().setPosition(at);
        c->transform().setEulerAngles({0, headingDegrees, 0});
        c->addComponent<RigidBody>()->mass = 1200;
        auto* chassis = c->addComponent<BoxCollider>();
        chassis->center = {0, 0.35f, 0};
        chassis->size = {1.8f, 0.7f, 4.2f};
        c->addComponent<VehicleController>();
        return c;
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.frame(kDt);
    }
    static int framesFor(float seconds) { return static_cast<int>(std::lround(seconds / kDt)); }
};

// Degrees about world up from +Z; right turns count up.
inline float heading(const GameObject* o) {
    Vec3 f = o->transform().forward();
    return std::atan2(f.x, f.z) * 57.29578f;
}

// Speed along the car's forward, km/h; negative when reversing.
inline float forwardSpeed(const GameObject* car) {
    return glm::dot(car->getComponent<RigidBody>()->velocity(), car->transform().forward()) * 3.6f;
}

}  // namespace lap::test
