// Cars on btRaycastVehicle: four wheels on rays that skip trigger volumes and
// the car itself, four-wheel drive with a top-speed taper, braking, reverse
// from a standstill, steering whose authority falls smoothly with speed so a
// tap is a lane change at any speed, and wheels that centre when nobody
// drives. Off the ground the car is kept flying straight and level, so that
// ramp flights land on four wheels. Chase cameras place themselves after each
// step (VehicleCamera.cpp).
#include "platform/vehicle/VehicleSystem.h"

#include "platform/core/DetMath.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BulletRay.h"
#include "platform/physics/RigidBody.h"
#include "platform/vehicle/AiVehicleController.h"
#include "platform/vehicle/VehicleCamera.h"
#include "platform/vehicle/VehicleController.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>
#include <vector>

namespace lap {
namespace {

constexpr float kPi = 3.14159265f;
constexpr float kSteerRate = 4;  // input units per second: full lock in a quarter second
// A person's keys are all or nothing, so their wheel winds on more gently
// and comes back at once: a short tap is a small correction that is over
// soon after the key comes up, and a held key still reaches full lock.
constexpr float kPersonSteerOn = 2.75f;   // input units per second: full lock after 0.36 s held
constexpr float kPersonSteerBack = 7;     // input units per second: back to the centre in 0.14 s
constexpr float kReverseShare = 0.6f;     // of the engine force, backwards
constexpr float kHoldBrakeShare = 0.05f;  // of the brake force, holding a standing car
constexpr float kAutodriveSpeed = 150;    // km/h, the player's computer driver
constexpr float kAutodriveGrip = 8.5;     // m/s² it takes bends with: safe, not fast
// Off the ground (scaled by the share of wheels off it): a spring that turns
// the car's up back to the world's up, critically damped so it settles in
// about half a second without swinging past, and a damping of the yaw so
// that a turn under way at take-off does not go on for the whole flight.
constexpr float kAirRighting = 25;       // 1/s², angular acceleration per radian of tilt
constexpr float kAirTiltDamping = 10;    // 1/s, on pitch and roll rates
constexpr float kAirYawDamping = 12;     // 1/s, on the yaw rate
constexpr float kSteepestGround = 0.5f;  // world up share of the normal of ground a wheel stands on (60 degrees)
constexpr std::string_view kWheelNames[4] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};

Vec3 vec(const btVector3& v) { return Vec3(v.x(), v.y(), v.z()); }

// Wheel rays: solid colliders only (a trigger under a wheel is no ground) and
// never the car's own body.
struct WheelRays : btVehicleRaycaster, BulletRayFilter {
    btCollisionWorld& world;
    const btCollisionObject* self;
    WheelRays(btCollisionWorld& w, const btCollisionObject* s) : world(w), self(s) {}
    bool accept(const btCollisionObject& o, int child) const override {
        if (child >= 0) return true;
        const btBroadphaseProxy* p = o.getBroadphaseHandle();
        return &o != self && p && (p->m_collisionFilterGroup & group::Solid);
    }
    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
        BulletRayHit hit;
        if (!castBulletRay(world, from, to, *this, hit)) return nullptr;
        // A wall is no ground: a car leaning on one would climb it on its springs.
        if (hit.normal.y() < kSteepestGround) return nullptr;
        result.m_hitPointInWorld = from.lerp(to, hit.fraction);
        result.m_hitNormalInWorld = hit.normal;
        result.m_distFraction = hit.fraction;
        return const_cast<btCollisionObject*>(hit.object);
    }
};

// The Bullet vehicle, with the in-air help applied after every fixed step's
// wheel work, when Bullet knows which wheels touch.
struct CarVehicle : btRaycastVehicle {
    using btRaycastVehicle::btRaycastVehicle;
    void updateAction(btCollisionWorld* world, btScalar step) override {
        btRaycastVehicle::updateAction(world, step);
        int off = 0;
        for (int i = 0; i < getNumWheels(); ++i) off += !getWheelInfo(i).m_raycastInfo.m_isInContact;
        if (off > 0) steadyInAir(static_cast<float>(off) / static_cast<float>(getNumWheels()), step);
    }

