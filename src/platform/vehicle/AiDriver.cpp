// Route following for the computer driver. Steering aims at the next point;
// speed is planned from the turn at that point and the distance left to
// brake for it. On a road route the aim is a point a speed-dependent
// distance ahead on its lane (pure pursuit), and the speed is the lowest that
// any bend within braking distance allows.
#include "platform/vehicle/AiDriver.h"

#include "platform/core/DetMath.h"
#include "platform/core/GameObject.h"
#include "platform/vehicle/AiVehicleController.h"

#include <algorithm>
#include <cmath>

namespace lap {
namespace {

constexpr float kPi = 3.14159265f;
constexpr float kFullSteerAngle = 25 * kPi / 180;  // heading error that gets full lock
constexpr float kBrakeDecel = 6;                   // m/s² the plan counts on when braking
constexpr float kStuckSpeed = 3;                   // km/h
constexpr float kStuckTime = 1;                    // seconds without progress
constexpr float kReverseTime = 1.2f;               // seconds of backing off
constexpr float kLaneRate = 2.5f;                  // metres per second it moves across
constexpr float kPassGap = 3.2f;                   // metres sideways it keeps from a car it passes
constexpr float kTurnMargin = 0.85f;               // share of the car's tightest turn it plans with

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

// Point i of a road route, counting on past the end by the repeat.
struct PathView {
    const std::vector<Vec3>& pts;
    Vec3 repeat;
    bool repeats;
    long n;
    PathView(const AiGoal& g)
        : pts(*g.path), repeat(g.repeat), repeats(glm::length(g.repeat) > 0), n(static_cast<long>(pts.size())) {}
    long clampIndex(long i) const { return repeats ? i : std::clamp(i, 0L, n - 1); }
    Vec3 at(long i) const {
        i = clampIndex(i);
        const long lap = i >= 0 ? i / n : -((-i + n - 1) / n);
        return pts[static_cast<size_t>(i - lap * n)] + repeat * static_cast<float>(lap);
    }
    // Unit sideways direction (+Z side of travel) of the segment from i.
    Vec3 side(long i) const {
        Vec3 d = flat(at(i + 1) - at(i));
        const float l = glm::length(d);
        if (l < 1e-5f) return {0, 0, 1};
        d /= l;
        return {-d.z, 0, d.x};
    }
};

}  // namespace

void aimAtRoute(AiGoal& goal, const GameObject* route) {
    goal.route = route;
    const AiRoute* r = route ? route->getComponent<AiRoute>() : nullptr;
    goal.loop = !r || r->loop;
    if (r && r->points.size() >= 2) {
        goal.path = &r->points;
        goal.repeat = r->repeat;
    }
}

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

long AiDriver::startOnPath(const AiCarState& car, const AiGoal& goal) const {
    const PathView path(goal);
    long lap = 0;
    if (path.repeats) {
        const float r2 = glm::dot(path.repeat, path.repeat);
        lap = static_cast<long>(std::floor(glm::dot(car.position - path.pts[0], path.repeat) / r2));
    }
    long best = 0;
    float bestDist = 1e30f;
    for (long k = path.repeats ? lap - 1 : 0; k <= (path.repeats ? lap + 1 : 0); ++k)
        for (long i = 0; i < path.n; ++i) {
            const float d = glm::length(flat(path.at(k * path.n + i) - car.position));
            if (d < bestDist) {
                bestDist = d;
                best = k * path.n + i;
            }
        }
    // The index is the start of the segment the car is on.
    if (glm::dot(flat(car.position - path.at(best)), flat(path.at(best) - path.at(best - 1))) < 0 &&
        (path.repeats || best > 0))
        --best;
    return best;
}

void AiDriver::planPath(const AiCarState& car, const AiGoal& goal, float dt, float& desired, Vec3& aim) {
    const PathView path(goal);
    if (path_ != goal.path || index_ < 0) {
        path_ = goal.path;
        index_ = startOnPath(car, goal);
        finished_ = false;
    }
    // Move on past every point the car has passed.
    for (int guard = 0; guard < 256; ++guard) {
        if (!path.repeats && index_ >= path.n - 1) {
            finished_ = true;
            break;
        }
        const Vec3 a = path.at(index_), b = path.at(index_ + 1);
        if (glm::dot(flat(car.position - b), flat(b - a)) < 0) break;
        ++index_;
    }
    const float v = std::max(0.0f, car.speed) / 3.6f;
    if (finished_) {
        desired = 0;
        aim = path.at(index_);
        return;
    }

    // Where the car is along the segment and across it.
    const Vec3 a = path.at(index_), b = path.at(index_ + 1);
    const Vec3 seg = flat(b - a);
    const float segLen = std::max(glm::length(seg), 1e-4f);
    const float along = std::clamp(glm::dot(flat(car.position - a), seg) / segLen, 0.0f, segLen);
    const float across = glm::dot(flat(car.position - a), path.side(index_));

    // Lane: its own, or to one side of a slower car close ahead.
    if (!laneSet_) {
        lane_ = std::clamp(across, -goal.laneLimit, goal.laneLimit);
        laneSet_ = true;
    }
    float wantLane = goal.lane;
    float follow = 1e9f;  // km/h: the speed of a car it cannot get past
    for (int i = 0; i < goal.otherCount; ++i) {
        const AiCarState& o = goal.others[i];
        const Vec3 rel = flat(o.position - car.position);
        const float ahead = glm::dot(rel, glm::normalize(seg));
        if (ahead < 2 || ahead > 10 + v * 1.2f) continue;
        const float oAcross = glm::dot(flat(o.position - a), path.side(index_));
        if (std::fabs(oAcross - lane_) > kPassGap) continue;
        if (o.speed > car.speed + 2) continue;
        // Pass on the side with more road.
        const float left = oAcross + kPassGap, right = oAcross - kPassGap;
        const bool goLeft =
            std::fabs(left) <= goal.laneLimit &&
            (std::fabs(right) > goal.laneLimit || std::fabs(left - goal.lane) < std::fabs(right - goal.lane));
        wantLane = goLeft ? left : right;
        if (std::fabs(wantLane) > goal.laneLimit) {
            wantLane = std::clamp(wantLane, -goal.laneLimit, goal.laneLimit);
            follow = std::min(follow, o.speed);
        }
        if (ahead < 8 && std::fabs(oAcross - across) < 2.2f) follow = std::min(follow, o.speed - 3);
    }
    const float laneStep = kLaneRate * dt;
    lane_ += std::clamp(wantLane - lane_, -laneStep, laneStep);

    // Aim: a point on the lane, farther ahead the faster the car goes.
    const float lookDist = std::clamp(8.0f + 0.55f * v, 10.0f, 40.0f);
    float left = lookDist + along;
    long j = index_;
    for (int guard = 0; guard < 64; ++guard) {
        const float l = glm::length(flat(path.at(j + 1) - path.at(j)));
        if (left <= l || (!path.repeats && j + 1 >= path.n - 1)) break;
        left -= l;
        ++j;
    }
    {
        const Vec3 p = path.at(j), q = path.at(j + 1);
        const float l = std::max(glm::length(flat(q - p)), 1e-4f);
        aim = p + (q - p) * std::clamp(left / l, 0.0f, 1.0f) + path.side(j) * lane_;
    }

    // Speed: no bend within braking distance may be taken faster than its grip allows.
    const float grip = std::max(goal.cornerGrip, 1.0f), decel = std::max(goal.brakeDecel, 1.0f);
    const float horizon = v * v / (2 * decel) + 40;
    float dist = segLen - along;
    float allowed = goal.topSpeed / 3.6f;
    for (long k = index_ + 1; dist < horizon && k < index_ + 200; ++k) {
        if (!path.repeats && k + 1 >= path.n) break;
        const Vec3 p0 = path.at(k - 1), p1 = path.at(k), p2 = path.at(k + 1);
        const float l1 = glm::length(flat(p1 - p0)), l2 = glm::length(flat(p2 - p1));
        const float turn = std::fabs(signedAngle(p1 - p0, p2 - p1));
        const float curv = turn / std::max(0.5f * (l1 + l2), 0.1f);
        if (curv > 1e-4f) {
            float corner = std::sqrt(grip / curv);
            if (goal.turnYaw > 0) {
                // v (v + f) <= G / curvature, with a margin for the line it wanders off.
                const float f = goal.turnFalloff, g = kTurnMargin * goal.turnYaw / curv;
                corner = std::min(corner, 0.5f * (-f + std::sqrt(f * f + 4 * g)));
            }
            allowed = std::min(allowed, std::sqrt(corner * corner + 2 * decel * std::max(0.0f, dist - 4)));
        }
        dist += l2;
    }
    desired = std::min({desired, allowed * 3.6f, follow});
}

DriveInput AiDriver::drive(const AiCarState& car, const AiGoal& goal, float dt) {
    const float top = std::max(0.0f, goal.topSpeed);
    const float look = std::max(0.5f, goal.lookAhead);
    float desired = top;
    Vec3 aim = car.position + car.forward * 50.0f;  // no route: straight on
    const bool onPath = goal.path && goal.path->size() >= 2 && !goal.target;

    if (goal.target) {
        aim = *goal.target;
        float d = glm::length(flat(aim - car.position));
        desired = top * std::clamp((d - look * 0.5f) / (look * 2), 0.0f, 1.0f);
    } else if (onPath) {
        planPath(car, goal, dt, desired, aim);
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
            const int at = static_cast<int>(index_);
            Vec3 p = pointOf(route, at);
            float d = glm::length(flat(p - car.position));
            bool passed = false;
            if (n > 1 && (goal.loop || at > 0)) {
                Vec3 in = flat(p - pointOf(route, (at - 1 + n) % n));
                passed = d < look * 3 && glm::dot(flat(car.position - p), in) > 0;
            }
            if (d >= look && !passed) break;
            if (!goal.loop && at == n - 1)
                finished_ = true;
            else
                index_ = (at + 1) % n;
        }
        const int at = static_cast<int>(index_);
        aim = pointOf(route, at);
        if (finished_) {
            desired = 0;
        } else if (n > 2 && (goal.loop || (at > 0 && at < n - 1))) {
            Vec3 p = aim;
            float turn = signedAngle(p - pointOf(route, (at - 1 + n) % n), pointOf(route, (at + 1) % n) - p);
            float corner = top * cornerShare(turn);
            float v = std::max(0.0f, car.speed) / 3.6f, vc = corner / 3.6f;
            float brakingDistance = (v * v - vc * vc) / (2 * kBrakeDecel);
            if (glm::length(flat(p - car.position)) - look < brakingDistance) desired = std::min(desired, corner);
        }
    }

