// SDL event translation: keyboard, mouse, touch and game controllers.
#include "platform/input/SdlInput.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace lap {

// Named keys go through the switch; letters, digits and function keys follow by range. Scancodes
// name a key's place on the keyboard, not the letter printed on it, so WASD keeps its shape on
// other layouts.
std::optional<Key> keyFromScancode(int sc) {
    switch (sc) {
        case SDL_SCANCODE_ESCAPE:
            return Key::Escape;
        case SDL_SCANCODE_AC_BACK:
            return Key::Escape;  // Android's back button
        case SDL_SCANCODE_UP:
            return Key::Up;
        case SDL_SCANCODE_DOWN:
            return Key::Down;
        case SDL_SCANCODE_LEFT:
            return Key::Left;
        case SDL_SCANCODE_RIGHT:
            return Key::Right;
        case SDL_SCANCODE_RETURN:
            return Key::Return;
        case SDL_SCANCODE_KP_ENTER:
            return Key::Return;
        case SDL_SCANCODE_SPACE:
            return Key::Space;
        case SDL_SCANCODE_BACKSPACE:
            return Key::Backspace;
        case SDL_SCANCODE_TAB:
            return Key::Tab;
        case SDL_SCANCODE_LSHIFT:
            return Key::LeftShift;
        case SDL_SCANCODE_RSHIFT:
            return Key::RightShift;
        default:
            break;
    }
    // SDL numbers A to Z in a row, so the offset picks one character of the alphabet:
    // SDL_SCANCODE_C is offset 2 and looks up "C".
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z)
        return keyFromName(std::string_view(&"ABCDEFGHIJKLMNOPQRSTUVWXYZ"[sc - SDL_SCANCODE_A], 1));
    // SDL puts 0 after 9, hence its own test below. The sum relies on Key listing Num1 to Num9 in
    // a row: SDL_SCANCODE_3 becomes Num1 + 2.
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9)
        return static_cast<Key>(static_cast<int>(Key::Num1) + (sc - SDL_SCANCODE_1));
    if (sc == SDL_SCANCODE_0) return Key::Num0;
    // This too needs F1 to F12 to be consecutive in Key.
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12)
        return static_cast<Key>(static_cast<int>(Key::F1) + (sc - SDL_SCANCODE_F1));
    return std::nullopt;
}

// Pure arithmetic on one pad's readings, with no SDL calls; endFrame() fills the reading and
// merges the results of several pads.
DriveInput padDrive(const PadReading& p) {
    constexpr float kDead = 0.2f;
    DriveInput d;
    // Full left, -32768, comes out a hair beyond -1; the clamp in the next step absorbs it.
    float x = static_cast<float>(p.leftX) / 32767.0f;
    // What lies beyond the dead zone is stretched back to 0..1, so steering grows from zero at the
    // edge instead of jumping to 0.2. A stick at 0.6 gives (0.6 - 0.2) / 0.8 = 0.5.
    if (std::fabs(x) > kDead)
        d.steer = std::clamp((std::fabs(x) - kDead) / (1 - kDead), 0.0f, 1.0f) * (x < 0 ? -1.0f : 1.0f);
    if (p.dpadLeft) d.steer -= 1;
    if (p.dpadRight) d.steer += 1;
    // Stick and d-pad add up, so half right on the stick plus d-pad right makes 1.5 and is cut to
    // 1, while opposite directions work against each other.
    d.steer = std::clamp(d.steer, -1.0f, 1.0f);
    // A button counts as a fully pulled trigger, and the stronger of the two wins.
    d.throttle = std::max(p.a ? 1.0f : 0.0f, std::clamp(p.rightTrigger / 32767.0f, 0.0f, 1.0f));
    d.brake = std::max((p.b || p.x) ? 1.0f : 0.0f, std::clamp(p.leftTrigger / 32767.0f, 0.0f, 1.0f));
    // A trigger resting slightly off zero must not creep the car or drag the brake: readings up to
    // 1638 of 32767 count as released.
    if (d.throttle < 0.05f) d.throttle = 0;
    if (d.brake < 0.05f) d.brake = 0;
    return d;
}

