// Field tables of the physics and vehicle types, as scene files write them.
// A rigid body's velocity, gravity switch and axis freezes go through its
// setters, so the world sees them as changes to apply.
#include "app/types/Types.h"
#include "platform/vehicle/SpeedReadout.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/RigidBody.h"
#include "platform/vehicle/AiVehicleController.h"
#include "platform/vehicle/VehicleCamera.h"
#include "platform/vehicle/VehicleController.h"

#include <cstdint>

namespace lap {

namespace {
// Connects scene values to the physics bodies, colliders, vehicles and their camera. Plain data
// members are bound directly by member pointer, while body state that must pass through a method
// is bound to small adapter functions with one common shape: the component, then the value by
// const reference. The two collider flags are added by a shared helper before each shape's own
// fields. The registering function puts these together, one entry a type.
void setVelocity(RigidBody& b, const Vec3& v) { b.setVelocity(v); }
void setAngularVelocity(RigidBody& b, const Vec3& w) { b.setAngularVelocity(w); }
void setUseGravity(RigidBody& b, const bool& on) { b.setUseGravity(on); }
template <uint8_t Flag>
void setFreeze(RigidBody& b, const bool& on) {
    // Changes the bits of Flag and leaves the other freezes alone. With constraints at 5 and a
    // Flag of 4, on gives 5 | 4 = 5 and off gives 5 & ~4 = 1. The operands are promoted to int,
    // and ~ sets the high bits as well, so the result is cast back to the byte that setConstraints
    // is given.
    b.setConstraints(static_cast<uint8_t>(on ? (b.constraints() | Flag) : (b.constraints() & ~Flag)));
}

// Takes the builder fresh from add and hands back a reference, so the shape's own fields can
// follow in the same chain. Don't store that reference: if the builder is a temporary, it ends
// with the full statement.
template <class C>
TypeBuilder<C>& colliderFields(TypeBuilder<C>&& t) {
    // The flags are declared in Collider, so &Collider::isTrigger is a pointer to a member of the
    // base. The cast turns it into a pointer to a member of C, the class this builder is for.
    return t.field("isTrigger", static_cast<bool C::*>(&Collider::isTrigger))
        .field("ignoreRaycast", static_cast<bool C::*>(&Collider::ignoreRaycast));
}
}  // namespace

void registerPhysicsTypes(TypeRegistry& r) {
    // Both references are optional, so a scene can place the component without naming a car or a
    // label; interval is a plain value.
    r.add<SpeedReadout>("SpeedReadout")
        .field("car", &SpeedReadout::car, Need::Optional)
        .field("label", &SpeedReadout::label, Need::Optional)
        .field("interval", &SpeedReadout::interval);
    // The helper has to wrap the add call, not follow it, because it takes the builder as its
    // argument. The size carries kPositive and the center has no range, since a collider may sit
    // on either side of its object's origin.
    colliderFields(r.add<BoxCollider>("BoxCollider"))
        .field("center", &BoxCollider::center)
        .field("size", &BoxCollider::size, kPositive);
    colliderFields(r.add<SphereCollider>("SphereCollider"))
        .field("center", &SphereCollider::center)
        .field("radius", &SphereCollider::radius, kPositive);
    // A hull gets its shape from points alone and has no center or size key.
    colliderFields(r.add<HullCollider>("HullCollider")).field("points", &HullCollider::points);

    // The six freeze switches share one byte. Each instance of setFreeze reads the current byte
    // before writing it, so they can be applied in any order without undoing each other. Mass is
    // limited by kPositive, while the two damping values have no range here.
    r.add<RigidBody>("RigidBody")
        .field("mass", &RigidBody::mass, kPositive)
        .field("isKinematic", &RigidBody::isKinematic)
        .field("linearDamping", &RigidBody::linearDamping)
        .field("angularDamping", &RigidBody::angularDamping)
        .setter("velocity", &setVelocity)
        .setter("angularVelocity", &setAngularVelocity)
        .setter("useGravity", &setUseGravity)
        .setter("freezePositionX", &setFreeze<freeze::PositionX>)
        .setter("freezePositionY", &setFreeze<freeze::PositionY>)
        .setter("freezePositionZ", &setFreeze<freeze::PositionZ>)
        .setter("freezeRotationX", &setFreeze<freeze::RotationX>)
        .setter("freezeRotationY", &setFreeze<freeze::RotationY>)
        .setter("freezeRotationZ", &setFreeze<freeze::RotationZ>);

    // None of these values has a range in the table, so a limit on them has to be kept by the
    // controller or by the scene's author.
    r.add<VehicleController>("VehicleController")
        .field("controlEnabled", &VehicleController::controlEnabled)
        .field("engineForce", &VehicleController::engineForce)
        .field("brakeForce", &VehicleController::brakeForce)
        .field("steeringAngle", &VehicleController::steeringAngle)
        .field("topSpeed", &VehicleController::topSpeed)
        .field("reverseSpeed", &VehicleController::reverseSpeed)
        .field("turnGrip", &VehicleController::turnGrip)
        .field("steerFalloffSpeed", &VehicleController::steerFalloffSpeed)
        .field("wheelRadius", &VehicleController::wheelRadius)
        .field("wheelHalfTrack", &VehicleController::wheelHalfTrack)
        .field("suspensionRest", &VehicleController::suspensionRest)
        .field("suspensionStiffness", &VehicleController::suspensionStiffness)
        .field("suspensionDamping", &VehicleController::suspensionDamping)
        .field("suspensionCompression", &VehicleController::suspensionCompression)
        .field("frictionSlip", &VehicleController::frictionSlip)
        .field("rollInfluence", &VehicleController::rollInfluence);

    // Route and target are optional: without either the driver takes the default route.
    r.add<AiVehicleController>("AiVehicleController")
        .field("topSpeed", &AiVehicleController::topSpeed)
        .field("route", &AiVehicleController::route, Need::Optional)
        .field("target", &AiVehicleController::target, Need::Optional)
        .field("lookAhead", &AiVehicleController::lookAhead)
        .field("lane", &AiVehicleController::lane)
        .field("cornerGrip", &AiVehicleController::cornerGrip)
        .field("brakeDecel", &AiVehicleController::brakeDecel)
        .field("lineWidth", &AiVehicleController::lineWidth)
        .field("consistency", &AiVehicleController::consistency)
        .field("defend", &AiVehicleController::defend)
        .field("seed", &AiVehicleController::seed);
    // Holds just two switches. An AiVehicleController entry can name a route through its own route
    // key.
    r.add<AiRoute>("AiRoute").field("isDefault", &AiRoute::isDefault).field("loop", &AiRoute::loop);

    // Without a target the camera follows the object tagged "Player".
    r.add<VehicleCamera>("VehicleCamera")
        .field("target", &VehicleCamera::target, Need::Optional)
        .field("distance", &VehicleCamera::distance)
        .field("height", &VehicleCamera::height)
        .field("smoothing", &VehicleCamera::smoothing)
        .field("lookHeight", &VehicleCamera::lookHeight);
}

}  // namespace lap
