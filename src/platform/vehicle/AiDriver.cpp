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
constexpr float kBlockedTime = 1.5f;               // seconds held up at a standstill before it backs off
constexpr float kLaneRate = 2.5f;                  // metres per second it moves across
constexpr float kPassGap = 3.0f;                   // metres sideways it keeps from a car it passes
constexpr float kTurnMargin = 0.85f;               // share of the car's tightest turn it plans with
constexpr float kCarLength = 4.4f;                 // metres, nose to tail, with a little room
constexpr float kSideBySide = 2.8f;                // metres between centres it keeps from a car alongside
constexpr float kInLine = 2.3f;                    // metres between centres at which a car ahead is in its way
constexpr float kDriftLook = 0.6f;                 // seconds ahead it sees a car drifting across into its way
constexpr float kKeepGap = 1.5f;                   // metres it keeps behind a car it cannot pass
constexpr float kHeadway = 0.15f;                  // seconds of travel it keeps behind a car ahead, besides the gap
constexpr float kFollowDecel = 4;                  // m/s² it counts on to hold back from a car ahead
constexpr float kDefendReach = 22;                 // metres behind it looks for a car to cover
constexpr long kLineLead = 10;                     // route points (4 m each) ahead it sees a bend coming
constexpr int kBendSpan = 4;                       // route points either side a bend is smoothed over
constexpr float kBendFull = 50;                    // metres: a bend this tight or tighter takes the whole line
constexpr float kLapseDepth = 2;                   // its worst lapse, per share of consistency it lacks
constexpr float kWorstLapse = 0.16f;               // share of pace no lapse costs more than
constexpr float kFormPeriod = 4;                   // seconds between the knots of its form
constexpr float kClearAhead = 150;                 // metres of empty road ahead that make it the one in front
constexpr float kEase = 0.06f;                     // share of its pace it gives up, leading by far
constexpr float kEaseFrom = 5;                     // metres back the nearest car is when it begins to ease
constexpr float kEaseSpan = 60;                    // metres more until it eases fully
constexpr float kPressure = 2;                     // times its lapses cost, leading with a car close behind
constexpr float kPressureReach = 25;               // metres behind that a car puts the leader under pressure
constexpr float kChase = 0.03f;                    // share of its pace more it pushes, far behind the front
constexpr float kChaseFrom = 10;                   // metres behind the front car it begins to push
constexpr float kChaseSpan = 150;                  // metres more until it pushes fully
constexpr float kTrafficReach = 18;                // metres: a car this near makes it hold its line
constexpr float kBoostCeiling = 0.96f;             // share of the car's own top speed a wake or a push reaches
constexpr float kEdgeOut = 14;                     // km/h it creeps at to get out from behind a car in its way
constexpr float kPassPush = 0.03f;                 // share of pace more while it goes by a car
constexpr float kPassReach = 8;                    // metres ahead a car is passed from, besides the lead
constexpr float kPassLead = 0.15f;                 // seconds of its travel ahead it passes from, besides the reach
constexpr float kPassHold = 2.5f;                  // seconds it keeps to the side it chose to pass on
constexpr float kDraftReach = 35;                  // metres behind a car that its wake reaches
constexpr float kDraftWidth = 2.5f;                // metres either side of a car's line its wake is felt
constexpr float kDraftGain = 0.05f;                // share of top speed the wake gives, close behind
constexpr float kDraftHold = 3.0f;                 // seconds the pull lasts after leaving the wake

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

