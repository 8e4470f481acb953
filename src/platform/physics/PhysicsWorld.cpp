// Bullet behind the engine's colliders and rigid bodies. A frame takes in what
// code changed (new components, activation, trigger switches, teleports,
// velocity and gravity writes), steps at a fixed 1/120 s, writes bodies back
// to their objects with the move that draws them between their last two
// steps, and has TriggerOverlaps report the trigger overlaps that began or ended.
#include "platform/physics/PhysicsWorld.h"

#include "platform/physics/BulletRay.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/PhysicsRecords.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/TriggerOverlaps.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace lap {

using namespace physics_detail;

namespace {

btTransform poseOf(const Transform& t) { return btTransform(bt(t.rotation()), bt(t.position())); }

// Rises whenever code sets the transform of `o` or of a parent up to (not
// including) `stop`. The world re-reads it after its own write-back, so a
// change seen later means code moved the object: a teleport.
uint32_t chainSignature(const GameObject* o, const GameObject* stop) {
    uint32_t s = 0;
    for (; o && o != stop; o = o->parent()) s += o->transform().changeCount();
    return s;
}

Vec3 worldScale(const Transform& t) {
    Mat4 m = t.localToWorld();
    return Vec3(glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2])));
}

// Normalised blend: one fixed step turns a body far too little for it to
// differ from a true slerp, and it needs no inverse trigonometry.
btQuaternion between(const btQuaternion& a, btQuaternion b, float t) {
    if (a.dot(b) < 0) b = -b;
    btQuaternion q = a * (1 - t) + b * t;
    return q.normalized();
}

bool sameScale(const Vec3& a, const Vec3& b) { return glm::all(glm::lessThan(glm::abs(a - b), Vec3(1e-5f))); }

// Keeps the colliders of one rigid body from meeting each other (a car's
// trigger child against its own chassis).
struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
        if (!(a->m_collisionFilterGroup & b->m_collisionFilterMask) ||
            !(b->m_collisionFilterGroup & a->m_collisionFilterMask))
            return false;
        int oa = static_cast<btCollisionObject*>(a->m_clientObject)->getUserIndex2();
        int ob = static_cast<btCollisionObject*>(b->m_clientObject)->getUserIndex2();
        return oa == 0 || oa != ob;
    }
};

// Game ray casts see every collider (triggers too) except those marked
// ignoreRaycast and those switched off since the world last took them in.
struct GameRayFilter : BulletRayFilter {
    bool accept(const btCollisionObject& o, int child) const override {
        if (child < 0 && o.getUserIndex() == kUserBody) return true;  // its children decide
        const ColliderRec* r = colliderAt(&o, child);
        return r && !r->c->ignoreRaycast && r->c->enabled && r->c->objectActive();
    }
};

// A pair of colliders that both stand on their own (static, carried by no
// body) gives the same contacts step after step while neither is placed or
// moved, so such a pair keeps its manifold from its last look until then: a
// road full of trigger volumes costs nothing while it stands still.
struct Dispatcher : btCollisionDispatcher {
    using btCollisionDispatcher::btCollisionDispatcher;
    uint64_t step = 0;  // fixed steps taken

    // Stands on its own and unchanged since the step before this one.
    bool still(const btBroadphaseProxy* p) const {
        const auto* o = static_cast<const btCollisionObject*>(p->m_clientObject);
        return o->getUserIndex() == kUserCollider && o->getUserIndex2() == 0 && o->isStaticObject() &&
               static_cast<const ColliderRec*>(o->getUserPointer())->changedAt < step;
    }
    static void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info) {
        const auto& self = static_cast<const Dispatcher&>(d);
        if (pair.m_algorithm && self.still(pair.m_pProxy0) && self.still(pair.m_pProxy1)) return;
        defaultNearCallback(pair, d, info);
    }
};

// Bullet's world, with the time left over after its last fixed step in view.
struct DynamicsWorld : btDiscreteDynamicsWorld {
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    float leftover() const { return m_localTime; }
};

}  // namespace

