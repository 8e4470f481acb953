// Small scenes for the car behaviour tests: a car with a rigid body and a
// controller, speeds in km/h, key presses, and a ray caster over box
// colliders that stands in for the physics world.
#pragma once

#include "platform/core/Engine.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/Raycast.h"
#include "platform/physics/RigidBody.h"
#include "platform/vehicle/VehicleController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace lap::testkit {

struct Car {
    GameObject* object = nullptr;
    RigidBody* body = nullptr;
    VehicleController* controller = nullptr;
};

inline Car makeCar(Engine& e, const std::string& name = "Car", const std::string& tag = "Player") {
    Car c;
    c.object = e.createObject(name);
    c.object->tag = tag;
    c.body = c.object->addComponent<RigidBody>();
    c.controller = c.object->addComponent<VehicleController>();
    return c;
}

// A velocity along +X whose controller speed is the closest value to `kmh`
// that is not above it: exactly `kmh` where a float speed can be (50 km/h
// can), one step below where none can (no float velocity reads exactly 120).
inline float setSpeedKmh(RigidBody& body, float kmh) {
    auto speed = [](float v) { return glm::length(Vec3(v, 0, 0)) * 3.6f; };
    float v = kmh > 0 ? kmh / 3.6f : 0.0f;
    for (int i = 0; i < 16 && v > 0 && speed(v) > kmh; ++i) v = std::nextafter(v, 0.0f);
    for (int i = 0; i < 16 && v > 0 && speed(std::nextafter(v, INFINITY)) <= kmh; ++i) v = std::nextafter(v, INFINITY);
    body.setVelocity({v, 0, 0});
    return speed(v);
}

// Puts a key down in the input step of the next frame.
struct KeyPresser : EngineSystem {
    bool pending = false;
    Key key = Key::R;
    void press() { pending = true; }
    void input(Engine& e) override {
        e.input().setKey(key, false);
        if (pending) e.input().setKey(key, true);
        pending = false;
    }
};

// Casts against the world boxes of active box colliders, closest first, up to
// the distance asked for; the direction's length does not matter.
struct BoxRays : EngineSystem, RaycastProvider {
    explicit BoxRays(Engine& e) : engine(e) {}
    Engine& engine;
    bool raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit) override {
        Vec3 d = glm::normalize(direction);
        bool found = false;
        engine.forEach<BoxCollider>([&](BoxCollider& box) {
            if (!box.objectActive() || box.ignoreRaycast) return;
            Bounds b = box.bounds();
            float tMin = 0, tMax = maxDistance;
            for (int a = 0; a < 3; ++a) {
                if (std::fabs(d[a]) < 1e-9f) {
                    if (origin[a] < b.min[a] || origin[a] > b.max[a]) return;
                    continue;
                }
                float t1 = (b.min[a] - origin[a]) / d[a], t2 = (b.max[a] - origin[a]) / d[a];
                if (t1 > t2) std::swap(t1, t2);
                tMin = std::fmax(tMin, t1);
                tMax = std::fmin(tMax, t2);
                if (tMin > tMax) return;
            }
            if (!found || tMin < hit.distance) {
                found = true;
                hit.collider = &box;
                hit.distance = tMin;
                hit.point = origin + d * tMin;
            }
        });
        return found;
    }
};

// A box collider on a new object at `position`.
inline BoxCollider* makeBox(Engine& e, const std::string& name, const Vec3& position, const Vec3& size = {2, 2, 2}) {
    GameObject* o = e.createObject(name);
    o->transform().setPosition(position);
    auto* box = o->addComponent<BoxCollider>();
    box->size = size;
    return box;
}

// A bare collider whose object carries `tag`: the other party of a trigger contact.
inline Collider* makeTrigger(Engine& e, const std::string& tag, const std::string& name = "Trigger") {
    GameObject* o = e.createObject(name);
    o->tag = tag;
    auto* c = o->addComponent<BoxCollider>();
    c->isTrigger = true;
    return c;
}

inline void expectVecNear(const Vec3& actual, const Vec3& expected, float tol = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
}

}  // namespace lap::testkit
