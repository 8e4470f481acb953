// Slab test for boxes, the quadratic for spheres, plane clipping for hulls;
// compounds recurse into their children. Candidates come from the broadphase
// tree walk, which Bullet's own ray test uses too.
#include "platform/physics/BulletRay.h"

#include <BulletCollision/CollisionShapes/btConvexPolyhedron.h>

#include <cmath>

namespace lap {
namespace {

// Fraction along o + t d (t in [0, 1]) where the ray enters the shape, in the
// shape's own space; false when it misses or starts inside.
bool enterBox(const btVector3& o, const btVector3& d, const btVector3& half, btScalar& t, btVector3& n) {
    // The ray is inside the box while it is inside all three slabs at once: from the latest entry
    // to the earliest exit. If the entry passes the exit, there is no such stretch.
    btScalar enter = -BT_LARGE_FLOAT, exit = BT_LARGE_FLOAT;
    int axis = -1;
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to this slab never crosses its planes. It misses if it starts outside and
        // otherwise puts no limit on the range; dividing by d[i] would blow up.
        if (std::fabs(d[i]) < btScalar(1e-12)) {
            if (o[i] < -half[i] || o[i] > half[i]) return false;
            continue;
        }
        // With half = 1, o = -3 and d = 4 the planes are crossed at 0.5 and 1. The swap puts the
        // entry first when the ray runs the negative way.
        btScalar a = (-half[i] - o[i]) / d[i], b = (half[i] - o[i]) / d[i];
        if (a > b) std::swap(a, b);
        if (a > enter) {
            enter = a;
            axis = i;
        }
        if (b < exit) exit = b;
        if (enter > exit) return false;
    }
    // A negative entry means the ray starts inside or the box lies behind it; above 1 the box is
    // out of reach.
    if (axis < 0 || enter < 0 || enter > 1 || exit < 0) return false;
    t = enter;
    n.setZero();
    // The face entered last looks back against the ray, hence the sign opposite to d.
    n[axis] = d[axis] > 0 ? -1 : 1;
    return true;
}

// Solves a t² + 2b t + c = 0 and takes the smaller root, the near side. From (-3, 0, 0) along (4,
// 0, 0) with r = 1: a = 16, b = -12, c = 8, the discriminant is 16 and t = (12 - 4) / 16 = 0.5.
bool enterSphere(const btVector3& o, const btVector3& d, btScalar r, btScalar& t, btVector3& n) {
    const btScalar a = d.dot(d), b = o.dot(d), c = o.dot(o) - r * r;
    if (c <= 0 || a <= 0) return false;  // starts inside
    const btScalar disc = b * b - a * c;
    if (disc < 0) return false;
    const btScalar root = (-b - std::sqrt(disc)) / a;
    if (root < 0 || root > 1) return false;
    t = root;
    n = (o + d * root).normalized();
    return true;
}

// The box's slab idea with any number of planes: faces the ray runs into raise the entry, faces it
// leaves through lower the exit.
bool enterHull(const btConvexPolyhedron& poly, btScalar margin, const btVector3& o, const btVector3& d, btScalar& t,
               btVector3& n) {
    btScalar enter = -BT_LARGE_FLOAT, exit = BT_LARGE_FLOAT;
    int face = -1;
    for (int i = 0; i < poly.m_faces.size(); ++i) {
        const btFace& f = poly.m_faces[i];
        const btVector3 pn(f.m_plane[0], f.m_plane[1], f.m_plane[2]);
        // Subtracting the margin moves each face outward by it, so the hull is hit at its padded
        // surface.
        const btScalar side = pn.dot(o) + f.m_plane[3] - margin;  // > 0: outside this face
        const btScalar along = pn.dot(d);
        if (std::fabs(along) < btScalar(1e-12)) {
            if (side > 0) return false;
            continue;
        }
        // From 2 units outside with along = -4, the plane is reached at 0.5.
        const btScalar at = -side / along;
        if (along < 0) {
            if (at > enter) {
                enter = at;
                face = i;
            }
        } else if (at < exit) {
            exit = at;
        }
        if (enter > exit) return false;
    }
    if (face < 0 || enter < 0 || enter > 1) return false;
    t = enter;
    const btFace& f = poly.m_faces[face];
    n = btVector3(f.m_plane[0], f.m_plane[1], f.m_plane[2]);
    return true;
}

// Gathers the broadphase's candidates and keeps the closest hit in the caller's BulletRayHit. It
// holds references to the filter and the result, so it must not outlive the cast.
struct Caster : btBroadphaseRayCallback {
    btCollisionWorld& world;
    btVector3 from, to;
    const BulletRayFilter& filter;
    BulletRayHit& best;
    bool found = false;

