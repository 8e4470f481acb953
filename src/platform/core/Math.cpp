// Euler conversions and the small helpers that game code expects.
#include "platform/core/Math.h"

#include "platform/core/DetMath.h"

#include <cmath>

namespace lap {
namespace {
constexpr float kDeg = 3.14159265358979323846f / 180.0f;

float wrapDegrees(float d) {
    d = std::fmod(d, 360.0f);
    if (d < 0) d += 360.0f;
    if (d >= 360.0f) d -= 360.0f;
    return d;
}
}  // namespace

Quat quatFromEuler(const Vec3& deg) {
    Quat qx = glm::angleAxis(deg.x * kDeg, Vec3(1, 0, 0));
    Quat qy = glm::angleAxis(deg.y * kDeg, Vec3(0, 1, 0));
    Quat qz = glm::angleAxis(deg.z * kDeg, Vec3(0, 0, 1));
    return glm::normalize(qy * qx * qz);
}

Vec3 eulerFromQuat(const Quat& qIn) {
    // R = Ry * Rx * Rz. Row 1, column 2 of R is -sin(x).
    glm::mat3 m = glm::mat3_cast(glm::normalize(qIn));
    // glm is column-major: m[col][row].
    float sx = -m[2][1];
    sx = std::fmax(-1.0f, std::fmin(1.0f, sx));
    float x = det::asin(sx);
    float y, z;
    if (std::fabs(sx) < 0.99999f) {
        y = det::atan2(m[2][0], m[2][2]);
        z = det::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: fold all yaw into y.
        y = det::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    return {wrapDegrees(x / kDeg), wrapDegrees(y / kDeg), wrapDegrees(z / kDeg)};
}

Quat lookRotation(const Vec3& direction, const Vec3& up) {
    float len = glm::length(direction);
    if (!(len > 1e-6f)) return Quat(1, 0, 0, 0);
    Vec3 f = direction / len;
    Vec3 r = glm::cross(up, f);
    if (glm::length(r) < 1e-6f) {
        // Looking straight up or down: pick any right that is perpendicular.
        r = glm::cross(Vec3(0, 0, 1), f);
        if (glm::length(r) < 1e-6f) r = glm::cross(Vec3(1, 0, 0), f);
    }
    r = glm::normalize(r);
    Vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);
    return glm::normalize(glm::quat_cast(m));
}

Vec3 moveTowards(const Vec3& current, const Vec3& target, float maxDelta) {
    Vec3 d = target - current;
    float len = glm::length(d);
    if (len <= maxDelta || len == 0.0f) return target;
    return current + d / len * maxDelta;
}

float distance(const Vec3& a, const Vec3& b) { return glm::length(b - a); }

}  // namespace lap