// Devices are closed before the subsystem they belong to is quit, since quitting it takes their
// handles away.
SdlInput::~SdlInput() {
    if (haptic_) SDL_HapticClose(haptic_);
    if (hapticTried_) SDL_QuitSubSystem(SDL_INIT_HAPTIC);
    for (auto* p : pads_) SDL_GameControllerClose(p);
    if (accelerometer_) SDL_SensorClose(accelerometer_);
    if (sensors_) SDL_QuitSubSystem(SDL_INIT_SENSOR);
    if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// Does nothing once the controller subsystem is up. Sensors are optional: without them
// accelerometerId_ stays as it was, -1 by default, and tilt steering stays off.
void SdlInput::start() {
    if (started_) return;
    started_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    sensors_ = SDL_InitSubSystem(SDL_INIT_SENSOR) == 0;
    // Stops at the first accelerometer that opens; one that fails to open is passed over. The
    // instance id is kept, not the index i, because sensor events carry the instance id.
    for (int i = 0; sensors_ && i < SDL_NumSensors() && !accelerometer_; ++i)
        if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL && (accelerometer_ = SDL_SensorOpen(i)))
            accelerometerId_ = SDL_SensorGetInstanceID(accelerometer_);
    // Touches are reported as touches only; the mouse is the mouse.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
}

void SdlInput::handle(const SDL_Event& e, Input& input, float ppp, int pixelW, int pixelH) {
    switch (e.type) {
        case SDL_QUIT:
            quit_ = true;
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) resized_ = true;
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                // Releases that happen while another window has the focus may not arrive here, so
                // keys and pointers still held would stay stuck down.
                input.releaseAll();
                pointers_.cancelAll();
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // Auto-repeat sends more key-downs while a key is held; only the real press and
            // release pass.
            if (e.key.repeat) break;
            if (auto k = keyFromScancode(e.key.keysym.scancode)) input.setKey(*k, e.type == SDL_KEYDOWN);
            break;
        case SDL_MOUSEBUTTONDOWN:
            // A mouse event made from a touch would press a second time, next to the finger's own
            // event.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            pointers_.down(PointerState::kMouse, e.button.x * ppp, e.button.y * ppp, false);
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            pointers_.up(PointerState::kMouse, e.button.x * ppp, e.button.y * ppp);
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            pointers_.move(PointerState::kMouse, e.motion.x * ppp, e.motion.y * ppp);
            break;
        case SDL_FINGERDOWN:
            // Clearing the top bit keeps finger ids from being negative, so none can equal kMouse
            // (-1). Motion and up apply the same mask, or they would not find the pointer that
            // down stored.
            pointers_.down(static_cast<int64_t>(e.tfinger.fingerId) & 0x7fffffffffffffff, e.tfinger.x * pixelW,
                           e.tfinger.y * pixelH, true);
            break;
        case SDL_FINGERMOTION:
            pointers_.move(static_cast<int64_t>(e.tfinger.fingerId) & 0x7fffffffffffffff, e.tfinger.x * pixelW,
                           e.tfinger.y * pixelH);
            break;
        case SDL_FINGERUP:
            pointers_.up(static_cast<int64_t>(e.tfinger.fingerId) & 0x7fffffffffffffff, e.tfinger.x * pixelW,
                         e.tfinger.y * pixelH);
            break;
        case SDL_CONTROLLERDEVICEADDED:
            // On this event `which` is a device index, as the open call expects; on removal it is
            // an instance id, which is why that case compares instance ids.
            if (SDL_IsGameController(e.cdevice.which))
                if (auto* pad = SDL_GameControllerOpen(e.cdevice.which)) pads_.push_back(pad);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            for (auto it = pads_.begin(); it != pads_.end(); ++it)
                if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) == e.cdevice.which) {
                    SDL_GameControllerClose(*it);
                    pads_.erase(it);
                    // The erase invalidates the iterator, so the loop must end here.
                    break;
                }
            break;
        case SDL_SENSORUPDATE:
            // The second test keeps events out while the id is -1, the value for no accelerometer.
            if (e.sensor.which == accelerometerId_ && accelerometerId_ >= 0)
                tilt_.reading(e.sensor.data[0], e.sensor.data[1], e.sensor.data[2]);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (e.cbutton.button == SDL_CONTROLLER_BUTTON_START)
                input.setKey(Key::Escape, e.type == SDL_CONTROLLERBUTTONDOWN);
            // Y puts the car back, as R does on a keyboard.
            if (e.cbutton.button == SDL_CONTROLLER_BUTTON_Y) input.setKey(Key::R, e.type == SDL_CONTROLLERBUTTONDOWN);
            // A presses what Return and Space press (TAP TO PLAY); held, it also throttles.
            if (e.cbutton.button == SDL_CONTROLLER_BUTTON_A)
                input.setKey(Key::PadA, e.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        default:
            break;
    }
}

