// Rigid bodies join the physics world of their engine, if it has one, when
// they are attached; the world builds the Bullet body on its next step.
#include "platform/physics/RigidBody.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/PhysicsWorld.h"

namespace lap {

void RigidBody::onAttach() {
    if (auto* w = engine().system<PhysicsWorld>()) w->added(*this);
}

void RigidBody::onDetach() {
    if (!body) return;
    if (auto* w = engine().system<PhysicsWorld>()) w->removed(*this);
}

}  // namespace lap
