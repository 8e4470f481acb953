// A small world for physics tests: an engine with the physics world, boxes
// and bodies made in code, and a behaviour that writes down every trigger
// step it hears as "<receiver>.enter:<other collider's object>".
#pragma once

#include "platform/core/Engine.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"

#include <string>
#include <vector>

namespace lap::test {

struct TriggerLog {
    std::vector<std::string> lines;
    std::vector<Collider*> others;
};

struct Listener : Behaviour {
    TriggerLog* log = nullptr;
    void onTriggerEnter(Collider& other) override { note("enter", other); }
    void onTriggerExit(Collider& other) override { note("exit", other); }
    void note(const char* what, Collider& other) {
        log->lines.push_back(gameObject().name + "." + what + ":" + other.gameObject().name);
        log->others.push_back(&other);
    }
};

struct PhysicsRig {
    static constexpr float kDt = 1.0f / 60;
    Engine engine;
    PhysicsWorld world;  // after the engine, so it goes first
    TriggerLog log;

    PhysicsRig() { engine.addSystem(&world); }

    GameObject* object(const std::string& name, const Vec3& at, GameObject* parent = nullptr) {
        GameObject* o = engine.createObject(name, parent);
        o->transform().setPosition(at);
        o->addComponent<Listener>()->log = &log;
        return o;
    }
    BoxCollider* box(GameObject* o, const Vec3& size, bool trigger = false) {
        auto* b = o->addComponent<BoxCollider>();
        b->size = size;
        b->isTrigger = trigger;
        return b;
    }
    // A body that floats (no gravity) at a steady velocity.
    RigidBody* drifter(GameObject* o, const Vec3& velocity) {
        auto* rb = o->addComponent<RigidBody>();
        rb->setUseGravity(false);
        rb->setVelocity(velocity);
        rb->linearDamping = 0;
        return rb;
    }
    void frames(int n, float dt = kDt) {
        for (int i = 0; i < n; ++i) engine.frame(dt);
    }
    std::vector<std::string> take() {
        auto l = std::move(log.lines);
        log.lines.clear();
        log.others.clear();
        return l;
    }
};

}  // namespace lap::test