    Caster(btCollisionWorld& w, const btVector3& f, const btVector3& t, const BulletRayFilter& flt, BulletRayHit& h)
        : world(w), from(f), to(t), filter(flt), best(h) {
        btVector3 dir = (to - from).normalized();
        for (int i = 0; i < 3; ++i) {
            // The tree walk multiplies by these inverses; a huge number stands in for dividing by
            // a zero component.
            m_rayDirectionInverse[i] = dir[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0.0;
        }
        // The walk measures along the unit direction, so its limit is the ray's length, whereas
        // hits are kept as fractions of from to to.
        m_lambda_max = dir.dot(to - from);
    }

    // One shape at `pose`; keeps the hit when it is the closest so far.
    void test(const btCollisionObject& object, int child, const btCollisionShape& shape, const btTransform& pose) {
        // Each child is offered to the filter by its index and tested at its own pose. In nested
        // compounds the reported child is the index in the innermost one.
        if (shape.getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
            const auto& compound = static_cast<const btCompoundShape&>(shape);
            for (int i = 0; i < compound.getNumChildShapes(); ++i)
                if (filter.accept(object, i))
                    test(object, i, *compound.getChildShape(i), pose * compound.getChildTransform(i));
            return;
        }
        const btTransform inv = pose.inverse();
        const btVector3 o = inv * from;
        // Only rotated, as a direction has no position, and not normalised, so t stays a fraction
        // of the whole ray and compares across shapes.
        const btVector3 d = inv.getBasis() * (to - from);
        btScalar t = 1;
        btVector3 n;
        bool hit = false;
        switch (shape.getShapeType()) {
            case BOX_SHAPE_PROXYTYPE:
                hit = enterBox(o, d, static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin(), t, n);
                break;
            case SPHERE_SHAPE_PROXYTYPE:
                hit = enterSphere(o, d, static_cast<const btSphereShape&>(shape).getRadius(), t, n);
                break;
            case CONVEX_HULL_SHAPE_PROXYTYPE: {
                const auto& hull = static_cast<const btConvexHullShape&>(shape);
                if (const btConvexPolyhedron* poly = hull.getConvexPolyhedron())
                    hit = enterHull(*poly, hull.getMargin(), o, d, t, n);
                break;
            }
            default:
                break;  // the world builds no other shapes
        }
        // On a tie the earlier hit stays. Candidates may therefore come in any order of distance.
        if (!hit || t >= best.fraction) return;
        best.object = &object;
        best.child = child;
        best.fraction = t;
        best.normal = (pose.getBasis() * n).normalized();
        found = true;
    }

    // Asks the filter about the object as a whole with child -1 before any shape test. Returning
    // true keeps the walk going, since a later candidate may be closer.
    bool process(const btBroadphaseProxy* proxy) override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (!filter.accept(*object, -1)) return true;
        test(*object, -1, *object->getCollisionShape(), object->getWorldTransform());
        return true;
    }
};

}  // namespace

bool castBulletRay(btCollisionWorld& world, const btVector3& from, const btVector3& to, const BulletRayFilter& filter,
                   BulletRayHit& hit) {
    // Reset before the cast, because test() compares against the fraction in it and an old hit
    // would shut out new ones.
    hit = BulletRayHit{};
    // A ray shorter than about 1e-9 has no usable direction, and Caster's constructor would
    // normalise a zero vector.
    if ((to - from).length2() <= btScalar(1e-18)) return false;
    Caster caster(world, from, to, filter, hit);
    world.getBroadphase()->rayTest(from, to, caster);
    return caster.found;
}

}  // namespace lap
