// Rumble: a short shake of the gamepad (desktop) or the phone (its haptic
// device) when the player's car hits a wall, lands hard, and at the finish.
// Game code asks for one through the input (Input::rumble); the platform
// plays it where there is a device and the player has not switched it off.
#pragma once

#include "platform/core/Math.h"

#include <optional>

namespace lap {

enum class Jolt { WallHit, HardLanding, Finish };

struct RumblePulse {
    float low = 0, high = 0;  // the two motors' strengths, 0..1 (a phone has one: the larger)
    int milliseconds = 0;
};
RumblePulse pulseFor(Jolt jolt);

// The player's choice in the store: 1 switches rumble off; anything else (0:
// never written) leaves it on.
inline constexpr const char* kRumbleOffKey = "rumbleOff";

// Tells a wall hit or a hard landing from the car's velocity at each fixed
// step: changes no throttle or brake can make in one step.
class JoltWatch {
public:
    static constexpr float kWallHitMetresPerSecond = 4.5f;  // sideways or backward change in one step
    static constexpr float kHardLandingFallSpeed = 5;       // m/s downward just before touching down
    static constexpr float kTeleportMetres = 3;             // a jump this long in a step is a respawn

    std::optional<Jolt> step(const Vec3& position, const Vec3& velocity);
    void reset() { primed_ = false; }

private:
    bool primed_ = false;
    Vec3 position_{0}, velocity_{0};
};

}  // namespace lap
