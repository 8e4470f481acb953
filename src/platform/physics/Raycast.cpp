// Routes ray casts to whichever system of the engine provides them (the
// physics world); an engine without one has nothing to hit.
#include "platform/physics/Raycast.h"

namespace lap {

bool raycast(Engine& engine, const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit) {
    auto* provider = engine.system<RaycastProvider>();
    return provider && provider->raycast(origin, direction, maxDistance, hit);
}

}  // namespace lap