struct PhysicsWorld::Impl {
    btDefaultCollisionConfiguration config;
    Dispatcher dispatcher{&config};
    PairFilter filter;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    DynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

    std::vector<std::unique_ptr<ColliderRec>> colliders;
    std::vector<std::unique_ptr<BodyRec>> bodies;
    TriggerOverlaps overlaps;
    std::vector<PhysicsExtension*> extensions;
    // Shapes replaced during prepare(), kept until the compounds using them are rebuilt.
    std::vector<std::unique_ptr<btCollisionShape>> retired;
    uint32_t nextSerial = 1;
    bool rehomeAll = false;
    bool anyNewCollider = false;
    bool scanned = false;
    size_t waiting = 0;  // records not joined yet

    Impl() {
        world.setGravity(btVector3(0, -9.81f, 0));
        broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
        dispatcher.setNearCallback(&Dispatcher::nearCallback);
        world.setWorldUserInfo(this);
        installTicks(true);
    }

    ~Impl() {
        for (auto& r : colliders) {
            if (r->inWorld) world.removeCollisionObject(r->object.get());
            if (HandleTable::get(r->handle)) r->c->proxy = nullptr;
        }
        for (auto& b : bodies) {
            if (b->inWorld) world.removeRigidBody(b->body.get());
            if (HandleTable::get(b->handle)) b->rb->body = nullptr;
        }
    }

    void installTicks(bool on) {
        world.setInternalTickCallback(on ? &Impl::preTick : nullptr, this, true);
        world.setInternalTickCallback(on ? &Impl::postTick : nullptr, this, false);
    }
    static void preTick(btDynamicsWorld* w, btScalar) { static_cast<Impl*>(w->getWorldUserInfo())->followBodies(true); }
    static void postTick(btDynamicsWorld* w, btScalar) {
        auto* m = static_cast<Impl*>(w->getWorldUserInfo());
        ++m->dispatcher.step;
        m->overlaps.collect(m->dispatcher);
    }

    // --- components come and go ----------------------------------------------

    void add(ShapeCollider& c) {
        if (c.proxy) return;
        auto r = std::make_unique<ColliderRec>();
        r->c = &c;
        r->handle = c.handle();
        r->serial = nextSerial++;
        r->slot = colliders.size();
        r->joinFrame = c.engine().physicsJoinFrame();
        ++waiting;
        c.proxy = r.get();
        colliders.push_back(std::move(r));
    }

    void remove(ShapeCollider& c) {
        auto* r = static_cast<ColliderRec*>(c.proxy);
        if (!r) return;
        BodyRec* owner = r->member ? r->owner : nullptr;
        if (!r->joined) --waiting;
        unplace(*r);
        overlaps.drop(*r);
        setOwner(*r, nullptr);
        // Its shape goes with it: the body's compound must not keep it until the next step.
        if (owner && owner->body) rebuild(*owner);
        c.proxy = nullptr;
        eraseRec(colliders, r);
    }

    void add(RigidBody& rb) {
        if (rb.body) return;
        auto b = std::make_unique<BodyRec>();
        b->rb = &rb;
        b->handle = rb.handle();
        b->serial = nextSerial++;
        b->slot = bodies.size();
        b->joinFrame = rb.engine().physicsJoinFrame();
        ++waiting;
        rb.body = b.get();
        bodies.push_back(std::move(b));
    }

    void remove(RigidBody& rb) {
        auto* b = static_cast<BodyRec*>(rb.body);
        if (!b) return;
        for (PhysicsExtension* e : extensions) e->bodyRemoving(rb);
        if (!b->joined) --waiting;
        if (b->inWorld) world.removeRigidBody(b->body.get());
        // Its colliders find a new home (static, or a body further up) next frame.
        for (ColliderRec* r : b->owned) {
            if (r->inWorld) {
                world.removeCollisionObject(r->object.get());
                r->inWorld = false;
            }
            r->member = false;
            r->owner = nullptr;
            r->settled = false;
        }
        b->owned.clear();
        rehomeAll = true;
        rb.body = nullptr;
        eraseRec(bodies, b);
    }

