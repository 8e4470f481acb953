// On the chase camera: pulls the camera back towards 6.5 m while the player
// is faster than 120 km/h and brings it in towards 5.5 m otherwise.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace lap {

class VehicleCamera;

class MotionEffectLiteScript : public Behaviour {
public:
    void start() override;
    void update() override;

private:
    Ref<VehicleCamera> cam;
    ObjectRef player;
};

}  // namespace lap
