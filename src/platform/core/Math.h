// Vector maths for game code: positions in metres, angles in degrees.
// Y is up, forward is local +Z, right is local +X; Euler angles apply
// Z, then X, then Y (a rotation is Ry * Rx * Rz).
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace lap {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
};

inline constexpr Vec3 kUp{0, 1, 0};
inline constexpr Vec3 kForward{0, 0, 1};
inline constexpr Vec3 kRight{1, 0, 0};

// Euler angles in degrees (x, y, z) to a rotation: Z first, then X, then Y.
Quat quatFromEuler(const Vec3& degrees);
// The inverse of quatFromEuler; each angle in [0, 360).
Vec3 eulerFromQuat(const Quat& q);
// A rotation whose forward (+Z) points along `direction` with its up as close
// to `up` as possible. A zero direction gives the identity.
Quat lookRotation(const Vec3& direction, const Vec3& up = kUp);
// Moves `current` towards `target` by at most `maxDelta` metres, never past it.
Vec3 moveTowards(const Vec3& current, const Vec3& target, float maxDelta);
float distance(const Vec3& a, const Vec3& b);

}  // namespace lap
