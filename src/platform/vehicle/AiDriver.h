// How a computer driver drives: towards the points of a route in order (or a
// moving target), never faster than its top speed, slower into sharp turns,
// and backing off when it has been stuck for a second. On a road route (a
// list of points that repeats lap after lap) it races: it keeps to its lane,
// plans its speed for every bend ahead, brakes in time and moves over to get
// past slower cars. Pure logic over the car's pose and speed; the vehicle
// package feeds its output to the car.
#pragma once

#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/input/Input.h"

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
};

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
        stuckTime_ = reverseTime_ = troubleTime_ = 0;
    }

private:
    int startIndex(const AiCarState& car, const GameObject& route, bool loop) const;
    long startOnPath(const AiCarState& car, const AiGoal& goal) const;
    // Speed (km/h) and aim point on a road route.
    void planPath(const AiCarState& car, const AiGoal& goal, float dt, float& desired, Vec3& aim);
    DriveInput finish(const AiCarState& car, const AiGoal& goal, float angle, float desired, float aimDistance,
                      float dt);

    Handle route_;
    const std::vector<Vec3>* path_ = nullptr;
    long index_ = -1;
    bool finished_ = false;
    float stuckTime_ = 0;
    float reverseTime_ = 0;
    float troubleTime_ = 0;
    float lane_ = 0;
    bool laneSet_ = false;
};

}  // namespace lap
