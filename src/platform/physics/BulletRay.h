// Exact ray tests against the shapes the physics world builds (boxes,
// spheres, convex hulls and compounds of them), over Bullet's broadphase.
// Bullet's own convex ray cast misses or misplaces hits on long boxes such as
// ground tiles, which would drop a car's wheels through the road.
#pragma once

#include <btBulletCollisionCommon.h>

namespace lap {

struct BulletRayHit {
    const btCollisionObject* object = nullptr;
    int child = -1;             // index in a compound shape, -1 for a plain shape
    btScalar fraction = 1;      // of the way from `from` to `to`
    btVector3 normal{0, 0, 0};  // world, unit, facing the ray
};

// Which candidates a ray may hit: `child` is -1 for a plain shape.
class BulletRayFilter {
public:
    virtual ~BulletRayFilter() = default;
    virtual bool accept(const btCollisionObject& object, int child) const = 0;
};

// The closest accepted hit between from and to. A ray that starts inside a
// shape does not hit it.
bool castBulletRay(btCollisionWorld& world, const btVector3& from, const btVector3& to, const BulletRayFilter& filter,
                   BulletRayHit& hit);

}  // namespace lap