uint64_t splitmix(uint64_t& state) {
    uint64_t z = (state += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

// How much the road bends at route point k, smoothed over its neighbours:
// -1..1, positive turning towards -Z (the lane's negative side is inside).
float bendAt(const PathView& path, long k) {
    float turn = 0, length = 0;
    for (long m = k - kBendSpan; m <= k + kBendSpan; ++m) {
        const Vec3 p0 = path.at(m - 1), p1 = path.at(m), p2 = path.at(m + 1);
        turn += signedAngle(p1 - p0, p2 - p1);
        length += glm::length(flat(p2 - p1));
    }
    return std::clamp(turn / std::max(length, 1.0f) * kBendFull, -1.0f, 1.0f);
}

// The share of its pace a driver of this consistency loses at its worst.
float worstLapse(float consistency) {
    return std::min(kWorstLapse, kLapseDepth * std::clamp(1 - consistency, 0.0f, 1.0f));
}

// How sharply the route bends at p1 (1/m, either way), and the length of the
// segment from p1 on to p2.
float curvatureAt(const Vec3& p0, const Vec3& p1, const Vec3& p2, float& nextLength) {
    const float l1 = glm::length(flat(p1 - p0));
    nextLength = glm::length(flat(p2 - p1));
    return std::fabs(signedAngle(p1 - p0, p2 - p1)) / std::max(0.5f * (l1 + nextLength), 0.1f);
}

// The fastest a car may take a bend of this curvature (1/m), m/s.
float cornerSpeed(const AiGoal& goal, float grip, float curv) {
    float corner = std::sqrt(grip / curv);
    if (goal.turnYaw > 0) {
        // v (v + f) <= G / curvature, with a margin for the line it wanders off.
        const float f = goal.turnFalloff, g = kTurnMargin * goal.turnYaw / curv;
        corner = std::min(corner, 0.5f * (-f + std::sqrt(f * f + 4 * g)));
    }
    return corner;
}

}  // namespace

float lapEstimate(const AiGoal& goal, float accel) {
    if (!goal.path || goal.path->size() < 3 || glm::length(goal.repeat) <= 0) return 0;
    const PathView path(goal);
    const long n = path.n;
    // Lapses follow a cube of an even draw: a quarter of the worst on the average.
    const float form = 1 - 0.25f * worstLapse(goal.consistency);
    const float grip = std::max(goal.cornerGrip * form * form, 1.0f), decel = std::max(goal.brakeDecel, 1.0f);
    const float top = std::max(goal.topSpeed * form, 1.0f) / 3.6f;
    const float carTop = goal.carTop > 0 ? goal.carTop / 3.6f : top * 1.5f;
    std::vector<float> v(static_cast<size_t>(n)), ds(static_cast<size_t>(n));
    for (long i = 0; i < n; ++i) {
        const float curv = curvatureAt(path.at(i - 1), path.at(i), path.at(i + 1), ds[static_cast<size_t>(i)]);
        v[static_cast<size_t>(i)] = curv > 1e-4f ? std::min(top, cornerSpeed(goal, grip, curv)) : top;
    }
    // Braking back from every bend, then speeding up out of it; twice round, as a lap runs into the next.
    auto at = [&](long i) -> float& { return v[static_cast<size_t>((i % n + n) % n)]; };
    for (long i = 2 * n; i > 0; --i)
        at(i - 1) = std::min(at(i - 1), std::sqrt(at(i) * at(i) + 2 * decel * ds[static_cast<size_t>((i - 1) % n)]));
    for (long i = 0; i < 2 * n; ++i) {
        const float u = at(i), a = accel * std::max(0.05f, 1 - u / carTop);
        at(i + 1) = std::min(at(i + 1), std::sqrt(u * u + 2 * a * ds[static_cast<size_t>(i % n)]));
    }
    double seconds = 0;
    for (long i = 0; i < n; ++i) seconds += ds[static_cast<size_t>(i)] / std::max(0.5f * (at(i) + at(i + 1)), 0.5f);
    return static_cast<float>(seconds);
}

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

    // Aim: a point ahead on its line, farther ahead the faster the car goes.
    const float lookDist = std::clamp(8.0f + 0.55f * v, 10.0f, 40.0f);
    float left = lookDist + along;
    long j = index_;
    for (int guard = 0; guard < 64; ++guard) {
        const float l = glm::length(flat(path.at(j + 1) - path.at(j)));
        if (left <= l || (!path.repeats && j + 1 >= path.n - 1)) break;
        left -= l;
        ++j;
    }

    // Its line: wide into a bend, tight at the apex, out again, as much of
    // the road as its character takes; over to one side of a slower car
    // ahead; across to cover a faster one behind; never into one alongside.
    if (!laneSet_) {
        lane_ = std::clamp(across, -goal.laneLimit, goal.laneLimit);
        laneSet_ = true;
    }
    const float room = goal.laneLimit;
    float wantLane = goal.lane;
    // In traffic it holds its line, so a car beside or behind it knows where it will be.
    bool traffic = false;
    for (int i = 0; i < goal.otherCount && !traffic; ++i) {
        const Vec3 rel = flat(goal.others[i].position - car.position);
        traffic = glm::dot(rel, rel) > 0.01f && glm::dot(rel, rel) < kTrafficReach * kTrafficReach;
    }
    if (goal.lineWidth > 0 && !traffic) {
        const float bend = bendAt(path, j), next = bendAt(path, j + kLineLead);
        wantLane += goal.lineWidth * room * std::clamp(-bend + 0.6f * next, -1.0f, 1.0f);
    }
    wantLane = std::clamp(wantLane, -room, room);
    const Vec3 dir = glm::normalize(seg);
    passTime_ = std::max(0.0f, passTime_ - dt);
    if (passTime_ <= 0) passSide_ = 0;
    float follow = 1e9f;  // km/h: the speed of a car it cannot get past
    float defendLane = wantLane;
    bool passing = false;
    for (int i = 0; i < goal.otherCount; ++i) {
        const AiCarState& o = goal.others[i];
        const Vec3 rel = flat(o.position - car.position);
        const float ahead = glm::dot(rel, dir);
        const float oAcross = glm::dot(flat(o.position - a), path.side(index_));
        if (ahead < -0.5f && ahead > -kDefendReach && goal.defend > 0 && o.speed > car.speed + 2) {
            // A faster car coming up behind: move across towards its line, not
            // all the way; once it is close, stay put rather than swerve into it.
            defendLane = ahead < -kCarLength * 1.6f ? across + (oAcross - across) * goal.defend * 0.5f : across;
            continue;
        }
        // Once it has gone for a pass it stays on that side until it is by.
        const bool committed = passSide_ != 0;
        if (ahead < (committed ? -kCarLength : 2.0f) || ahead > kPassReach + kPassLead * v) continue;
        // A car off its line is no matter, unless it is the one it is going by.
        if (std::fabs(oAcross - lane_) > (committed ? kPassGap + 1 : kPassGap - 0.2f)) continue;
        if (!committed && o.speed > car.speed + 2) continue;
        // Pass on the side with more road, or the side its line is on.
        const float onLeft = oAcross + kPassGap, onRight = oAcross - kPassGap;
        const bool leftFits = std::fabs(onLeft) <= room, rightFits = std::fabs(onRight) <= room;
        bool goLeft = leftFits && (!rightFits || std::fabs(onLeft - wantLane) < std::fabs(onRight - wantLane));
        if (committed && (passSide_ > 0 ? leftFits : rightFits)) goLeft = passSide_ > 0;
        if (!passing || std::fabs((goLeft ? onLeft : onRight) - lane_) < std::fabs(wantLane - lane_)) {
            wantLane = goLeft ? onLeft : onRight;
            passing = true;
            passSide_ = goLeft ? 1 : -1;
            passTime_ = kPassHold;
        }
        if (!leftFits && !rightFits) follow = std::min(follow, o.speed);
    }
    if (!passing) wantLane = std::clamp(defendLane, -room, room);
    wantLane = std::clamp(wantLane, -room, room);
    const float laneStep = kLaneRate * dt;
    float next = lane_ + std::clamp(wantLane - lane_, -laneStep, laneStep);
    // A car alongside: its line stays on its own side of it, by a car's width and a little.
    for (int i = 0; i < goal.otherCount; ++i) {
        const AiCarState& o = goal.others[i];
        const float ahead = glm::dot(flat(o.position - car.position), dir);
        if (std::fabs(ahead) > kCarLength) continue;
        const float oAcross = glm::dot(flat(o.position - a), path.side(index_));
        if (std::fabs(oAcross - across) < kInLine - 1) continue;  // in line: it follows or leads, no side
        if (across >= oAcross)
            next = std::max(next, std::min(oAcross + kSideBySide, across));
        else
            next = std::min(next, std::max(oAcross - kSideBySide, across));
    }
    lane_ = std::clamp(next, -room, room);

    // A car in its way close ahead: keep a gap it can brake in. In its wake
    // on a straight it is pulled along, faster for a while, so it can get by.
    draftTime_ = std::max(0.0f, draftTime_ - dt);
    for (int i = 0; i < goal.otherCount; ++i) {
        const AiCarState& o = goal.others[i];
        const float ahead = glm::dot(flat(o.position - car.position), dir);
        if (ahead < 1 || ahead > std::max(12 + v * 1.5f, kDraftReach)) continue;
        const float oAcross = glm::dot(flat(o.position - a), path.side(index_));
        if (ahead > kCarLength && ahead < kDraftReach && std::fabs(oAcross - across) < kDraftWidth)
            draftTime_ = kDraftHold;
        if (ahead > 12 + v * 1.5f) continue;
        // In its way now, or about to be as it drifts across the road.
        const float drift = glm::dot(flat(o.forward), path.side(index_)) * std::max(0.0f, o.speed) / 3.6f;
        const float soon = oAcross - across + drift * std::min(kDriftLook, ahead / std::max(v, 1.0f));
        if (std::fabs(oAcross - across) > kInLine && std::fabs(soon) > kInLine) continue;
        const float gap = ahead - kCarLength - kKeepGap - kHeadway * v;
        const float ov = std::max(0.0f, o.speed) / 3.6f;
        float keep = gap > 0 ? ov + std::sqrt(2 * kFollowDecel * gap) : ov + gap * 1.5f;
        // Behind a car that has stopped, it edges out past it instead of waiting behind it.
        if (passSide_ != 0 && ahead > kCarLength + 1) keep = std::max(keep, kEdgeOut / 3.6f);
        follow = std::min(follow, keep * 3.6f);
    }

    {
        const Vec3 p = path.at(j), q = path.at(j + 1);
        const float l = std::max(glm::length(flat(q - p)), 1e-4f);
        aim = p + (q - p) * std::clamp(left / l, 0.0f, 1.0f) + path.side(j) * lane_;
    }

    // Alone in front with the nearest car well back, it eases off a little and
    // keeps its lead; far behind the car in front of the race, it pushes.
    const Vec3 onward = path.repeats ? glm::normalize(flat(path.repeat)) : dir;
    float nearestAhead = 1e9f, nearestBehind = 1e9f, leader = 0;
    for (int i = 0; i < goal.otherCount; ++i) {
        const Vec3 rel = flat(goal.others[i].position - car.position);
        if (glm::dot(rel, rel) < 0.01f) continue;  // itself: the traffic holds every car
        const float ahead = glm::dot(rel, dir);
        if (ahead >= 0)
            nearestAhead = std::min(nearestAhead, ahead);
        else
            nearestBehind = std::min(nearestBehind, -ahead);
        leader = std::max(leader, glm::dot(rel, onward));
    }
    // Going by a car it pushes, as a driver does for the length of a pass.
    // In front with a car close behind, its lapses cost it more: the pressure tells.
    const bool pressed = nearestAhead > kClearAhead && nearestBehind < kPressureReach;
    float pace = (pressed ? 1 - kPressure * (1 - form_) : form_) * (passSide_ != 0 ? 1 + kPassPush : 1.0f);
    if (nearestAhead > kClearAhead && nearestBehind < 1e8f)
        pace *= 1 - kEase * std::clamp((nearestBehind - kEaseFrom) / kEaseSpan, 0.0f, 1.0f);
    pace *= 1 + kChase * std::clamp((leader - kChaseFrom) / kChaseSpan, 0.0f, 1.0f);

    // Speed: no bend within braking distance may be taken faster than its grip allows.
    const float grip = std::max(goal.cornerGrip * pace * pace, 1.0f), decel = std::max(goal.brakeDecel, 1.0f);
    const float horizon = v * v / (2 * decel) + 40;
    float dist = segLen - along;
    float allowed = goal.topSpeed * pace * (draftTime_ > 0 ? 1 + kDraftGain : 1.0f);
    // Pulled along or pushing, still short of what the car itself can do.
    if (goal.carTop > 0) allowed = std::min(allowed, std::max(goal.topSpeed, kBoostCeiling * goal.carTop));
    allowed /= 3.6f;
    for (long k = index_ + 1; dist < horizon && k < index_ + 200; ++k) {
        if (!path.repeats && k + 1 >= path.n) break;
        float l2 = 0;
        const float curv = curvatureAt(path.at(k - 1), path.at(k), path.at(k + 1), l2);
        if (curv > 1e-4f) {
            const float corner = cornerSpeed(goal, grip, curv);
            allowed = std::min(allowed, std::sqrt(corner * corner + 2 * decel * std::max(0.0f, dist - 4)));
        }
        dist += l2;
    }
    desired = std::min({desired, allowed * 3.6f, follow});
    // Held at a standstill nose to tail behind a car that does not move: back off to get round it.
    blockedTime_ = follow < kStuckSpeed && car.speed < kStuckSpeed ? blockedTime_ + dt : 0;
    if (blockedTime_ > kBlockedTime && reverseTime_ <= 0) {
        blockedTime_ = 0;
        reverseTime_ = kReverseTime;
    }
}

void AiDriver::updateForm(const AiGoal& goal, float dt) {
    if (!seeded_) {
        rng_ = 0x9e3779b97f4a7c15ull ^ (static_cast<uint64_t>(goal.seed) << 17);
        seeded_ = true;
        formFrom_ = formTo_ = form_ = 1;
    }
    const float lapse = std::clamp(1 - goal.consistency, 0.0f, 1.0f);
    if (lapse <= 0) {
        form_ = 1;
        return;
    }
    clock_ += dt;
    while (clock_ >= kFormPeriod) {
        clock_ -= kFormPeriod;
        formFrom_ = formTo_;
        // Mostly on pace; now and then a few seconds well off it.
        const float u = static_cast<float>(splitmix(rng_) >> 40) / static_cast<float>(1u << 24);
        formTo_ = 1 - worstLapse(goal.consistency) * u * u * u;
    }
    form_ = formFrom_ + (formTo_ - formFrom_) * (clock_ / kFormPeriod);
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
        // The plan holds it to its top speed, and lets a wake or a pass take it past.
        desired = 1e9f;
        updateForm(goal, dt);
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
