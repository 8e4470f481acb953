// What the physics world keeps for each collider and rigid body of the scene:
// the Bullet objects made for it and the state last taken in from the game.
// Shared by the world and its trigger-overlap tracking; not for game code.
#pragma once

#include "platform/core/Handle.h"
#include "platform/core/Math.h"

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace lap {

class RigidBody;
class ShapeCollider;

namespace physics_detail {

// What a Bullet object's user index says its user pointer is.
enum : int { kUserCollider = 1, kUserBody = 2 };

inline btVector3 bt(const Vec3& v) { return btVector3(v.x, v.y, v.z); }
inline Vec3 vec(const btVector3& v) { return Vec3(v.x(), v.y(), v.z()); }
inline btQuaternion bt(const Quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quat quat(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }

struct BodyRec;

struct ColliderRec {
    ShapeCollider* c = nullptr;
    Handle handle;
    uint32_t serial = 0;
    size_t slot = 0;  // index in the world's list
    std::unique_ptr<btCollisionShape> shape;
    Vec3 shapeScale{0, 0, 0};
    Vec3 centerOffset{0, 0, 0};                 // local centre times scale
    std::unique_ptr<btCollisionObject> object;  // standalone: a trigger, or a static solid
    BodyRec* owner = nullptr;                   // the nearest rigid body up the tree
    bool ownerKnown = false;
    bool settled = false;  // placement matches live/trigger/owner
    bool live = false;     // active and enabled, as last taken in
    bool trigger = false;  // as last taken in
    bool inWorld = false;  // standalone object is in the Bullet world
    bool member = false;   // solid part of the owner's compound shape
    bool joined = false;   // taken in by the world (from its join frame on)
    bool cycled = false;   // its object went inactive since the world last took it in
    int64_t joinFrame = 0;
    uint32_t sig = 0;
    uint64_t changedAt = 0;  // the first fixed step after its standalone object was last placed or moved
    btTransform local = btTransform::getIdentity();  // pose relative to the owner's body
};

struct BodyRec {
    RigidBody* rb = nullptr;
    Handle handle;
    uint32_t serial = 0;
    size_t slot = 0;  // index in the world's list
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    std::vector<ColliderRec*> owned;    // every collider it owns, solid or trigger
    std::vector<ColliderRec*> members;  // compound children, in child order
    bool inWorld = false;
    bool shapeDirty = true;
    bool hasTriggers = false;
    bool joined = false;  // taken in by the world (from its join frame on)
    int64_t joinFrame = 0;
    uint32_t sig = 0;
    float mass = -1;
    bool kinematic = false;
    float linearDamping = -1, angularDamping = -1;
    bool gravityOn = true;
    uint8_t constraints = 0;
    btTransform prev = btTransform::getIdentity();  // the pose before the last step
};

// The collider behind a Bullet object and, for a body, the child shape `index`.
inline ColliderRec* colliderAt(const btCollisionObject* o, int index) {
    if (o->getUserIndex() == kUserCollider) return static_cast<ColliderRec*>(o->getUserPointer());
    if (o->getUserIndex() == kUserBody) {
        auto* b = static_cast<BodyRec*>(o->getUserPointer());
        if (index >= 0 && index < static_cast<int>(b->members.size())) return b->members[static_cast<size_t>(index)];
    }
    return nullptr;
}

}  // namespace physics_detail
}  // namespace lap