    template <class R>
    static void eraseRec(std::vector<std::unique_ptr<R>>& v, R* r) {
        const size_t i = r->slot;
        if (i + 1 != v.size()) {
            v[i] = std::move(v.back());
            v[i]->slot = i;
        }
        v.pop_back();
    }

    // What the scene held before the world came: all of it joins at once.
    void scan(Engine& engine) {
        const size_t c0 = colliders.size(), b0 = bodies.size();
        engine.forEach<Component>([&](Component& c) {
            if (auto* s = dynamic_cast<ShapeCollider*>(&c))
                add(*s);
            else if (auto* rb = dynamic_cast<RigidBody*>(&c))
                add(*rb);
        });
        for (size_t i = c0; i < colliders.size(); ++i) colliders[i]->joinFrame = 0;
        for (size_t i = b0; i < bodies.size(); ++i) bodies[i]->joinFrame = 0;
    }

    // Records made from a frame's start steps on wait for the next frame, so
    // that nothing reports a contact before its behaviours have started.
    void admit(int64_t frame) {
        if (waiting == 0) return;
        for (auto& r : colliders)
            if (!r->joined && r->joinFrame <= frame) {
                r->joined = true;
                --waiting;
                anyNewCollider = true;
            }
        for (auto& b : bodies)
            if (!b->joined && b->joinFrame <= frame) {
                b->joined = true;
                --waiting;
                rehomeAll = true;
            }
    }

    // --- placement of colliders ----------------------------------------------

    static BodyRec* findOwner(const ShapeCollider& c) {
        for (const GameObject* o = &c.gameObject(); o; o = o->parent())
            if (auto* rb = o->getComponent<RigidBody>())
                if (rb->body && static_cast<BodyRec*>(rb->body)->joined) return static_cast<BodyRec*>(rb->body);
        return nullptr;
    }

    void setOwner(ColliderRec& r, BodyRec* b) {
        r.ownerKnown = true;
        if (r.owner == b) return;
        if (r.owner) {
            auto& v = r.owner->owned;
            v.erase(std::remove(v.begin(), v.end(), &r), v.end());
        }
        r.owner = b;
        if (b) b->owned.push_back(&r);
        r.settled = false;
    }

    uint32_t signatureOf(const ColliderRec& r) const {
        return chainSignature(&r.c->gameObject(), r.owner ? &r.owner->rb->gameObject() : nullptr);
    }

    btTransform colliderPose(const ColliderRec& r) const {
        return poseOf(r.c->transform()) * btTransform(btQuaternion::getIdentity(), bt(r.centerOffset));
    }

    // Builds the shape for the object's current scale; false when there is no
    // usable shape (a hull without points).
    bool ensureShape(ColliderRec& r) {
        Vec3 s = worldScale(r.c->transform());
        if (r.shape && sameScale(s, r.shapeScale)) return true;
        r.shapeScale = s;
        if (r.shape) retired.push_back(std::move(r.shape));
        if (auto* box = dynamic_cast<BoxCollider*>(r.c)) {
            Vec3 half = glm::max(glm::abs(box->size * s) * 0.5f, Vec3(0.005f));
            r.shape = std::make_unique<btBoxShape>(bt(half));
            r.centerOffset = box->center * s;
        } else if (auto* sphere = dynamic_cast<SphereCollider*>(r.c)) {
            float k = std::max({s.x, s.y, s.z});
            r.shape = std::make_unique<btSphereShape>(std::max(std::fabs(sphere->radius) * k, 0.005f));
            r.centerOffset = sphere->center * s;
        } else if (auto* hull = dynamic_cast<HullCollider*>(r.c); hull && !hull->points.empty()) {
            auto h = std::make_unique<btConvexHullShape>();
            for (const Vec3& p : hull->points) h->addPoint(bt(p * s), false);
            h->setMargin(0.02f);
            h->recalcLocalAabb();
            h->initializePolyhedralFeatures();  // the faces the ray test clips against
            r.shape = std::move(h);
            r.centerOffset = Vec3(0);
        } else {
            r.shape.reset();
        }
        return r.shape != nullptr;
    }

