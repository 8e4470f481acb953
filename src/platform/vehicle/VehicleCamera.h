// The chase camera on the camera object: follows its target car from behind,
// `distance` metres back along the ground and `height` metres up, turning with
// the car's heading closely (a turn of the car shows at once as the road
// swinging on screen) yet smoothly, and looking at the car. Without a target
// it follows the object tagged "Player".
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

#include <cstdint>

namespace lap {

class VehicleCamera : public Component {
public:
    TransformRef target;
    float distance = 6.0f;    // metres behind; read and written every frame
    float height = 2.2f;      // metres above the target
    float smoothing = 15.0f;  // 1/s, larger follows the car's turns tighter
    float lookHeight = 1.0f;  // metres above the target's origin that it looks at

protected:
    void onAttach() override;
    void onDetach() override;

private:
    friend class VehicleSystem;
    // Takes up its place behind the car; `dt` seconds of game time since the last step.
    void follow(float dt);
    bool tracked_ = false;  // known to the vehicle package
    bool placed_ = false;   // has taken up its place once
    float yaw_ = 0;         // radians, the heading it follows from
    ObjectRef follow_;      // the "Player" object when no target is set
    uint32_t followEpoch_ = 0;
};

}  // namespace lap
