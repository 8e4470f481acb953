// The computer driver: follows a route (an object whose children, in order,
// are the points) or a moving target, never faster than its top speed. Added to
// a car it takes over from the player's input; added without a route or target
// it takes the scene's default route (the object marked with an AiRoute).
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/vehicle/AiDriver.h"

#include <vector>

namespace lap {

class AiVehicleController : public Component {
public:
    float topSpeed = 120;  // km/h, may change every frame
    ObjectRef route;       // points are its children, in order
    TransformRef target;   // followed instead of a route when set
    float lookAhead = 8;   // metres to the next point before moving on
    // Racing on a road route (one with points and a repeat, see AiRoute):
    float lane = 0;         // metres from the route's line it keeps to, + to the +Z side of +X
    float cornerGrip = 12;  // m/s² of sideways pull it takes bends with
    float brakeDecel = 7;   // m/s² it counts on when braking for a bend
    float lineWidth = 0;    // 0..1: how much of the road its line through a bend takes
    float consistency = 1;  // 1 holds its pace; lower falls off it now and then
    float defend = 0;       // 0..1: how far it moves over to cover a faster car behind
    int seed = 0;           // when its lapses come; the race draws a new one each attempt

    const AiDriver& driver() const { return driver_; }
    // After the car was moved (put back on the road): start afresh from there.
    void restartDriver() { driver_.restart(); }

private:
    friend class VehicleSystem;
    AiDriver driver_;
};

// Marks the route a computer driver without one takes. Its points are its
// children, or `points` when code has set them (world, metres, in order).
// With `repeat` not zero the route goes on for ever: after the last point
// comes the first again, moved by `repeat`, as a road that repeats lap by lap.
class AiRoute : public Component {
public:
    bool isDefault = true;
    bool loop = true;  // after the last point the driver heads for the first again
    std::vector<Vec3> points;
    Vec3 repeat{0, 0, 0};
};

// The goal's route fields for `route` (an object with or without an AiRoute).
void aimAtRoute(AiGoal& goal, const GameObject* route);

}  // namespace lap