    void steadyInAir(float share, float dt) {
        btRigidBody& body = *getRigidBody();
        const btMatrix3x3& basis = body.getWorldTransform().getBasis();
        const btVector3 right = basis.getColumn(0), up = basis.getColumn(1), fwd = basis.getColumn(2);
        const btVector3 w = body.getAngularVelocity();
        const float pitch = w.dot(right), yaw = w.dot(up), roll = w.dot(fwd);
        const float tiltKeep = std::exp(-kAirTiltDamping * share * dt);
        const float yawKeep = std::exp(-kAirYawDamping * share * dt);
        btVector3 next = right * (pitch * tiltKeep) + up * (yaw * yawKeep) + fwd * (roll * tiltKeep);
        // The axis that turns the car's up onto the world's up, scaled by the angle between them.
        const btVector3 axis = up.cross(btVector3(0, 1, 0));
        const float sinTilt = axis.length();
        if (sinTilt > 1e-5f) {
            const float tilt = det::atan2(sinTilt, up.y());
            next += axis / sinTilt * (tilt * kAirRighting * share * dt);
        }
        body.setAngularVelocity(next);
    }
};

struct Car {
    VehicleController* vc = nullptr;
    Handle handle;
    RigidBody* rb = nullptr;
    std::unique_ptr<WheelRays> rays;
    std::unique_ptr<CarVehicle> vehicle;
    bool acting = false;  // the vehicle is an action of the Bullet world
    float steer = 0;      // smoothed steering input, -1..1
    bool person = false;  // this step's input came from the player's own controls
    ObjectRef wheels[4];
    AiDriver autodrive;  // the player's computer driver, while autodrive is on
    JoltWatch jolts;     // walls hit and hard landings, for the player's rumble
};

GameObject* findBelow(GameObject& o, std::string_view name) {
    for (size_t i = 0; i < o.childCount(); ++i) {
        GameObject* c = o.child(i);
        if (c->name == name) return c;
        if (GameObject* f = findBelow(*c, name)) return f;
    }
    return nullptr;
}

}  // namespace

struct VehicleSystem::Impl {
    PhysicsWorld& world;
    std::vector<std::unique_ptr<Car>> cars;
    std::vector<Handle> cameras;
    bool scanned = false;
    long long lastSecond = -1;
    ObjectRef route;
    std::vector<AiCarState> traffic;  // every car this step, for drivers getting past each other
    uint32_t routeEpoch = 0;
    bool routeLooked = false;

    explicit Impl(PhysicsWorld& w) : world(w) {}

    void dropVehicle(Car& car) {
        if (car.acting) world.bullet().removeAction(car.vehicle.get());
        car.acting = false;
        car.vehicle.reset();
        car.rays.reset();
        car.rb = nullptr;
    }

    void create(Car& car) {
        RigidBody* rb = car.vc->gameObject().getComponent<RigidBody>();
        if (!rb) return;
        btRigidBody* body = world.bodyOf(*rb);
        if (!body) return;
        car.rb = rb;
        car.rays = std::make_unique<WheelRays>(world.bullet(), body);
        btRaycastVehicle::btVehicleTuning tuning;
        car.vehicle = std::make_unique<CarVehicle>(tuning, body, car.rays.get());
        car.vehicle->setCoordinateSystem(0, 1, 2);  // right +X, up +Y, forward +Z
        body->forceActivationState(DISABLE_DEACTIVATION);
        const VehicleController& vc = *car.vc;
        for (int i = 0; i < 4; ++i)
            car.vehicle->addWheel(btVector3(0, 0, 0), btVector3(0, -1, 0), btVector3(-1, 0, 0), vc.suspensionRest,
                                  vc.wheelRadius, tuning, i < 2);
        for (int i = 0; i < 4; ++i) car.wheels[i] = findBelow(car.vc->gameObject(), kWheelNames[i]);
    }

    // Tuning is re-read every frame, so a scene or behaviour may change it.
    static void tune(Car& car) {
        const VehicleController& vc = *car.vc;
        const Vec3 h = vc.wheelHalfTrack;
        // Each wheel's ray starts halfway up the chassis and its spring is
        // longer by as much, so the wheel sits where the mount says; a ray
        // from below the chassis would start under the road after a hard
        // landing puts the chassis on it, and the car would lie on its belly.
        btVector3 lo, hi;
        car.vehicle->getRigidBody()->getCollisionShape()->getAabb(btTransform::getIdentity(), lo, hi);
        const float lift = std::max(0.0f, 0.5f * (lo.y() + hi.y()) - h.y);
        const float y = h.y + lift;
        const btVector3 at[4] = {{-h.x, y, h.z}, {h.x, y, h.z}, {-h.x, y, -h.z}, {h.x, y, -h.z}};
        const float mass = std::max(car.rb->mass, 1.0f);
        const float rest = std::max(vc.suspensionRest, 0.01f);
        for (int i = 0; i < 4; ++i) {
            btWheelInfo& w = car.vehicle->getWheelInfo(i);
            w.m_chassisConnectionPointCS = at[i];
            w.m_suspensionRestLength1 = rest + lift;
            w.m_maxSuspensionTravelCm = rest * 80;
            w.m_wheelsRadius = std::max(vc.wheelRadius, 0.01f);
            w.m_suspensionStiffness = vc.suspensionStiffness;
            w.m_wheelsDampingRelaxation = vc.suspensionDamping;
            w.m_wheelsDampingCompression = vc.suspensionCompression;
            w.m_frictionSlip = vc.frictionSlip;
            w.m_rollInfluence = vc.rollInfluence;
            w.m_maxSuspensionForce = mass * 100;  // newtons: never the limit for a sane spring
        }
    }

