// Colliders join the physics world of their engine, if it has one, when they
// are attached, and leave it when they go. Their shape is built later, on the
// world's next step, once the scene file has set their fields.
#include "platform/physics/Colliders.h"

#include "platform/core/Engine.h"
#include "platform/physics/PhysicsWorld.h"

namespace lap {

void ShapeCollider::onAttach() {
    if (auto* w = engine().system<PhysicsWorld>()) w->added(*this);
}

// Switched off and on again before the world looks: an exit and a new entry.
void ShapeCollider::onActiveChanged(bool active) {
    if (active || !proxy) return;
    if (auto* w = engine().system<PhysicsWorld>()) w->deactivated(*this);
}

void ShapeCollider::onDetach() {
    if (!proxy) return;
    if (auto* w = engine().system<PhysicsWorld>()) w->removed(*this);
}

}  // namespace lap
