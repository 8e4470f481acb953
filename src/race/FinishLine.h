// The finish line every car crosses, and when within a frame each crossed it.
// Triggers tell only the frame in which a car's box first overlapped the
// line's box; a photo finish needs better, so the moment is found back from
// how far the car's front is past the line's near face and how fast it goes.
// The player's crossing and the first rival's are kept for the outcome.
#pragma once

#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace lap {

class BoxCollider;
class GameObject;

struct FinishCrossing {
    double time = -1;  // seconds of game time; -1 until someone crossed
    ObjectRef car;
    bool crossed() const { return time >= 0; }
};

class FinishLine {
public:
    static FinishCrossing player;      // the crossing that ended the player's race
    static FinishCrossing firstRival;  // the earliest rival crossing so far

    // A new race: nobody has crossed.
    static void reset();

    // Seconds before now at which `car` reached the near face of `line` (the
    // face the road comes from, along its local x), no more than `frameDelta`:
    // the front past the face over the speed along the line's axis. A car
    // without a box collider counts from its position.
    static float secondsAgo(const BoxCollider& line, const GameObject& car, const Vec3& velocity, float frameDelta);
    // The game time `car` crossed `line`, in the frame that ends at `now`
    // (`now` itself for a line that is no box).
    static double crossingTime(const BoxCollider* line, const GameObject& car, double now, float frameDelta);

    static void playerCrossed(const BoxCollider* line, const GameObject& car, double now, float frameDelta);
    static void rivalCrossed(const BoxCollider* line, const GameObject& car, double now, float frameDelta);

    // Both have crossed and the rival did so strictly earlier; a dead heat is the player's.
    static bool rivalFirst();
};

}  // namespace lap