    DriveInput driverInput(Engine& engine, VehicleSystem& self, Car& car, float fwdKmh, float dt) {
        car.person = false;
        GameObject& o = car.vc->gameObject();
        const Transform& t = o.transform();
        AiCarState state{t.position(), t.forward(), fwdKmh};
        if (auto* ai = o.getComponent<AiVehicleController>(); ai && ai->enabled) {
            AiGoal goal;
            Vec3 target;
            if (ai->target) {
                target = ai->target->transform().position();
                goal.target = &target;
            } else {
                aimAtRoute(goal, ai->route ? ai->route.get() : self.defaultRoute(engine));
            }
            goal.topSpeed = std::min(ai->topSpeed, car.vc->topSpeed);
            goal.lookAhead = ai->lookAhead;
            goal.lane = ai->lane;
            goal.cornerGrip = ai->cornerGrip;
            goal.brakeDecel = ai->brakeDecel;
            goal.lineWidth = ai->lineWidth;
            goal.consistency = ai->consistency;
            goal.defend = ai->defend;
            goal.seed = static_cast<uint32_t>(ai->seed);
            raceTraffic(goal, car, fwdKmh);
            return ai->driver_.drive(state, goal, dt);
        }
        if (!o.compareTag("Player")) return {};
        if (!engine.input().autodrive) {
            car.person = true;
            return engine.input().drive();
        }
        AiGoal goal;
        aimAtRoute(goal, self.defaultRoute(engine));
        goal.topSpeed = std::min(kAutodriveSpeed, car.vc->topSpeed);
        goal.cornerGrip = kAutodriveGrip;
        raceTraffic(goal, car, fwdKmh);
        return car.autodrive.drive(state, goal, dt);
    }

    // What a racing driver needs besides its route: how far its wheels turn
    // at this speed, and where the other cars are.
    void raceTraffic(AiGoal& goal, const Car& car, float fwdKmh) const {
        const VehicleController& vc = *car.vc;
        goal.wheelbase = 2 * std::fabs(vc.wheelHalfTrack.z);
        goal.steerLock = steeringLock(vc, fwdKmh);
        goal.turnYaw = std::max(vc.turnGrip, 0.1f);
        goal.turnFalloff = std::max(vc.steerFalloffSpeed, 0.0f) / 3.6f;
        goal.carTop = vc.topSpeed;
        goal.others = traffic.data();
        goal.otherCount = static_cast<int>(traffic.size());
    }

    // `held`: standing on the grid, braked, whatever the input says.
    void control(Car& car, const DriveInput& in, float fwdKmh, float dt, bool held) {
        const VehicleController& vc = *car.vc;
        btRaycastVehicle& v = *car.vehicle;
        float force = 0, brake = held ? vc.brakeForce : 0;
        const bool driven = vc.controlEnabled && vc.enabled && !held;
        // With nobody driving, the wheel comes back to centre as it would when let go.
        const float steerIn = driven ? std::clamp(in.steer, -1.0f, 1.0f) : 0.0f;
        if (car.person && !held)
            car.steer = personWheel(car.steer, steerIn, dt);
        else
            car.steer += std::clamp(steerIn - car.steer, -kSteerRate * dt, kSteerRate * dt);
        if (driven) {
            const float throttle = std::clamp(in.throttle, 0.0f, 1.0f);
            const float brakeIn = std::clamp(in.brake, 0.0f, 1.0f);
            if (brakeIn > 0 && fwdKmh > 1) {
                brake = vc.brakeForce * brakeIn;
            } else if (brakeIn > 0) {
                const float room = std::clamp((vc.reverseSpeed + fwdKmh) / 5.0f, 0.0f, 1.0f);
                force = -kReverseShare * vc.engineForce * brakeIn * room;
            } else if (throttle > 0) {
                if (fwdKmh < -1) {
                    brake = vc.brakeForce * throttle;
                } else {
                    // Full force up to 95 % of the top speed, none at it.
                    const float top = std::max(vc.topSpeed, 1.0f);
                    force = vc.engineForce * throttle * std::clamp((top - fwdKmh) / (0.05f * top), 0.0f, 1.0f);
                }
            } else if (std::fabs(fwdKmh) < 2) {
                brake = vc.brakeForce * kHoldBrakeShare;
            }
        }
        const float angle = car.steer * steeringLock(vc, fwdKmh);
        v.setSteeringValue(angle, 0);
        v.setSteeringValue(angle, 1);
        // Bullet's brake is a friction impulse per sub-step and wheel.
        const float brakeImpulse = brake / 4 * PhysicsWorld::kFixedStep;
        for (int i = 0; i < 4; ++i) {
            v.applyEngineForce(force / 4, i);
            v.setBrake(brakeImpulse, i);
        }
    }

