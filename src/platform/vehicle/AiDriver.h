// How a computer driver drives: towards the points of a route in order (or a
// moving target), never faster than its top speed, slower into sharp turns,
// and backing off when it has been stuck for a second. On a road route (a
// list of points that repeats lap after lap) it races: it takes its own line
// through the bends, plans its speed for every bend ahead, brakes in time,
// passes slower cars on whichever side has room, covers the inside against a
// faster car behind and lifts for a car it cannot get past. Pure logic over
// the car's pose and speed; the vehicle package feeds its output to the car.
#pragma once

#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/input/Input.h"

#include <cstdint>
#include <vector>

namespace lap {

class GameObject;

struct AiCarState {
    Vec3 position{0, 0, 0};
    Vec3 forward{0, 0, 1};  // world, unit
    float speed = 0;        // km/h along forward; negative when reversing
};

struct AiGoal {
    const GameObject* route = nullptr;  // points are its children, in order
    bool loop = true;                   // after the last point comes the first
    const Vec3* target = nullptr;       // followed instead of a route when set
    float topSpeed = 120;               // km/h
    float carTop = 0;                   // km/h the car itself can do; 0 when unknown
    float lookAhead = 8;                // metres: a point this close counts as reached

    // A road route instead of `route`: world points in order; when `repeat`
    // is not zero, point i + n is point i moved by `repeat`.
    const std::vector<Vec3>* path = nullptr;
    Vec3 repeat{0, 0, 0};
    float lane = 0;         // metres from the line, + to the +Z side of +X
    float laneLimit = 7;    // metres: the farthest from the line it moves to pass
    float cornerGrip = 12;  // m/s²
    float brakeDecel = 7;   // m/s²
    float steerLock = 0;    // radians the front wheels turn at full steer now; 0 unknown
    // The car's tightest turn: a yaw rate of turnYaw / (speed + turnFalloff)
    // (m/s² and m/s); 0 when unknown. Bends are planned inside it.
    float turnYaw = 0;
    float turnFalloff = 0;
    float wheelbase = 2.7f;              // metres
    const AiCarState* others = nullptr;  // the other cars, to get past them
    int otherCount = 0;
    // Its character on a road route:
    float lineWidth = 0;    // 0..1: share of its room it uses for a wide-in, tight-apex line through bends
    float consistency = 1;  // 1 keeps its pace; lower lets it fall off pace now and then, for seconds at a time
    float defend = 0;       // 0..1: how far it moves over to cover a faster car behind
    uint32_t seed = 0;      // which moments its lapses come at
};

// Seconds a driver with this goal takes over one lap of its road route (one
// repeat) on an empty road: flat out where its top speed allows, each bend at
// what its grip and the car's turn allow, braking in time, and gathering speed
// at `accel` m/s² (less towards the car's own top speed); slower by the pace
// its lapses cost on the average. 0 without a repeating road route.
float lapEstimate(const AiGoal& goal, float accel);

class AiDriver {
public:
    // One frame's driving input; `dt` in seconds of game time.
    DriveInput drive(const AiCarState& car, const AiGoal& goal, float dt);

    // The route point it is heading for, -1 before it has picked one. On a
    // road route, the point it last passed (counting on over the laps).
    long nextPoint() const { return index_; }
    bool reversing() const { return reverseTime_ > 0; }
    bool finished() const { return finished_; }
    // Seconds of game time it has spent stuck or backing off, in a row.
    float troubleTime() const { return troubleTime_; }
    // Forgets where it was and what went wrong: the car was moved.
    void restart() {
        index_ = -1;
        laneSet_ = false;
        passSide_ = 0;
        stuckTime_ = reverseTime_ = troubleTime_ = blockedTime_ = 0;
    }
    // Its share of its own pace now (1, or less during a lapse).
    float form() const { return form_; }

private:
    int startIndex(const AiCarState& car, const GameObject& route, bool loop) const;
    long startOnPath(const AiCarState& car, const AiGoal& goal) const;
    // Speed (km/h) and aim point on a road route.
    void planPath(const AiCarState& car, const AiGoal& goal, float dt, float& desired, Vec3& aim);
    // Its share of its pace at this moment of its race.
    void updateForm(const AiGoal& goal, float dt);
    DriveInput finish(const AiCarState& car, const AiGoal& goal, float angle, float desired, float aimDistance,
                      float dt);

    Handle route_;
    const std::vector<Vec3>* path_ = nullptr;
    long index_ = -1;
    bool finished_ = false;
    float stuckTime_ = 0;
    float reverseTime_ = 0;
    float troubleTime_ = 0;
    float blockedTime_ = 0;  // seconds held up at a standstill by a car in its way
    float lane_ = 0;
    bool laneSet_ = false;
    float draftTime_ = 0;  // seconds of pull left from the wake of a car ahead
    int passSide_ = 0;     // +1 or -1 while it goes by a car on that side
    float passTime_ = 0;   // seconds it keeps to that side unless it renews the pass
    // Form: a line through knots a few seconds apart, each drawn from its seed.
    float clock_ = 0;
    float form_ = 1, formFrom_ = 1, formTo_ = 1;
    uint64_t rng_ = 0;
    bool seeded_ = false;
};

}  // namespace lap
