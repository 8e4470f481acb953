// Ray casts into the physics world: the first collider hit along a ray.
// Inactive objects are never hit; colliders marked ignoreRaycast are skipped.
#pragma once

#include "platform/core/Engine.h"
#include "platform/core/Math.h"

namespace lap {

class Collider;

struct RaycastHit {
    Collider* collider = nullptr;
    Vec3 point{0, 0, 0};
    float distance = 0;  // metres from the origin
};

// The engine's physics world answers; without one nothing is ever hit.
bool raycast(Engine& engine, const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit);

// What the physics world implements for raycast().
class RaycastProvider {
public:
    virtual ~RaycastProvider() = default;
    virtual bool raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit) = 0;
};

}  // namespace lap