// Polls the pads' current state rather than collecting axis events, so it belongs after the
// frame's events have been handled.
void SdlInput::endFrame(Input& input) {
    DriveInput total;
    for (auto* pad : pads_) {
        PadReading r;
        r.leftX = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX);
        r.leftTrigger = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT);
        r.rightTrigger = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
        r.dpadLeft = SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_LEFT);
        r.dpadRight = SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
        r.a = SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_A);
        r.b = SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_B);
        r.x = SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_X);
        DriveInput d = padDrive(r);
        // With several pads the hardest press of each pedal counts, while steering is summed and
        // clamped after each pad.
        total.throttle = std::max(total.throttle, d.throttle);
        total.brake = std::max(total.brake, d.brake);
        total.steer = std::clamp(total.steer + d.steer, -1.0f, 1.0f);
    }
    if (tiltOn_) total.steer = std::clamp(total.steer + tilt_.steer(), -1.0f, 1.0f);
    // Assigned, not added: last frame's share is replaced, and anything added to it earlier in the
    // frame would be lost.
    input.extraDrive = total;
    if (rumbleOn_)
        for (Jolt j : input.jolts()) rumble(pulseFor(j));
    // Cleared even when rumble is off, so that switching it on later does not play old jolts.
    input.clearJolts();
}

int SdlInput::rumble(const RumblePulse& p) {
    auto motor = [](float s) { return static_cast<Uint16>(std::clamp(s, 0.0f, 1.0f) * 65535); };
    // A negative duration would turn into a huge unsigned one, so it becomes 0.
    const Uint32 ms = static_cast<Uint32>(std::max(p.milliseconds, 0));
    int reached = 0;
    for (auto* pad : pads_) reached += SDL_GameControllerRumble(pad, motor(p.low), motor(p.high), ms) == 0;
    // An open pad rules out the haptic device, even when no pad managed to rumble and the result
    // is 0.
    if (!pads_.empty()) return reached;
    // No pad: the phone's own vibrator, SDL's haptic device (opened once, on first need).
    if (!hapticTried_) {
        // Set before the attempt, so a failed opening is not repeated at every jolt.
        hapticTried_ = true;
        if (SDL_InitSubSystem(SDL_INIT_HAPTIC) == 0 && SDL_NumHaptics() > 0 && (haptic_ = SDL_HapticOpen(0)) &&
            (SDL_HapticRumbleSupported(haptic_) != SDL_TRUE || SDL_HapticRumbleInit(haptic_) != 0)) {
            // A device that cannot play simple rumbles is given up at once; a non-null haptic_
            // therefore means one that is ready to play.
            SDL_HapticClose(haptic_);
            haptic_ = nullptr;
        }
    }
    if (haptic_ && SDL_HapticRumblePlay(haptic_, std::max(p.low, p.high), ms) == 0) ++reached;
    return reached;
}

// The centre is reset on request even when tilt ends up off. The result is the state actually in
// force, which can be false although `chosen` is true.
bool SdlInput::setTiltSteering(bool chosen, bool recentre) {
    tiltOn_ = chosen && accelerometerId_ >= 0;
    if (recentre) tilt_.recentre();
    return tiltOn_;
}

}  // namespace lap