    void place(ColliderRec& r) {
        r.sig = signatureOf(r);
        if (!ensureShape(r)) return;
        if (r.owner && !r.trigger) {
            r.member = true;
            r.owner->shapeDirty = true;
            return;
        }
        if (!r.object) {
            r.object = std::make_unique<btCollisionObject>();
            r.object->setUserPointer(&r);
            r.object->setUserIndex(kUserCollider);
        }
        btCollisionObject& o = *r.object;
        r.changedAt = dispatcher.step;
        o.setCollisionShape(r.shape.get());
        o.setUserIndex2(r.owner ? static_cast<int>(r.owner->serial) : 0);
        int flags = btCollisionObject::CF_STATIC_OBJECT;
        if (r.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        o.setCollisionFlags(flags);
        if (r.owner) {
            r.local = poseOf(r.owner->rb->transform()).inverse() * colliderPose(r);
            o.setWorldTransform(r.owner->body->getWorldTransform() * r.local);
        } else {
            o.setWorldTransform(colliderPose(r));
        }
        // Triggers stay awake so their pairs are looked at every step; static
        // solids sleep so resting bodies on them cost nothing.
        o.forceActivationState(r.trigger ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
        if (r.trigger)
            world.addCollisionObject(&o, group::Trigger, group::All);
        else
            world.addCollisionObject(&o, group::Static, group::Dynamic | group::Trigger);
        r.inWorld = true;
        if (r.owner) r.owner->hasTriggers = true;
    }

    void unplace(ColliderRec& r) {
        if (r.inWorld) {
            world.removeCollisionObject(r.object.get());
            r.inWorld = false;
        }
        if (r.member) {
            r.member = false;
            if (r.owner) r.owner->shapeDirty = true;
        }
    }

    // A collider whose object (or a parent below its body) was moved by code.
    void moved(ColliderRec& r) {
        BodyRec* owner = findOwner(*r.c);
        if (owner != r.owner || !r.shape || !sameScale(worldScale(r.c->transform()), r.shapeScale)) {
            unplace(r);
            setOwner(r, owner);
            place(r);
            r.settled = true;
            return;
        }
        if (r.member) {
            r.owner->shapeDirty = true;
        } else if (r.inWorld && r.owner) {
            r.local = poseOf(r.owner->rb->transform()).inverse() * colliderPose(r);
            r.object->setWorldTransform(r.owner->body->getWorldTransform() * r.local);
            world.updateSingleAabb(r.object.get());
        } else if (r.inWorld) {
            r.changedAt = dispatcher.step;
            r.object->setWorldTransform(colliderPose(r));
            world.updateSingleAabb(r.object.get());
        }
    }

    // --- bodies ----------------------------------------------------------------

    void build(BodyRec& b) {
        b.compound = std::make_unique<btCompoundShape>(true, 0);
        btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, b.compound.get());
        b.body = std::make_unique<btRigidBody>(info);
        b.body->setUserPointer(&b);
        b.body->setUserIndex(kUserBody);
        b.body->setUserIndex2(static_cast<int>(b.serial));
        btTransform t = poseOf(b.rb->transform());
        b.body->setWorldTransform(t);
        b.body->setInterpolationWorldTransform(t);
        b.prev = t;
        b.sig = chainSignature(&b.rb->gameObject(), nullptr);
        b.shapeDirty = true;
    }

    // New compound from the live solid colliders, and mass properties to match.
    void rebuild(BodyRec& b) {
        const bool was = b.inWorld;
        if (was) {
            world.removeRigidBody(b.body.get());
            b.inWorld = false;
        }
        std::sort(b.owned.begin(), b.owned.end(), [](ColliderRec* x, ColliderRec* y) { return x->serial < y->serial; });
        auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.owned.size()));
        b.members.clear();
        const btTransform inv = poseOf(b.rb->transform()).inverse();
        for (ColliderRec* r : b.owned)
            if (r->member) {
                compound->addChildShape(inv * colliderPose(*r), r->shape.get());
                b.members.push_back(r);
            }
        btRigidBody& body = *b.body;
        body.setCollisionShape(compound.get());
        b.compound = std::move(compound);

