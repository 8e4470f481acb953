// The computer driver: follows a route (an object whose children, in order,
// are the points) or a moving target, never faster than its top speed. Added to
// a car it takes over from the player's input; added without a route it takes
// the scene's default route.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace lap {

class AiVehicleController : public Component {
public:
    float topSpeed = 120;  // km/h, may change every frame
    ObjectRef route;       // points are its children, in order
    TransformRef target;   // followed instead of a route when set
    float lookAhead = 8;   // metres to the next point before moving on
};

// Marks the route a computer driver without one takes.
class AiRoute : public Component {
public:
    bool isDefault = true;
    bool loop = true;
};

}  // namespace lap
