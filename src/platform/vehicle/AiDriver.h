// How a computer driver drives: towards the points of a route in order (or a
// moving target), never faster than its top speed, slower into sharp turns,
// and backing off when it has been stuck for a second. Pure logic over the
// car's pose and speed; the vehicle package feeds its output to the car.
#pragma once

#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/input/Input.h"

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
};

class AiDriver {
public:
    // One frame's driving input; `dt` in seconds of game time.
    DriveInput drive(const AiCarState& car, const AiGoal& goal, float dt);

    // The route point it is heading for, -1 before it has picked one.
    int nextPoint() const { return index_; }
    bool reversing() const { return reverseTime_ > 0; }
    bool finished() const { return finished_; }

private:
    int startIndex(const AiCarState& car, const GameObject& route, bool loop) const;

    Handle route_;
    int index_ = -1;
    bool finished_ = false;
    float stuckTime_ = 0;
    float reverseTime_ = 0;
};

}  // namespace lap