        const bool kinematic = b.rb->isKinematic;
        const float mass = kinematic ? 0.0f : std::max(b.rb->mass, 1e-3f);
        btVector3 inertia(0, 0, 0);
        if (mass > 0 && b.compound->getNumChildShapes() > 0) b.compound->calculateLocalInertia(mass, inertia);
        body.setMassProps(mass, inertia);
        body.updateInertiaTensor();
        if (kinematic != b.kinematic || b.mass < 0) {
            int flags = body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
            if (kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
            body.setCollisionFlags(flags);
            body.forceActivationState(kinematic ? DISABLE_DEACTIVATION : ACTIVE_TAG);
        }
        b.kinematic = kinematic;
        if (kinematic) b.rb->transform().clearRenderMove();  // code moves it: drawn where it is
        b.mass = b.rb->mass;
        b.shapeDirty = false;
        if (was) addBody(b);
    }

    void addBody(BodyRec& b) {
        world.addRigidBody(b.body.get(), group::Dynamic, group::All);
        // addRigidBody hands out the world's gravity; the body's own switch wins.
        applyGravity(b, b.gravityOn);
        b.inWorld = true;
        b.body->activate(true);
        b.prev = b.body->getWorldTransform();
    }

    void applyGravity(BodyRec& b, bool on) {
        btRigidBody& body = *b.body;
        if (on) {
            body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
            body.setGravity(world.getGravity());
        } else {
            body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
            body.setGravity(btVector3(0, 0, 0));
        }
    }

    // Code moved the body: it is drawn where it now is, not swept from where it was.
    void teleport(BodyRec& b) {
        btTransform t = poseOf(b.rb->transform());
        b.body->setWorldTransform(t);
        b.body->setInterpolationWorldTransform(t);
        b.prev = t;
        b.body->activate(true);
        world.updateSingleAabb(b.body.get());
    }

    void applyDirty(BodyRec& b, uint8_t d) {
        btRigidBody& body = *b.body;
        RigidBody& rb = *b.rb;
        bool wake = false;
        if (d & RigidBody::kConstraints) {
            uint8_t f = rb.constraints();
            btVector3 lin((f & freeze::PositionX) ? 0 : 1, (f & freeze::PositionY) ? 0 : 1,
                          (f & freeze::PositionZ) ? 0 : 1);
            btVector3 ang((f & freeze::RotationX) ? 0 : 1, (f & freeze::RotationY) ? 0 : 1,
                          (f & freeze::RotationZ) ? 0 : 1);
            body.setLinearFactor(lin);
            body.setAngularFactor(ang);
            // A factor only stops new pushes; the motion already along a frozen axis goes too.
            body.setLinearVelocity(body.getLinearVelocity() * lin);
            body.setAngularVelocity(body.getAngularVelocity() * ang);
            wake |= f != b.constraints;
            b.constraints = f;
        }
        if (d & RigidBody::kGravity) {
            bool on = rb.useGravity();
            applyGravity(b, on);
            wake |= on != b.gravityOn;
            b.gravityOn = on;
        }
        if (!b.kinematic) {
            if (d & RigidBody::kVelocity) {
                body.setLinearVelocity(bt(rb.velocity()) * body.getLinearFactor());
                wake = true;
            }
            if (d & RigidBody::kAngular) {
                body.setAngularVelocity(bt(rb.angularVelocity()) * body.getAngularFactor());
                wake = true;
            }
        }
        if (wake) body.activate(true);
    }