    // The wheel under a person's hands: easing off, or going over to the
    // other side, it comes back to the centre quickly; winding on it is gentler.
    static float personWheel(float steer, float target, float dt) {
        if (steer * target < 0 || std::fabs(target) < std::fabs(steer)) {
            const float to = steer * target < 0 ? 0.0f : target;
            return steer + std::clamp(to - steer, -kPersonSteerBack * dt, kPersonSteerBack * dt);
        }
        return steer + std::clamp(target - steer, -kPersonSteerOn * dt, kPersonSteerOn * dt);
    }

    // Radians at full lock. The turn it gives has a yaw rate of turnGrip / (v
    // + steerFalloffSpeed): sharp when slow, gentle flat out, and smooth in
    // between, so a tap moves the car over by about the same at any speed.
    static float steeringLock(const VehicleController& vc, float fwdKmh) {
        const double speed = std::fabs(double(fwdKmh)) / 3.6;
        const double lock = double(vc.steeringAngle) * kPi / 180;
        const double wheelbase = 2 * std::fabs(double(vc.wheelHalfTrack.z));
        const double falloff = std::max(double(vc.steerFalloffSpeed), 0.0) / 3.6;
        const double grip = std::max(double(vc.turnGrip), 0.1);
        if (speed * (speed + falloff) < 1e-6) return static_cast<float>(lock);
        return static_cast<float>(std::min(lock, std::atan(wheelbase * grip / (speed * (speed + falloff)))));
    }

    void placeWheels(Car& car) {
        const btRaycastVehicle& v = *car.vehicle;
        GameObject& carObject = car.vc->gameObject();
        const Transform& ct = carObject.transform();
        for (int i = 0; i < 4; ++i) {
            GameObject* w = car.wheels[i].get();
            if (!w) continue;
            const btWheelInfo& info = v.getWheelInfo(i);
            Vec3 p = vec(info.m_chassisConnectionPointCS) +
                     vec(info.m_wheelDirectionCS) * info.m_raycastInfo.m_suspensionLength;
            Quat q = glm::angleAxis(info.m_steering, kUp) * glm::angleAxis(info.m_rotation, kRight);
            Transform& wt = w->transform();
            if (w->parent() == &carObject) {
                wt.setLocalPosition(p);
                wt.setLocalRotation(q);
            } else {
                wt.setPosition(ct.transformPoint(p));
                wt.setRotation(ct.rotation() * q);
            }
        }
    }
};

VehicleSystem::VehicleSystem(PhysicsWorld& world) : impl_(std::make_unique<Impl>(world)) { world.addExtension(this); }

VehicleSystem::~VehicleSystem() {
    for (auto& car : impl_->cars) {
        impl_->dropVehicle(*car);
        if (HandleTable::get(car->handle)) car->vc->car_ = nullptr;
    }
    for (Handle h : impl_->cameras)
        if (auto* c = static_cast<VehicleCamera*>(static_cast<Component*>(HandleTable::get(h)))) c->tracked_ = false;
    impl_->world.removeExtension(this);
}

void VehicleSystem::added(VehicleController& vc) {
    if (vc.car_) return;
    auto car = std::make_unique<Car>();
    car->vc = &vc;
    car->handle = vc.handle();
    vc.car_ = car.get();
    impl_->cars.push_back(std::move(car));
}

void VehicleSystem::removed(VehicleController& vc) {
    auto* car = static_cast<Car*>(vc.car_);
    if (!car) return;
    impl_->dropVehicle(*car);
    vc.car_ = nullptr;
    auto& cars = impl_->cars;
    cars.erase(std::remove_if(cars.begin(), cars.end(), [&](const std::unique_ptr<Car>& c) { return c.get() == car; }),
               cars.end());
}