    const float angle = signedAngle(car.forward, aim - car.position);
    if (!onPath) desired = std::min(desired, top * cornerShare(angle));
    return finish(car, goal, angle, desired, glm::length(flat(aim - car.position)), dt);
}

DriveInput AiDriver::finish(const AiCarState& car, const AiGoal& goal, float angle, float desired, float aimDistance,
                            float dt) {
    DriveInput in;
    const bool onPath = goal.path && goal.path->size() >= 2 && !goal.target;
    if (onPath && goal.steerLock > 1e-4f) {
        // Pure pursuit: the arc through the aim point, as a share of the lock.
        const float curvature = 2 * std::sin(angle) / std::max(aimDistance, 1.0f);
        const float wheel = static_cast<float>(std::atan(static_cast<double>(goal.wheelbase * curvature)));
        in.steer = std::clamp(wheel / goal.steerLock, -1.0f, 1.0f);
        // Facing well away from the aim (a spin, a wall): full lock towards it.
        if (std::fabs(angle) > 0.6f) in.steer = angle > 0 ? 1.0f : -1.0f;
    } else {
        in.steer = std::clamp(angle / kFullSteerAngle, -1.0f, 1.0f);
    }

    if (reverseTime_ > 0) {
        reverseTime_ -= dt;
        troubleTime_ += dt;
        DriveInput back;
        back.brake = 1;          // held at a standstill: reverse
        back.steer = -in.steer;  // backing with opposite lock swings the nose towards the aim
        return back;
    }

    const float err = desired - car.speed;
    if (err > 0)
        in.throttle = std::clamp(err / 5.0f, 0.0f, 1.0f);
    else if (err < -3 && car.speed > 3)
        in.brake = std::clamp(-err / (onPath ? 12.0f : 20.0f), 0.0f, 1.0f);

    if (in.throttle > 0.3f && car.speed < kStuckSpeed) {
        stuckTime_ += dt;
        troubleTime_ += dt;
        if (stuckTime_ > kStuckTime) {
            stuckTime_ = 0;
            reverseTime_ = kReverseTime;
        }
    } else {
        stuckTime_ = 0;
        if (car.speed > 15) troubleTime_ = 0;
    }
    return in;
}

}  // namespace lap