    // --- the frame -------------------------------------------------------------

    void prepare(int64_t frame) {
        admit(frame);
        for (auto& b : bodies)
            if (b->joined && !b->body) build(*b);

        if (rehomeAll || anyNewCollider) {
            for (auto& r : colliders)
                if (r->joined && (rehomeAll || !r->ownerKnown)) {
                    BodyRec* owner = findOwner(*r->c);
                    if (owner != r->owner || !r->ownerKnown) {
                        unplace(*r);
                        setOwner(*r, owner);
                    }
                }
            rehomeAll = anyNewCollider = false;
        }

        for (auto& rp : colliders) {
            ColliderRec& r = *rp;
            if (!r.joined) continue;
            const bool live = r.c->objectActive() && r.c->enabled;
            const bool trig = r.c->isTrigger;
            if (r.cycled) {
                // Off and on again since the last step: its overlaps ended and begin anew.
                r.cycled = false;
                if (live && r.live) overlaps.end(r);
            }
            if (!r.settled || live != r.live || trig != r.trigger) {
                // Going inactive, or a trigger becoming solid, ends its overlaps
                // without an exit; activation inside a volume reports an entry.
                if (r.live && (!live || (r.trigger && !trig))) overlaps.drop(r);
                unplace(r);
                r.live = live;
                r.trigger = trig;
                if (live) place(r);
                r.settled = true;
                continue;
            }
            if (!live) continue;
            if (signatureOf(r) != r.sig) {
                r.sig = signatureOf(r);
                moved(r);
            }
        }

        for (auto& bp : bodies) {
            BodyRec& b = *bp;
            if (!b.joined) continue;
            RigidBody& rb = *b.rb;
            if (rb.isKinematic != b.kinematic || rb.mass != b.mass) b.shapeDirty = true;
            if (b.shapeDirty) rebuild(b);
            if (rb.linearDamping != b.linearDamping || rb.angularDamping != b.angularDamping) {
                b.body->setDamping(rb.linearDamping, rb.angularDamping);
                b.linearDamping = rb.linearDamping;
                b.angularDamping = rb.angularDamping;
            }
            const bool live = rb.objectActive();
            if (live != b.inWorld) {
                if (live) {
                    addBody(b);
                } else {
                    world.removeRigidBody(b.body.get());
                    b.inWorld = false;
                    rb.transform().clearRenderMove();
                }
            }
            if (!live) continue;
            uint32_t s = chainSignature(&rb.gameObject(), nullptr);
            if (s != b.sig) {
                b.sig = s;
                teleport(b);
            }
            if (uint8_t d = rb.takeDirty()) applyDirty(b, d);
        }
        retired.clear();
        followBodies(false);
    }

    // Triggers under a moving body ride along, every sub-step; before a step
    // each body's pose is kept as the one to draw from.
    void followBodies(bool stepping) {
        for (auto& bp : bodies) {
            BodyRec& b = *bp;
            if (!b.inWorld) continue;
            if (stepping) b.prev = b.body->getWorldTransform();
            if (!b.hasTriggers) continue;
            bool any = false;
            for (ColliderRec* r : b.owned)
                if (r->inWorld) {
                    r->object->setWorldTransform(b.body->getWorldTransform() * r->local);
                    any = true;
                }
            b.hasTriggers = any;
        }
    }

