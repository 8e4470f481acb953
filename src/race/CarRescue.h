// The last guard of a race: a car that has fallen below the world, has been
// thrown past the walls, or has lain on its roof or side for more than two
// seconds is put back on the road at the last point it reached, facing along
// the road and standing still; the player's car goes to its respawn point
// instead, when it has one. Those are the only cases in which the game moves
// the player's car: one stopped against a wall or standing still is the
// player's to put back (R, Y, RESPAWN). A computer driver is also put back
// when it has stood nose to a wall or been stuck for a few seconds. Nothing is
// watched while the field stands on the grid.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

#include <vector>

namespace lap {

class RigidBody;

class CarRescue : public Behaviour {
public:
    ObjectRef road;            // the object with the RaceRoad
    ObjectRef restart;         // the object with the player's RestartPosition
    float floorY = -3;         // metres: below this a car has left the world
    float tippedSeconds = 2;   // on its roof or side longer than this
    float stuckSeconds = 6;    // a computer driver stuck longer than this
    float outside = 15;        // metres from the centre line: past the walls
    float outsideSeconds = 1;  // past the walls longer than this
    float wedgedSeconds = 4;   // a computer driver standing still turned away from the road longer than this

    void start() override;
    void update() override;

    // How many cars it has put back since the race began.
    int rescues() const { return rescues_; }

private:
    struct Watched {
        Ref<RigidBody> body;
        float tipped = 0;   // seconds on its roof or side
        float outside = 0;  // seconds past the walls
        float wedged = 0;   // seconds standing still turned away from the road
    };
    void putBack(RigidBody& rb);
    std::vector<Watched> cars_;
    int rescues_ = 0;
};

}  // namespace lap
