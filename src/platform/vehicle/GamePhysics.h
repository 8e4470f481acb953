// The physics world with the vehicle package on it, as the app and tests put
// them into an engine. Install before the scene loads; destroy it before the
// engine, or call uninstall() first if the engine is to run on without it.
#pragma once

#include "platform/physics/PhysicsWorld.h"
#include "platform/vehicle/VehicleSystem.h"

namespace lap {

class GamePhysics {
public:
    GamePhysics() : vehicles_(world_) {}
    GamePhysics(const GamePhysics&) = delete;
    GamePhysics& operator=(const GamePhysics&) = delete;

    void install(Engine& engine) {
        uninstall();
        engine.addSystem(&world_);
        engine.addSystem(&vehicles_);
        engine_ = &engine;
    }
    void uninstall() {
        if (!engine_) return;
        engine_->removeSystem(&vehicles_);
        engine_->removeSystem(&world_);
        engine_ = nullptr;
    }

    PhysicsWorld& world() { return world_; }
    VehicleSystem& vehicles() { return vehicles_; }

private:
    PhysicsWorld world_;  // declared first: the vehicles go before the world they act in
    VehicleSystem vehicles_;
    Engine* engine_ = nullptr;
};

}  // namespace lap