    void writeBack() {
        for (auto& bp : bodies) {
            BodyRec& b = *bp;
            if (!b.inWorld || b.kinematic) continue;
            const btRigidBody& body = *b.body;
            const btTransform& t = body.getWorldTransform();
            Transform& tr = b.rb->transform();
            tr.setPosition(vec(t.getOrigin()));
            tr.setRotation(quat(t.getRotation()));
            b.sig = chainSignature(&b.rb->gameObject(), nullptr);
            b.rb->syncFromWorld(vec(body.getLinearVelocity()), vec(body.getAngularVelocity()));
            // Drawn `leftover` behind its last step: between that step and the one before.
            const float alpha = world.leftover() / kFixedStep;
            const btTransform& p = b.prev;
            const btQuaternion q = t.getRotation(), drawnQ = between(p.getRotation(), q, alpha);
            const btQuaternion turn = drawnQ * q.inverse();
            const btVector3 drawnAt = p.getOrigin().lerp(t.getOrigin(), alpha);
            tr.setRenderMove(quat(turn), vec(drawnAt - quatRotate(turn, t.getOrigin())));
        }
    }
};

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::physics(Engine& engine, float gameDelta) {
    Impl& m = *impl_;
    if (!m.scanned) {
        m.scan(engine);
        m.scanned = true;
    }
    m.prepare(engine.frameCount());
    for (PhysicsExtension* e : m.extensions) e->beforeStep(engine, gameDelta);
    if (gameDelta > 0) {
        // Bounded, so a long frame slows the world down instead of stalling it.
        const float step = std::min(gameDelta, kMaxSubSteps * kFixedStep);
        m.world.stepSimulation(step, kMaxSubSteps, kFixedStep);
        m.writeBack();
    }
    for (PhysicsExtension* e : m.extensions) e->afterStep(engine, gameDelta);
    if (gameDelta > 0) m.overlaps.report(engine);
}

void PhysicsWorld::stepBulletOnly(float gameDelta) {
    Impl& m = *impl_;
    m.installTicks(false);
    m.world.stepSimulation(std::min(gameDelta, kMaxSubSteps * kFixedStep), kMaxSubSteps, kFixedStep);
    m.installTicks(true);
}

bool PhysicsWorld::raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit) {
    const float len = glm::length(direction);
    if (!(len > 1e-9f) || !(maxDistance > 0) || !std::isfinite(len)) return false;
    const float dist = std::min(maxDistance, 1e6f);
    const btVector3 from = bt(origin), to = bt(origin + direction / len * dist);
    BulletRayHit h;
    if (!castBulletRay(impl_->world, from, to, GameRayFilter{}, h)) return false;
    hit.collider = colliderAt(h.object, h.child)->c;
    hit.point = vec(from.lerp(to, h.fraction));
    hit.distance = h.fraction * dist;
    return true;
}

void PhysicsWorld::setGravity(const Vec3& g) {
    impl_->world.setGravity(bt(g));
    for (auto& b : impl_->bodies)
        if (b->body && b->gravityOn) b->body->setGravity(bt(g));
}

Vec3 PhysicsWorld::gravity() const { return vec(impl_->world.getGravity()); }

void PhysicsWorld::addExtension(PhysicsExtension* e) { impl_->extensions.push_back(e); }
void PhysicsWorld::removeExtension(PhysicsExtension* e) {
    auto& v = impl_->extensions;
    v.erase(std::remove(v.begin(), v.end(), e), v.end());
}

btDiscreteDynamicsWorld& PhysicsWorld::bullet() { return impl_->world; }

btRigidBody* PhysicsWorld::bodyOf(const RigidBody& rb) const {
    auto* b = static_cast<BodyRec*>(rb.body);
    return b ? b->body.get() : nullptr;
}

bool PhysicsWorld::simulating(const RigidBody& rb) const {
    auto* b = static_cast<BodyRec*>(rb.body);
    return b && b->inWorld;
}

PhysicsWorld::Counts PhysicsWorld::counts() const {
    return {impl_->bodies.size(), impl_->colliders.size(), impl_->overlaps.count()};
}

void PhysicsWorld::added(ShapeCollider& c) { impl_->add(c); }
void PhysicsWorld::deactivated(ShapeCollider& c) {
    if (auto* r = static_cast<ColliderRec*>(c.proxy)) r->cycled = true;
}
void PhysicsWorld::removed(ShapeCollider& c) { impl_->remove(c); }
void PhysicsWorld::added(RigidBody& rb) { impl_->add(rb); }
void PhysicsWorld::removed(RigidBody& rb) { impl_->remove(rb); }

}  // namespace lap
