// Trigger overlaps from Bullet's contact manifolds: a pair overlaps while a
// manifold between a trigger and anything holds a point of negative distance.
// Sorted lists of pairs, one merge a step, so the cost follows the contacts.
#include "platform/physics/TriggerOverlaps.h"

#include "platform/core/Engine.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/PhysicsRecords.h"
#include "platform/physics/RigidBody.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>

namespace lap::physics_detail {

void TriggerOverlaps::collect(btCollisionDispatcher& dispatcher) {
    current_.clear();
    const int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int np = m->getNumContacts();
        if (np == 0) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        if (o0->hasContactResponse() && o1->hasContactResponse()) continue;  // no trigger in it
        for (int j = 0; j < np; ++j) {
            const btManifoldPoint& p = m->getContactPoint(j);
            if (p.getDistance() >= 0) continue;
            const ColliderRec* a = colliderAt(o0, p.m_index0);
            const ColliderRec* b = colliderAt(o1, p.m_index1);
            if (!a || !b || a == b) continue;
            if (a->serial > b->serial) std::swap(a, b);
            const uint64_t key = (uint64_t(a->serial) << 32) | b->serial;
            // A manifold's points mostly name one pair: keep it once.
            if (!current_.empty() && current_.back().key == key) continue;
            current_.push_back({key, a, b});
        }
    }
    std::sort(current_.begin(), current_.end(), [](const Pair& x, const Pair& y) { return x.key < y.key; });
    current_.erase(
        std::unique(current_.begin(), current_.end(), [](const Pair& x, const Pair& y) { return x.key == y.key; }),
        current_.end());
    // Both lists are sorted: one merge finds what began and what ended.
    size_t i = 0, j = 0;
    while (i < overlaps_.size() || j < current_.size()) {
        if (j == current_.size() || (i < overlaps_.size() && overlaps_[i].key < current_[j].key)) {
            events_.push_back({false, overlaps_[i].a->handle, overlaps_[i].b->handle});
            ++i;
        } else if (i == overlaps_.size() || current_[j].key < overlaps_[i].key) {
            events_.push_back({true, current_[j].a->handle, current_[j].b->handle});
            ++j;
        } else {
            ++i;
            ++j;
        }
    }
    overlaps_.swap(current_);
}

void TriggerOverlaps::end(const ColliderRec& r) {
    for (const Pair& p : overlaps_)
        if (p.a == &r || p.b == &r) events_.push_back({false, p.a->handle, p.b->handle});
    drop(r);
}

void TriggerOverlaps::drop(const ColliderRec& r) {
    overlaps_.erase(
        std::remove_if(overlaps_.begin(), overlaps_.end(), [&](const Pair& p) { return p.a == &r || p.b == &r; }),
        overlaps_.end());
}

namespace {
ShapeCollider* colliderFrom(Handle h) {
    return static_cast<ShapeCollider*>(static_cast<Component*>(HandleTable::get(h)));
}
}  // namespace

void TriggerOverlaps::deliver(Engine& engine, bool enter, ShapeCollider& self, ShapeCollider& other) {
    GameObject& o = self.gameObject();
    if (enter)
        engine.sendTriggerEnter(o, other);
    else
        engine.sendTriggerExit(o, other);
    auto* r = static_cast<ColliderRec*>(self.proxy);
    if (r && r->owner) {
        GameObject& bodyObject = r->owner->rb->gameObject();
        if (&bodyObject != &o) {
            if (enter)
                engine.sendTriggerEnter(bodyObject, other);
            else
                engine.sendTriggerExit(bodyObject, other);
        }
    }
}

void TriggerOverlaps::report(Engine& engine) {
    if (events_.empty()) return;
    reporting_.swap(events_);
    for (const Event& e : reporting_) {
        ShapeCollider* a = colliderFrom(e.a);
        ShapeCollider* b = colliderFrom(e.b);
        // A handler earlier in this pass may have switched one of them off.
        if (!a || !b || !a->objectActive() || !b->objectActive()) continue;
        deliver(engine, e.enter, *a, *b);
        deliver(engine, e.enter, *b, *a);
    }
    reporting_.clear();
}

}  // namespace lap::physics_detail
