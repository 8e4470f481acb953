// Braking hard takes about 10 m/s² (0.17 m/s a step at 60 steps a second);
// a wall takes metres a second away in one step. A landing turns a fall into
// a roll in a step or two, which a bump on the road never does at that speed.
#include "platform/input/Rumble.h"

#include <cmath>

namespace lap {

RumblePulse pulseFor(Jolt jolt) {
    switch (jolt) {
        case Jolt::WallHit:
            return {0.8f, 0.5f, 180};
        case Jolt::HardLanding:
            return {1.0f, 0.3f, 220};
        case Jolt::Finish:
            return {0.4f, 0.9f, 450};
    }
    return {};
}

std::optional<Jolt> JoltWatch::step(const Vec3& position, const Vec3& velocity) {
    const bool primed = primed_;
    const Vec3 lastPosition = position_, lastVelocity = velocity_;
    primed_ = true;
    position_ = position;
    velocity_ = velocity;
    if (!primed || glm::length(position - lastPosition) > kTeleportMetres) return std::nullopt;
    if (lastVelocity.y < -kHardLandingFallSpeed && velocity.y > lastVelocity.y * 0.4f) return Jolt::HardLanding;
    const Vec3 change(velocity.x - lastVelocity.x, 0, velocity.z - lastVelocity.z);
    if (glm::length(change) > kWallHitMetresPerSecond) return Jolt::WallHit;
    return std::nullopt;
}

}  // namespace lap
