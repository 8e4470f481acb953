// Box, sphere and convex-hull colliders. A collider without a rigid body on
// its object or a parent is static; one under a rigid body moves with it.
// Any of them can be a trigger, switchable at run time. The shape (centre,
// size, radius, points) is read when the physics world first takes it in.
#pragma once

#include "platform/core/Collider.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"

#include <vector>

namespace lap {

struct Bounds {
    Vec3 min{0, 0, 0};
    Vec3 max{0, 0, 0};
    Vec3 center() const { return (min + max) * 0.5f; }
    Vec3 size() const { return max - min; }
    bool contains(const Vec3& p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y && p.z >= min.z && p.z <= max.z;
    }
};

// What the three shapes share: they join the engine's physics world, if it
// has one, as they are attached and leave it as they go.
class ShapeCollider : public Collider {
public:
    void* proxy = nullptr;  // the physics world's own record, if any

protected:
    void onAttach() override;
    void onDetach() override;
    void onActiveChanged(bool active) override;
};

class BoxCollider : public ShapeCollider {
public:
    Vec3 center{0, 0, 0};  // local, metres
    Vec3 size{1, 1, 1};    // local, metres (scaled by the object's scale)

    // The world-space box that holds this collider (axis-aligned).
    Bounds bounds() const {
        Mat4 m = transform().localToWorld();
        Bounds b{Vec3(1e30f), Vec3(-1e30f)};
        for (int i = 0; i < 8; ++i) {
            Vec3 corner = center + Vec3((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f) * size;
            Vec3 w = Vec3(m * Vec4(corner, 1.0f));
            b.min = glm::min(b.min, w);
            b.max = glm::max(b.max, w);
        }
        return b;
    }
};

class SphereCollider : public ShapeCollider {
public:
    Vec3 center{0, 0, 0};  // local, metres
    float radius = 0.5f;   // metres, scaled by the largest axis of the object's scale
};

// Ramps and wedges: the convex hull of a set of local points (metres).
class HullCollider : public ShapeCollider {
public:
    std::vector<Vec3> points;
};

}  // namespace lap
