// The physics world: Bullet under the engine's colliders and rigid bodies. It
// takes in what game code changed, steps at a fixed 1/120 s, writes bodies
// back to their objects, reports trigger entries and exits, and answers ray
// casts. Add it to the engine before the scene loads (engine.addSystem).
#pragma once

#include "platform/core/Engine.h"
#include "platform/physics/Raycast.h"

#include <cstddef>
#include <memory>

class btDiscreteDynamicsWorld;
class btRigidBody;

namespace lap {

class RigidBody;
class ShapeCollider;

// Bullet collision groups. Wheel rays and other solid-only queries use
// `Solid` so that trigger volumes never hold a car up.
namespace group {
inline constexpr int Static = 1, Dynamic = 2, Trigger = 4;
inline constexpr int Solid = Static | Dynamic, All = Static | Dynamic | Trigger;
}  // namespace group

// Something that rides on the world's step (the vehicle package).
class PhysicsExtension {
public:
    virtual ~PhysicsExtension() = default;
    // After the world took in this frame's changes, before Bullet steps.
    // `gameDelta` is in seconds of game time and is 0 while the game is paused.
    virtual void beforeStep(Engine&, float /*gameDelta*/) {}
    // After the step and the write-back to objects, before trigger reports.
    virtual void afterStep(Engine&, float /*gameDelta*/) {}
    // The body of `rb` is about to be deleted (its component is going).
    virtual void bodyRemoving(RigidBody& /*rb*/) {}
};

class PhysicsWorld : public EngineSystem, public RaycastProvider {
public:
    static constexpr float kFixedStep = 1.0f / 120;  // seconds of game time
    static constexpr int kMaxSubSteps = 12;          // a frame advances the world by at most 0.1 s

    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // Frame step 4: take in changes, step, write back, report triggers.
    // With a game delta of 0 nothing moves and nothing is reported.
    void physics(Engine& engine, float gameDelta) override;
    // Closest hit along the ray, up to maxDistance metres; triggers count,
    // colliders marked ignoreRaycast and inactive objects do not. A ray that
    // starts inside a collider does not hit that collider.
    bool raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit) override;

    void setGravity(const Vec3& metresPerSecond2);  // default (0, -9.81, 0)
    Vec3 gravity() const;

    void addExtension(PhysicsExtension* extension);
    void removeExtension(PhysicsExtension* extension);

    // --- for the vehicle package ------------------------------------------
    btDiscreteDynamicsWorld& bullet();
    // The Bullet body of `rb`, once the world has built it (its first step).
    btRigidBody* bodyOf(const RigidBody& rb) const;
    // True while that body takes part in the simulation (its object is active).
    bool simulating(const RigidBody& rb) const;

    // Bullet's stepSimulation alone, without taking in changes, writing back
    // or reporting: what the benchmark measures the full step against.
    void stepBulletOnly(float gameDelta);

    struct Counts {
        size_t bodies = 0, colliders = 0, overlaps = 0;
    };
    Counts counts() const;

    // --- called by the components themselves ----------------------------------
    void added(ShapeCollider& collider);
    void removed(ShapeCollider& collider);
    void deactivated(ShapeCollider& collider);
    void added(RigidBody& rb);
    void removed(RigidBody& rb);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace lap
