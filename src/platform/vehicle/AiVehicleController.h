// The computer driver: follows a route (an object whose children, in order,
// are the points) or a moving target, never faster than its top speed. Added to
// a car it takes over from the player's input; added without a route or target
// it takes the scene's default route (the object marked with an AiRoute).
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/vehicle/AiDriver.h"

namespace lap {

class AiVehicleController : public Component {
public:
    float topSpeed = 120;  // km/h, may change every frame
    ObjectRef route;       // points are its children, in order
    TransformRef target;   // followed instead of a route when set
    float lookAhead = 8;   // metres to the next point before moving on

    const AiDriver& driver() const { return driver_; }

private:
    friend class VehicleSystem;
    AiDriver driver_;
};

// Marks the route a computer driver without one takes.
class AiRoute : public Component {
public:
    bool isDefault = true;
    bool loop = true;  // after the last point the driver heads for the first again
};

}  // namespace lap
