// The vehicle package: drives every VehicleController's Bullet raycast vehicle
// from its driver (a computer driver on the car, the player's input for the
// car tagged "Player", or a computer driver for it while autodrive is on),
// places wheel objects, moves chase cameras, and can trace the player's speed.
// It rides on the physics world's step; add both to the engine (GamePhysics).
#pragma once

#include "platform/core/Engine.h"
#include "platform/physics/PhysicsWorld.h"

#include <limits>
#include <memory>

namespace lap {

class VehicleController;
class VehicleCamera;

class VehicleSystem : public EngineSystem, public PhysicsExtension {
public:
    explicit VehicleSystem(PhysicsWorld& world);
    ~VehicleSystem() override;
    VehicleSystem(const VehicleSystem&) = delete;
    VehicleSystem& operator=(const VehicleSystem&) = delete;

    void beforeStep(Engine& engine, float gameDelta) override;
    void afterStep(Engine& engine, float gameDelta) override;
    void bodyRemoving(RigidBody& rb) override;
    void sceneUnloading(Engine&) override { holdEnd_ = -std::numeric_limits<double>::infinity(); }

    // The grid: every car stands held until the engine's game time reaches
    // `gameTime` (seconds): full brake, wheels straight, and no driver asked,
    // so the player's keys do nothing yet and a computer driver's own clocks
    // stand still too. Forgotten when the scene unloads.
    void holdUntil(double gameTime) { holdEnd_ = gameTime; }
    double holdEnd() const { return holdEnd_; }
    bool holding(const Engine& engine) const { return engine.gameTime() < holdEnd_; }

    // A trace line "speed <object> <km/h>" once a second of game time for the
    // car tagged "Player", while the engine traces.
    void setSpeedTrace(bool on) { speedTrace_ = on; }

    // The route a computer driver without one follows: the first active
    // object with an AiRoute marked isDefault; null when there is none.
    GameObject* defaultRoute(Engine& engine);

    // --- called by the components themselves ----------------------------------
    void added(VehicleController& car);
    void removed(VehicleController& car);
    void added(VehicleCamera& camera);
    void removed(VehicleCamera& camera);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    bool speedTrace_ = false;
    double holdEnd_ = -std::numeric_limits<double>::infinity();
};

// For behaviours: whether the field stands held on the grid in this frame
// (false in an engine without the vehicle package).
bool fieldHeld(const Engine& engine);

}  // namespace lap
