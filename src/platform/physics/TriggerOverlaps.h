// Which trigger volumes overlap what, fixed step by fixed step: after each
// step the contact manifolds Bullet keeps are diffed against the step before,
// and the entries and exits found wait until the frame reports them to the
// behaviours on both objects of each pair.
#pragma once

#include "platform/core/Handle.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class btCollisionDispatcher;

namespace lap {

class Engine;
class ShapeCollider;

namespace physics_detail {

struct ColliderRec;

class TriggerOverlaps {
public:
    // After every fixed step: what overlaps now, and what began or ended since
    // the step before.
    void collect(btCollisionDispatcher& dispatcher);
    // The collider's overlaps end now and are reported as exits; they begin
    // again at the next step if the shapes still meet.
    void end(const ColliderRec& r);
    // Drops the collider's overlaps without reporting them (it went inactive,
    // a trigger turned solid, or it is going).
    void drop(const ColliderRec& r);
    // Every entry and exit since the last report, in the order found, to both
    // objects of the pair and to the rigid body that carries each.
    void report(Engine& engine);

    size_t count() const { return overlaps_.size(); }

private:
    struct Pair {
        uint64_t key;  // both serials, the lower first: one key a pair
        const ColliderRec* a;
        const ColliderRec* b;
    };
    struct Event {
        bool enter;
        Handle a, b;  // handles, so a collider gone before the report is skipped
    };
    static void deliver(Engine& engine, bool enter, ShapeCollider& self, ShapeCollider& other);

    std::vector<Pair> overlaps_, current_;  // sorted by key
    std::vector<Event> events_, reporting_;
};

}  // namespace physics_detail
}  // namespace lap
