// The chase camera on the camera object: follows its target car from behind,
// at `distance` metres and `height` metres up, smoothed, looking at the car.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace lap {

class VehicleCamera : public Component {
public:
    TransformRef target;
    float distance = 6.0f;  // metres behind; read and written every frame
    float height = 2.2f;    // metres above the target
    float smoothing = 6.0f;  // 1/s, larger follows tighter
};

}  // namespace lap
