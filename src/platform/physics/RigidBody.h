// A rigid body as game code sees it: mass, velocity, gravity switch and axis
// freezes. Writes take effect at once for readers; the physics world applies
// them to its body before its next step and writes the results back after.
// Its colliders are those on its object and on children without a body of
// their own; moving the object from code teleports the body, velocity kept.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

#include <cstdint>

namespace lap {

namespace freeze {
inline constexpr uint8_t PositionX = 1, PositionY = 2, PositionZ = 4;
inline constexpr uint8_t RotationX = 8, RotationY = 16, RotationZ = 32;
inline constexpr uint8_t Position = PositionX | PositionY | PositionZ;
inline constexpr uint8_t Rotation = RotationX | RotationY | RotationZ;
}  // namespace freeze

class RigidBody : public Component {
public:
    float mass = 1.0f;         // kg
    bool isKinematic = false;  // moved by code only; pushes others, is never pushed
    float linearDamping = 0.05f;
    float angularDamping = 0.05f;

    // World velocity in metres per second.
    Vec3 velocity() const { return velocity_; }
    void setVelocity(const Vec3& v) {
        velocity_ = v;
        dirty_ |= kVelocity;
    }
    Vec3 angularVelocity() const { return angularVelocity_; }  // radians per second
    void setAngularVelocity(const Vec3& w) {
        angularVelocity_ = w;
        dirty_ |= kAngular;
    }
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool on) {
        useGravity_ = on;
        dirty_ |= kGravity;
    }
    // freeze:: flags, world axes; a frozen position axis keeps its value exactly.
    uint8_t constraints() const { return constraints_; }
    void setConstraints(uint8_t flags) {
        constraints_ = flags;
        dirty_ |= kConstraints;
    }

    // --- for the physics world ---
    static constexpr uint8_t kVelocity = 1, kAngular = 2, kGravity = 4, kConstraints = 8;
    uint8_t takeDirty() {
        uint8_t d = dirty_;
        dirty_ = 0;
        return d;
    }
    void syncFromWorld(const Vec3& v, const Vec3& w) {
        velocity_ = v;
        angularVelocity_ = w;
    }
    void* body = nullptr;  // the physics world's own body, if any

protected:
    void onAttach() override;
    void onDetach() override;

private:
    Vec3 velocity_{0, 0, 0};
    Vec3 angularVelocity_{0, 0, 0};
    bool useGravity_ = true;
    uint8_t constraints_ = 0;
    uint8_t dirty_ = kGravity | kConstraints;
};

}  // namespace lap
