// Turns SDL events into the game's input: keys (arrows and WASD drive,
// Escape, R, Enter, F12...), mouse and multi-touch pointers, and gamepads
// through SDL's game-controller API (left stick or d-pad steer, right trigger
// or A for throttle, left trigger or B for brake, Start for Escape, Y for R,
// and A's press as the key PadA), and the phone's tilt through SDL's sensor API.
#pragma once

#include "platform/input/Input.h"
#include "platform/input/Pointers.h"
#include "platform/input/TiltSteering.h"

#include <optional>
#include <vector>

union SDL_Event;
struct _SDL_GameController;
struct _SDL_Sensor;
struct _SDL_Haptic;

namespace lap {

// The game's key for an SDL scancode, if it has one.
std::optional<Key> keyFromScancode(int scancode);

// Driving input from a pad's readings: axes from -32768 to 32767, triggers 0 to 32767.
struct PadReading {
    int leftX = 0;
    int leftTrigger = 0, rightTrigger = 0;
    bool dpadLeft = false, dpadRight = false, a = false, b = false, x = false;
};
DriveInput padDrive(const PadReading& pad);

class SdlInput {
public:
    SdlInput() = default;
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    // Opens the game-controller and sensor subsystems and the first
    // accelerometer (silently does without them).
    void start();
    // Steering by tilt when `chosen` and there is an accelerometer; false
    // where there is none. `recentre`: this moment's tilt is the middle.
    bool setTiltSteering(bool chosen, bool recentre);
    // The sensor whose SDL_SENSORUPDATE readings steer (start() picks the
    // first accelerometer; tests name one to feed readings as its).
    void useAccelerometer(int instanceId) { accelerometerId_ = instanceId; }
    const TiltSteering& tilt() const { return tilt_; }
    // Whether endFrame() plays the rumbles game code asked for (the player's switch).
    void setRumble(bool on) { rumbleOn_ = on; }
    // Shakes every open gamepad, or the haptic device (a phone's) where there
    // is no pad; how many devices it reached (0: none, nothing happens).
    int rumble(const RumblePulse& pulse);
    void beginFrame() { pointers_.beginFrame(); }
    // Feeds one event; `pixelsPerPoint` maps mouse points to picture pixels,
    // `pixelW` x `pixelH` is the picture, for touch positions (0..1).
    void handle(const SDL_Event& event, Input& input, float pixelsPerPoint, int pixelW, int pixelH);
    // After the events: sets the pads' share of the driving input (the touch
    // controls add theirs after this, in the UI's input step), and plays the
    // rumbles asked for since the last frame.
    void endFrame(Input& input);

    PointerState& pointers() { return pointers_; }
    bool quitRequested() const { return quit_; }
    bool resized() const { return resized_; }
    void clearResized() { resized_ = false; }

private:
    PointerState pointers_;
    std::vector<_SDL_GameController*> pads_;
    _SDL_Sensor* accelerometer_ = nullptr;
    int accelerometerId_ = -1;
    TiltSteering tilt_;
    bool tiltOn_ = false;
    bool rumbleOn_ = true;
    _SDL_Haptic* haptic_ = nullptr;
    bool hapticTried_ = false;
    bool started_ = false, sensors_ = false;
    bool quit_ = false;
    bool resized_ = false;
};

}  // namespace lap
