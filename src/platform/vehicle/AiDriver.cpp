// Route following for the computer driver. Steering aims at the next point;
// speed is planned from the turn at that point and the distance left to
// brake for it.
#include "platform/vehicle/AiDriver.h"

#include "platform/core/DetMath.h"
#include "platform/core/GameObject.h"

#include <algorithm>
#include <cmath>

namespace lap {
namespace {

constexpr float kPi = 3.14159265f;
constexpr float kFullSteerAngle = 25 * kPi / 180;  // heading error that gets full lock
constexpr float kBrakeDecel = 6;                    // m/s² the plan counts on when braking
constexpr float kStuckSpeed = 3;                    // km/h
constexpr float kStuckTime = 1;                     // seconds without progress
constexpr float kReverseTime = 1.2f;                // seconds of backing off

Vec3 flat(const Vec3& v) { return {v.x, 0, v.z}; }

// Angle from a to b about world up, radians; positive turns right (+Z towards +X).
float signedAngle(const Vec3& a, const Vec3& b) {
    Vec3 fa = flat(a), fb = flat(b);
    if (glm::length(fa) < 1e-5f || glm::length(fb) < 1e-5f) return 0;
    float cross = fa.z * fb.x - fa.x * fb.z;
    return det::atan2(cross, glm::dot(fa, fb));
}

Vec3 pointOf(const GameObject& route, int i) { return route.child(static_cast<size_t>(i))->transform().position(); }

// Share of the top speed kept into a turn of `angle` radians (0 straight, pi/2 a square corner).
float cornerShare(float angle) { return 1.0f - 0.65f * std::clamp(std::fabs(angle) / (kPi / 2), 0.0f, 1.0f); }

}  // namespace

int AiDriver::startIndex(const AiCarState& car, const GameObject& route, bool loop) const {
    const int n = static_cast<int>(route.childCount());
    int best = 0;
    float bestDist = 1e30f;
    for (int i = 0; i < n; ++i) {
        float d = glm::length(flat(pointOf(route, i) - car.position));
        if (d < bestDist) {
            bestDist = d;
            best = i;
        }
    }
    // Already beyond the nearest point along the way in: aim for the one after.
    if (n > 1 && (loop || best > 0) && (loop || best < n - 1)) {
        Vec3 p = pointOf(route, best);
        Vec3 in = flat(p - pointOf(route, (best - 1 + n) % n));
        if (glm::dot(flat(car.position - p), in) > 0) best = (best + 1) % n;
    }
    return best;
}

DriveInput AiDriver::drive(const AiCarState& car, const AiGoal& goal, float dt) {
    const float top = std::max(0.0f, goal.topSpeed);
    const float look = std::max(0.5f, goal.lookAhead);
    float desired = top;
    Vec3 aim = car.position + car.forward * 50.0f;  // no route: straight on

    if (goal.target) {
        aim = *goal.target;
        float d = glm::length(flat(aim - car.position));
        desired = top * std::clamp((d - look * 0.5f) / (look * 2), 0.0f, 1.0f);
    } else if (goal.route && goal.route->childCount() > 0) {
        const GameObject& route = *goal.route;
        const int n = static_cast<int>(route.childCount());
        if (route.handle() != route_ || index_ >= n) {
            route_ = route.handle();
            index_ = -1;
            finished_ = false;
        }
        if (index_ < 0) index_ = startIndex(car, route, goal.loop);
        // Move on past every point reached, or passed along the way in.
        for (int guard = 0; guard < n && !finished_; ++guard) {
            Vec3 p = pointOf(route, index_);
            float d = glm::length(flat(p - car.position));
            bool passed = false;
            if (n > 1 && (goal.loop || index_ > 0)) {
                Vec3 in = flat(p - pointOf(route, (index_ - 1 + n) % n));
                passed = d < look * 3 && glm::dot(flat(car.position - p), in) > 0;
            }
            if (d >= look && !passed) break;
            if (!goal.loop && index_ == n - 1) finished_ = true;
            else index_ = (index_ + 1) % n;
        }
        aim = pointOf(route, index_);
        if (finished_) {
            desired = 0;
        } else if (n > 2 && (goal.loop || (index_ > 0 && index_ < n - 1))) {
            Vec3 p = aim;
            float turn = signedAngle(p - pointOf(route, (index_ - 1 + n) % n), pointOf(route, (index_ + 1) % n) - p);
            float corner = top * cornerShare(turn);
            float v = std::max(0.0f, car.speed) / 3.6f, vc = corner / 3.6f;
            float brakingDistance = (v * v - vc * vc) / (2 * kBrakeDecel);
            if (glm::length(flat(p - car.position)) - look < brakingDistance) desired = std::min(desired, corner);
        }
    }

    const float angle = signedAngle(car.forward, aim - car.position);
    DriveInput in;
    in.steer = std::clamp(angle / kFullSteerAngle, -1.0f, 1.0f);
    desired = std::min(desired, top * cornerShare(angle));

    if (reverseTime_ > 0) {
        reverseTime_ -= dt;
        DriveInput back;
        back.brake = 1;  // held at a standstill: reverse
        back.steer = -in.steer;  // backing with opposite lock swings the nose towards the aim
        return back;
    }

    const float err = desired - car.speed;
    if (err > 0) in.throttle = std::clamp(err / 5.0f, 0.0f, 1.0f);
    else if (err < -3 && car.speed > 3) in.brake = std::clamp(-err / 20.0f, 0.0f, 1.0f);

    if (in.throttle > 0.3f && car.speed < kStuckSpeed) {
        stuckTime_ += dt;
        if (stuckTime_ > kStuckTime) {
            stuckTime_ = 0;
            reverseTime_ = kReverseTime;
        }
    } else {
        stuckTime_ = 0;
    }
    return in;
}

}  // namespace lap
