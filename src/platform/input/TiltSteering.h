// Steering by tilting the phone like a wheel, from its accelerometer: the
// angle that gravity turns through in the screen's plane, measured from where
// the phone was held when the race started, with a dead zone around the
// middle and full lock at an angle a player can hold without losing sight of
// the screen.
#pragma once

namespace lap {

class TiltSteering {
public:
    static constexpr float kDeadZoneDegrees = 3;
    static constexpr float kFullLockDegrees = 25;
    // Below this much gravity in the screen's plane (m/s², the phone lying
    // nearly flat) the angle is noise: the last steer holds.
    static constexpr float kLeastInPlane = 2.5f;
    // The player's choice in the store: 1 steers by tilt, anything else
    // (0: never written) by the touch buttons.
    static constexpr const char* kStoreKey = "steering";

    // One accelerometer reading in the device's own axes, m/s² (x right, y up,
    // z out of the screen, as SDL reports them).
    void reading(float x, float y, float z);
    // The next reading becomes the middle (the race's start).
    void recentre() { centred_ = false; }
    // -1 (full left) .. 1 (full right); 0 until a reading came.
    float steer() const { return steer_; }
    bool hasReading() const { return centred_; }

private:
    bool centred_ = false;
    float centre_ = 0;  // radians
    float angle_ = 0;   // smoothed, radians from the centre
    float steer_ = 0;
};

}  // namespace lap
