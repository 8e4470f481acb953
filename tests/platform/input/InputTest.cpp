// Driving input from every source: the on-screen touch buttons, gamepads and
// keys, and how they add up to the one input the car reads.
#include "platform/input/Input.h"
#include "platform/input/SdlInput.h"
#include "platform/input/TouchControls.h"
#include "platform/input/Rumble.h"
#include "platform/input/TiltSteering.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

namespace lap {
namespace {

// Feeds made-up pointers, pad readings, SDL events and sensor samples to the input code and checks
// the driving values, keys and rumbles that come out. Throttle and brake run from 0 to 1, steer
// from -1 at full left to 1 at full right. Events go through SdlInput::handle, which keeps pointer
// and sensor state of its own and passes keys on to an Input. Tilt steering and rumbles are
// settled only in endFrame, so those cases call it after the events and before they look.
struct Want {
    float throttle, brake, steer;
};
void expectDrive(const DriveInput& d, Want w, const std::string& what) {
    EXPECT_FLOAT_EQ(d.throttle, w.throttle) << what;
    EXPECT_FLOAT_EQ(d.brake, w.brake) << what;
    EXPECT_FLOAT_EQ(d.steer, w.steer) << what;
}

TEST(TouchControls, EachRegionMapsToItsDrivingInput) {
    const TouchLayout l = touchLayout(1280, 720, 1);
    // Every pointer made here has id 1, even when two buttons are held, so touchDrive has to go by
    // position alone.
    auto centre = [&](TouchButton b) {
        const ScreenRect& r = l[b];
        return Pointer{1, r.x + r.w / 2, r.y + r.h / 2, true};
    };
    struct Case {
        const char* what;
        std::vector<Pointer> held;
        Want want;
    } cases[] = {
        {"nothing", {}, {0, 0, 0}},
        {"steer left", {centre(TouchButton::SteerLeft)}, {0, 0, -1}},
        {"steer right", {centre(TouchButton::SteerRight)}, {0, 0, 1}},
        {"brake", {centre(TouchButton::Brake)}, {0, 1, 0}},
        {"throttle", {centre(TouchButton::Throttle)}, {1, 0, 0}},
        {"throttle and steer right", {centre(TouchButton::Throttle), centre(TouchButton::SteerRight)}, {1, 0, 1}},
        {"both steering buttons cancel", {centre(TouchButton::SteerLeft), centre(TouchButton::SteerRight)}, {0, 0, 0}},
        {"the middle of the screen", {{1, 640, 360, true}}, {0, 0, 0}},
    };
    for (const Case& c : cases) expectDrive(touchDrive(l, c.held), c.want, c.what);
}

TEST(TouchControls, SteeringSitsBottomLeftAndPedalsBottomRightAtAnySize) {
    // The scale follows the height over 720: 1080 / 720 is 1.5 and 360 / 720 is 0.5. No density is
    // given, so the layout has only the screen size and this scale to go by.
    for (auto [w, h, s] :
         {std::tuple{1280.0f, 720.0f, 1.0f}, std::tuple{2340.0f, 1080.0f, 1.5f}, std::tuple{640.0f, 360.0f, 0.5f}}) {
        TouchLayout l = touchLayout(w, h, s);
        for (TouchButton b : {TouchButton::SteerLeft, TouchButton::SteerRight}) EXPECT_LT(l[b].x + l[b].w, w / 2);
        for (TouchButton b : {TouchButton::Brake, TouchButton::Throttle}) EXPECT_GT(l[b].x, w / 2);
        for (const ScreenRect& r : l.buttons) {
            // Screen y grows downwards, so a y above h / 2 means the lower half.
            EXPECT_GT(r.y, h / 2);
            EXPECT_LE(r.y + r.h, h);
            EXPECT_GE(r.x, 0);
            EXPECT_LE(r.x + r.w, w);
        }
        EXPECT_LT(l[TouchButton::SteerLeft].x, l[TouchButton::SteerRight].x);
        EXPECT_LT(l[TouchButton::Brake].x, l[TouchButton::Throttle].x);
    }
}

TEST(TouchControls, WithTheDisplaysDensityTheButtonsAreSizedAndPlacedInMillimetres) {
    // A phone's 2340x1080 at two densities: a 6.1 inch screen (about 420 dpi)
    // and a large tablet-like one at 160 dpi; the size in pixels follows, the
    // size in millimetres stays.
    for (float dpi : {420.0f, 160.0f}) {
        SCOPED_TRACE(dpi);
        // Pixels per millimetre, at 25.4 mm to the inch: 420 dpi gives about 16.5 and 160 dpi
        // about 6.3.
        const float mm = dpi / 25.4f;
        const TouchLayout l = touchLayout(2340, 1080, 1.5f, mm);
        for (const ScreenRect& r : l.buttons) {
            EXPECT_NEAR(r.w / mm, kTouchButtonMm, 0.01f);
            EXPECT_NEAR(r.h / mm, kTouchButtonMm, 0.01f);
            // What is left below the button: the screen's height less the button's bottom edge.
            EXPECT_NEAR((1080 - r.y - r.h) / mm, kTouchMarginMm, 0.01f);
        }
        EXPECT_NEAR(l[TouchButton::SteerLeft].x / mm, kTouchMarginMm, 0.01f);
        EXPECT_NEAR((2340 - l[TouchButton::Throttle].x - l[TouchButton::Throttle].w) / mm, kTouchMarginMm, 0.01f);
        // The gap runs from the right edge of the left button to the left edge of the right one.
        EXPECT_NEAR((l[TouchButton::SteerRight].x - l[TouchButton::SteerLeft].x - l[TouchButton::SteerLeft].w) / mm,
                    kTouchGapMm, 0.01f);
        // Steering and throttle held together both count.
        auto centre = [&](TouchButton b, int64_t id) {
            return Pointer{id, l[b].x + l[b].w / 2, l[b].y + l[b].h / 2, true};
        };
        expectDrive(touchDrive(l, {centre(TouchButton::SteerLeft, 1), centre(TouchButton::Throttle, 2)}), {1, 0, -1},
                    "steer left and throttle");
    }
    // A screen too small for thumb-sized buttons: smaller, still apart and on the screen.
    const float mm = 420 / 25.4f;
    // At about 16.5 pixels a millimetre this screen is only some 29 by 16 mm. The buttons shrink,
    // but the steering pair must still end before the brake begins, and all of them stay in the
    // lower half.
    const TouchLayout small = touchLayout(480, 270, 0.375f, mm);
    EXPECT_LT(small[TouchButton::SteerLeft].w, kTouchButtonMm * mm);
    EXPECT_LT(small[TouchButton::SteerRight].x + small[TouchButton::SteerRight].w, small[TouchButton::Brake].x);
    for (const ScreenRect& r : small.buttons) EXPECT_GE(r.y, 270 / 2.0f);
}

TEST(Gamepad, SticksTriggersAndButtonsMapToDriving) {
    struct Case {
        const char* what;
        PadReading pad;
        Want want;
    } cases[] = {
        {"at rest", {}, {0, 0, 0}},
        {"stick inside the dead zone", {.leftX = 5000}, {0, 0, 0}},
        {"stick hard left", {.leftX = -32768}, {0, 0, -1}},
        {"stick hard right", {.leftX = 32767}, {0, 0, 1}},
        {"d-pad left", {.dpadLeft = true}, {0, 0, -1}},
        {"right trigger", {.rightTrigger = 32767}, {1, 0, 0}},
        {"left trigger", {.leftTrigger = 32767}, {0, 1, 0}},
        {"A throttles, B brakes", {.a = true, .b = true}, {1, 1, 0}},
    };
    // A signed 16-bit axis reaches -32768 on the left but only 32767 on the right, and both ends
    // must give a full lock of exactly 1.
    for (const Case& c : cases) expectDrive(padDrive(c.pad), c.want, c.what);
    // Half the stick's travel gives less than half the steer, because travel counts from the edge
    // of the dead zone: with a dead zone of 0.2, (0.5 - 0.2) / (1 - 0.2) is 0.375. Steering so
    // grows from 0 at that edge instead of jumping.
    EXPECT_NEAR(padDrive({.leftX = 16384}).steer, 0.375f, 0.01f);
}

TEST(Keyboard, DrivingAndGameKeysMapFromScancodes) {
    struct Case {
        int scancode;
        std::optional<Key> key;
    } cases[] = {{SDL_SCANCODE_UP, Key::Up},
                 {SDL_SCANCODE_W, Key::W},
                 {SDL_SCANCODE_A, Key::A},
                 {SDL_SCANCODE_ESCAPE, Key::Escape},
                 {SDL_SCANCODE_R, Key::R},
                 {SDL_SCANCODE_RETURN, Key::Return},
                 {SDL_SCANCODE_KP_ENTER, Key::Return},
                 {SDL_SCANCODE_F12, Key::F12},
                 {SDL_SCANCODE_1, Key::Num1},
                 {SDL_SCANCODE_0, Key::Num0},
                 {SDL_SCANCODE_AC_BACK, Key::Escape},
                 {SDL_SCANCODE_CAPSLOCK, std::nullopt}};
    // Several scancodes may lead to one key: the keypad's Enter acts as Return, and the back
    // button as Escape. A key the game has no use for gives no value at all.
    for (const Case& c : cases)
        EXPECT_EQ(keyFromScancode(c.scancode), c.key) << SDL_GetScancodeName(static_cast<SDL_Scancode>(c.scancode));
}

TEST(SdlInput, KeyEventsReachTheInputAndThePadsButtonsStandForKeys) {
    SdlInput in;
    Input input;
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = SDL_SCANCODE_R;
    input.beginFrame();
    in.handle(e, input, 1, 1280, 720);
    EXPECT_TRUE(input.keyDown(Key::R));
    e.key.repeat = 1;  // held keys repeat: not a new press
    // A new frame forgets that the key went down but keeps it held. The repeat event must not
    // bring the press back, or holding R would trigger its action over and over.
    input.beginFrame();
    in.handle(e, input, 1, 1280, 720);
    EXPECT_FALSE(input.keyDown(Key::R));
    EXPECT_TRUE(input.keyHeld(Key::R));

    // The pad's buttons that stand for keys: Start is Escape, Y is R, A presses as PadA.
    const struct {
        SDL_GameControllerButton button;
        Key key;
    } padKeys[] = {{SDL_CONTROLLER_BUTTON_START, Key::Escape},
                   {SDL_CONTROLLER_BUTTON_Y, Key::R},
                   {SDL_CONTROLLER_BUTTON_A, Key::PadA}};
    for (const auto& c : padKeys) {
        // Each button gets its own Input, so a key left over from the one before cannot make the
        // check pass.
        Input fresh;
        SDL_Event pad{};
        pad.type = SDL_CONTROLLERBUTTONDOWN;
        pad.cbutton.button = static_cast<Uint8>(c.button);
        in.handle(pad, fresh, 1, 1280, 720);
        EXPECT_TRUE(fresh.keyDown(c.key)) << keyName(c.key);
        pad.type = SDL_CONTROLLERBUTTONUP;
        in.handle(pad, fresh, 1, 1280, 720);
        EXPECT_FALSE(fresh.keyHeld(c.key)) << keyName(c.key);
    }
}

TEST(SdlInput, TouchesAndTheMouseBecomePointersInPixels) {
    SdlInput in;
    Input input;
    SDL_Event e{};
    e.type = SDL_FINGERDOWN;
    e.tfinger.fingerId = 7;
    // SDL gives touches as fractions of the window, so 0.25 of 2000 and 0.5 of 1000 are both 500
    // pixels. The mouse comes in window points instead and is multiplied by the 2 passed to
    // handle.
    e.tfinger.x = 0.25f;
    e.tfinger.y = 0.5f;
    in.handle(e, input, 2, 2000, 1000);
    ASSERT_EQ(in.pointers().held().size(), 1u);
    EXPECT_FLOAT_EQ(in.pointers().held()[0].x, 500);
    EXPECT_FLOAT_EQ(in.pointers().held()[0].y, 500);
    EXPECT_TRUE(in.pointers().touchSeen());
    SDL_Event m{};
    m.type = SDL_MOUSEBUTTONDOWN;
    m.button.button = SDL_BUTTON_LEFT;
    m.button.x = 100;
    m.button.y = 50;
    in.handle(m, input, 2, 2000, 1000);  // two pixels a point
    ASSERT_EQ(in.pointers().held().size(), 2u);
    EXPECT_FLOAT_EQ(in.pointers().held()[1].x, 200);
    e.type = SDL_FINGERUP;
    // The release is matched to its press by fingerId, so the mouse's pointer stays held.
    in.handle(e, input, 2, 2000, 1000);
    EXPECT_EQ(in.pointers().held().size(), 1u);
    // Two presses and one release: events pile up here because no new frame begins in between.
    EXPECT_EQ(in.pointers().events().size(), 3u);
}

TEST(DriveInput, KeysPadAndTouchAddUpWithinRange) {
    Input input;
    // Pad and touch both steer fully right, and their sum is cut back to 1 before the key is
    // added. Cut only at the very end, 1 + 1 - 1 would leave the car steering right although the
    // key pulls left.
    input.extraDrive = combineDrive(padDrive({.leftX = 32767, .rightTrigger = 32767}), DriveInput{1, 0, 1});
    input.setKey(Key::Left, true);
    DriveInput d = input.drive();
    EXPECT_FLOAT_EQ(d.throttle, 1);
    EXPECT_FLOAT_EQ(d.steer, 0);  // pad and touch right (clamped to 1), the key left
}

}  // namespace
}  // namespace lap

