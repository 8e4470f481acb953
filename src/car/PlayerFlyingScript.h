// Ramp flights of the player's car: a fast entry into a "Tracker" trigger
// launches the car into a 2.5 s flight worth 10 points; a "LookPoint"
// trigger turns the car towards a fixed point.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace lap {

class VehicleController;
class RigidBody;

class PlayerFlyingScript : public Behaviour {
public:
    bool once = false;        // the car is flying (set by each flight frame, cleared by each ground frame)
    ObjectRef wheelOriginal;  // wheel set shown on the ground
    ObjectRef wheelfake;      // wheel set shown in the air
    ObjectRef rot;            // carries the Animator with the bool "Rota"
    ObjectRef pointUpObj;     // the points announcement
    TransformRef lpol;        // what a "LookPoint" trigger turns the car towards

    void start() override;
    void update() override;
    void onTriggerEnter(Collider& other) override;

    // Flight time left, seconds of game time (tests read it).
    float flightTimeLeft() const { return timer; }

private:
    Sequence PointUp();
    void setRota(bool value);

    float timer = 0;
    Ref<VehicleController> drv;
    Ref<RigidBody> rig;
    bool tak = false;  // the points announcement is showing
};

}  // namespace lap