void VehicleSystem::added(VehicleCamera& cam) {
    if (cam.tracked_) return;
    cam.tracked_ = true;
    impl_->cameras.push_back(cam.handle());
}

void VehicleSystem::removed(VehicleCamera& cam) {
    if (!cam.tracked_) return;
    cam.tracked_ = false;
    auto& v = impl_->cameras;
    v.erase(std::remove(v.begin(), v.end(), cam.handle()), v.end());
}

void VehicleSystem::bodyRemoving(RigidBody& rb) {
    for (auto& car : impl_->cars)
        if (car->rb == &rb) impl_->dropVehicle(*car);
}

GameObject* VehicleSystem::defaultRoute(Engine& engine) {
    Impl& m = *impl_;
    GameObject* r = m.route.get();
    if (r && r->activeInHierarchy()) return r;
    // Looked for again only when something was switched on or off since.
    if (m.routeLooked && m.routeEpoch == engine.activationEpoch()) return nullptr;
    m.route = ObjectRef();
    engine.forEach<AiRoute>([&](AiRoute& a) {
        if (!m.route && a.isDefault && a.objectActive()) m.route = &a.gameObject();
    });
    m.routeLooked = true;
    m.routeEpoch = engine.activationEpoch();
    return m.route.get();
}

void VehicleSystem::beforeStep(Engine& engine, float dt) {
    Impl& m = *impl_;
    if (!m.scanned) {
        engine.forEach<Component>([&](Component& c) {
            if (auto* vc = dynamic_cast<VehicleController*>(&c))
                added(*vc);
            else if (auto* cam = dynamic_cast<VehicleCamera*>(&c))
                added(*cam);
        });
        m.scanned = true;
    }
    const bool held = holding(engine);
    m.traffic.clear();
    for (auto& cp : m.cars)
        if (cp->rb && cp->acting) {
            const Transform& t = cp->vc->gameObject().transform();
            const Vec3 f = t.forward();
            m.traffic.push_back({t.position(), f, glm::dot(f, cp->rb->velocity()) * 3.6f});
        }
    for (auto& cp : m.cars) {
        Car& car = *cp;
        if (!car.vehicle) m.create(car);
        if (!car.vehicle) continue;
        const bool sim = m.world.simulating(*car.rb);
        if (sim != car.acting) {
            if (sim)
                m.world.bullet().addAction(car.vehicle.get());
            else
                m.world.bullet().removeAction(car.vehicle.get());
            car.acting = sim;
        }
        if (!sim) continue;
        m.tune(car);
        const btRigidBody* body = m.world.bodyOf(*car.rb);
        const float fwdKmh = body->getWorldTransform().getBasis().getColumn(2).dot(body->getLinearVelocity()) * 3.6f;
        if (held)
            m.control(car, DriveInput{}, fwdKmh, dt, true);
        else
            m.control(car, m.driverInput(engine, *this, car, fwdKmh, dt), fwdKmh, dt, false);
    }
}

void VehicleSystem::afterStep(Engine& engine, float dt) {
    Impl& m = *impl_;
    for (auto& car : m.cars) {
        if (car->acting) m.placeWheels(*car);
        if (!car->rb || !car->vc->gameObject().compareTag("Player") || !car->vc->objectActive()) {
            car->jolts.reset();
            continue;
        }
        if (auto jolt = car->jolts.step(car->vc->transform().position(), car->rb->velocity()))
            engine.input().rumble(*jolt);
    }
    for (Handle h : m.cameras) {
        auto* cam = static_cast<VehicleCamera*>(static_cast<Component*>(HandleTable::get(h)));
        if (cam && cam->enabled && cam->objectActive()) cam->follow(dt);
    }
    if (speedTrace_ && engine.tracing()) {
        const auto second = static_cast<long long>(std::floor(engine.gameTime() + 1e-6));
        if (second > m.lastSecond) {
            m.lastSecond = second;
            if (GameObject* p = engine.findWithTag("Player"))
                if (auto* vc = p->getComponent<VehicleController>()) {
                    char kmh[32];
                    std::snprintf(kmh, sizeof kmh, " %.1f", static_cast<double>(vc->currentSpeed()));
                    engine.trace("speed " + p->name + kmh);
                }
        }
    }
}

bool fieldHeld(const Engine& engine) {
    const auto* vehicles = engine.system<VehicleSystem>();
    return vehicles && vehicles->holding(engine);
}

}  // namespace lap