namespace lap {
namespace {

// An accelerometer reading of the phone held in landscape, turned `degrees`
// clockwise (as its player sees the screen) from upright: gravity in the
// device's axes, as SDL's sensor events bring it.
SDL_Event tilted(float degrees, int sensor = 7, float inPlane = 9.81f) {
    // Upright puts gravity along the device's +y, which is 90 degrees in its x-y plane. Turned by
    // 90 more, the reading is about (-9.81, 0).
    const float a = (90 + degrees) * 3.14159265f / 180;
    SDL_Event e{};
    e.type = SDL_SENSORUPDATE;
    e.sensor.which = sensor;
    e.sensor.data[0] = inPlane * std::cos(a);
    e.sensor.data[1] = inPlane * std::sin(a);
    // The third axis takes up the rest, so the whole reading keeps a length of 9.81: with 1.0 in
    // the plane, about 9.76 goes through the screen. The max keeps a rounding error from putting a
    // negative number under the root.
    e.sensor.data[2] = std::sqrt(std::max(0.0f, 9.81f * 9.81f - inPlane * inPlane));
    return e;
}

TEST(TiltSteering, TheTurnFromTheRacesStartSteersWithADeadZoneAndFullLock) {
    SdlInput in;
    // The readings below carry sensor 7 unless a check says otherwise.
    in.useAccelerometer(7);
    Input input;
    // Steady readings of one angle (the filter settles), then the steer.
    auto steerAt = [&](float degrees, float inPlane = 9.81f, int sensor = 7) {
        for (int i = 0; i < 30; ++i) in.handle(tilted(degrees, sensor, inPlane), input, 1, 100, 100);
        in.endFrame(input);
        return input.extraDrive.steer;
    };
    // The return value tells whether tilt is really on, which also depends on there being an
    // accelerometer.
    ASSERT_TRUE(in.setTiltSteering(true, true));
    // Held at 20 degrees already when the race starts: that is the middle.
    EXPECT_FLOAT_EQ(steerAt(20), 0);
    // Steer grows from the edge of the dead zone, not from the middle: halfway between that edge
    // and full lock is 0.5, and past full lock it stays at 1.
    const float dead = TiltSteering::kDeadZoneDegrees, full = TiltSteering::kFullLockDegrees;
    struct Case {
        const char* what;
        float degrees;  // from the middle
        float steer;
    } cases[] = {{"inside the dead zone", dead - 1, 0},
                 {"a little right", dead + (full - dead) / 2, 0.5f},
                 {"full lock right", full, 1},
                 {"past full lock", full + 20, 1},
                 {"a little left", -(dead + (full - dead) / 2), -0.5f},
                 {"full lock left", -full - 5, -1},
                 {"back to the middle", 0, 0}};
    // The cases share one filter and one middle, so each starts from where the last one ended. The
    // tolerance leaves room for a filter that has not quite settled.
    for (const Case& c : cases) EXPECT_NEAR(steerAt(20 + c.degrees), c.steer, 0.02f) << c.what;
    // Lying nearly flat the angle is noise: the last steer holds.
    steerAt(20 + full);
    // Only 1.0 of gravity is left in the screen's plane. Taken at its word, this angle would be
    // full left, so a steer still at 1 shows that the reading was passed over.
    EXPECT_NEAR(steerAt(20 - full, 1.0f), 1, 0.02f) << "flat";
    // Another sensor's readings do not steer.
    EXPECT_NEAR(steerAt(20, 9.81f, 8), 1, 0.02f) << "another sensor";
    // A new race: the middle is wherever the phone is then.
    in.setTiltSteering(true, true);
    // The same reading would be 30 degrees left of the old middle, so a steer of 0 shows that the
    // middle was taken afresh.
    EXPECT_FLOAT_EQ(steerAt(-10), 0);
    EXPECT_NEAR(steerAt(-10 + full), 1, 0.02f);
    // Buttons chosen: the tilt steers nothing.
    in.setTiltSteering(false, false);
    // This angle gave full right a moment ago. endFrame has to write 0 when tilt is off; leaving
    // the old value would keep the car turning.
    EXPECT_FLOAT_EQ(steerAt(-10 + full), 0);
    // No accelerometer: tilt cannot be on, whatever was chosen.
    SdlInput none;
    none.useAccelerometer(-1);
    EXPECT_FALSE(none.setTiltSteering(true, true));
}

TEST(Rumble, WallHitsAndHardLandingsAreToldFromTheCarsVelocity) {
    struct Case {
        const char* what;
        std::vector<std::pair<Vec3, Vec3>> steps;  // position, velocity at each fixed step
        std::optional<Jolt> last;                  // what the last step tells
    } cases[] = {
        {"cruising", {{{0, 0, 0}, {30, 0, 0}}, {{0.5f, 0, 0}, {30, 0, 0}}}, std::nullopt},
        {"braking hard", {{{0, 0, 0}, {30, 0, 0}}, {{0.5f, 0, 0}, {29.8f, 0, 0}}}, std::nullopt},
        {"into a wall", {{{0, 0, 0}, {30, 0, 0}}, {{0.5f, 0, 0}, {18, 0, 6}}}, Jolt::WallHit},
        {"a hard landing", {{{0, 3, 0}, {30, -8, 0}}, {{0.5f, 2.9f, 0}, {30, -0.5f, 0}}}, Jolt::HardLanding},
        {"a soft landing", {{{0, 1, 0}, {30, -2, 0}}, {{0.5f, 1, 0}, {30, 0, 0}}}, std::nullopt},
        {"put back on the road", {{{0, 0, 0}, {30, 0, 0}}, {{-40, 0, 0}, {0, 0, 0}}}, std::nullopt},
        {"the first step", {{{0, 0, 0}, {30, 0, 0}}}, std::nullopt},
    };
    // The sideways speed lost in one step tells a wall: from (30, 0) to (18, 6) is a change of
    // about 13.4 m/s, while hard braking here takes only 0.2. A landing goes by vertical speed:
    // 7.5 lost is hard, 2 is soft. The car put back on the road loses 30 at once, but its position
    // also leaps by 40.5 m, so that step is no hit.
    for (const Case& c : cases) {
        // The watch compares each step with the one before, so every case needs a new one; a first
        // step has nothing to compare with and tells nothing.
        JoltWatch w;
        std::optional<Jolt> got;
        for (auto& [p, v] : c.steps) got = w.step(p, v);
        EXPECT_EQ(got, c.last) << c.what;
    }
}

// A virtual gamepad that records the rumbles it is asked for.
struct VirtualPad {
    // SDL calls a plain C function and hands back the userdata of the description, which is how
    // the call finds its pad. Returning 0 reports success.
    static int SDLCALL rumble(void* self, Uint16 low, Uint16 high) {
        static_cast<VirtualPad*>(self)->asked.push_back({low, high});
        return 0;
    }
    std::vector<std::pair<Uint16, Uint16>> asked;
};

TEST(Rumble, TheGamepadShakesForWhatTheGameAsksUnlessSwitchedOffAndNothingHappensWithoutOne) {
    SdlInput in;
    in.start();
    Input input;
    // No pad and (here) no haptic device: nothing reached, nothing breaks.
    input.rumble(Jolt::Finish);
    // The queue is emptied even with nothing to shake; otherwise old jolts would wait and all go
    // off when a pad arrives.
    in.endFrame(input);
    EXPECT_TRUE(input.jolts().empty());
    EXPECT_EQ(in.rumble(pulseFor(Jolt::WallHit)), 0);

    VirtualPad pad;
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    // Six axes cover two sticks and two triggers.
    desc.naxes = 6;
    desc.nbuttons = 15;
    desc.userdata = &pad;
    desc.Rumble = &VirtualPad::rumble;
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(index, 0) << SDL_GetError();
    SDL_Event e{};
    while (SDL_PollEvent(&e)) in.handle(e, input, 1, 100, 100);  // the pad arrives
    struct Case {
        const char* what;
        bool on;
        std::vector<Jolt> asked;
    } cases[] = {{"a wall and a landing", true, {Jolt::WallHit, Jolt::HardLanding}},
                 {"the finish", true, {Jolt::Finish}},
                 {"switched off", false, {Jolt::WallHit}}};
    for (const Case& c : cases) {
        // The pad is shared by all cases, so the calls of the case before have to go first.
        pad.asked.clear();
        in.setRumble(c.on);
        for (Jolt j : c.asked) input.rumble(j);
        in.endFrame(input);
        // Each jolt makes one call of its own, in the order asked, which lets the loop below pair
        // them by index. Switched off, the pad hears nothing.
        ASSERT_EQ(pad.asked.size(), c.on ? c.asked.size() : 0u) << c.what;
        for (size_t i = 0; i < pad.asked.size(); ++i) {
            const RumblePulse p = pulseFor(c.asked[i]);
            // A pulse gives its strengths as fractions, and SDL wants 16 bits: 0.5 is 32767.5,
            // which may go either way, hence the tolerance of 1.
            EXPECT_NEAR(pad.asked[i].first, p.low * 65535, 1) << c.what;
            EXPECT_NEAR(pad.asked[i].second, p.high * 65535, 1) << c.what;
        }
        EXPECT_TRUE(input.jolts().empty()) << "taken, played or not";
    }
    // SDL holds a pointer to the local pad, so the device has to be detached before that pad goes
    // out of scope.
    SDL_JoystickDetachVirtual(index);
}

}  // namespace
}  // namespace lap
