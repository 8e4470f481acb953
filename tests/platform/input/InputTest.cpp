// Driving input from every source: the on-screen touch buttons, gamepads and
// keys, and how they add up to the one input the car reads.
#include "platform/input/Input.h"
#include "platform/input/SdlInput.h"
#include "platform/input/TouchControls.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace lap {
namespace {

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
    for (auto [w, h, s] :
         {std::tuple{1280.0f, 720.0f, 1.0f}, std::tuple{2340.0f, 1080.0f, 1.5f}, std::tuple{640.0f, 360.0f, 0.5f}}) {
        TouchLayout l = touchLayout(w, h, s);
        for (TouchButton b : {TouchButton::SteerLeft, TouchButton::SteerRight}) EXPECT_LT(l[b].x + l[b].w, w / 2);
        for (TouchButton b : {TouchButton::Brake, TouchButton::Throttle}) EXPECT_GT(l[b].x, w / 2);
        for (const ScreenRect& r : l.buttons) {
            EXPECT_GT(r.y, h / 2);
            EXPECT_LE(r.y + r.h, h);
            EXPECT_GE(r.x, 0);
            EXPECT_LE(r.x + r.w, w);
        }
        EXPECT_LT(l[TouchButton::SteerLeft].x, l[TouchButton::SteerRight].x);
        EXPECT_LT(l[TouchButton::Brake].x, l[TouchButton::Throttle].x);
    }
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
    for (const Case& c : cases) expectDrive(padDrive(c.pad), c.want, c.what);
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
    in.handle(e, input, 2, 2000, 1000);
    EXPECT_EQ(in.pointers().held().size(), 1u);
    EXPECT_EQ(in.pointers().events().size(), 3u);
}

TEST(DriveInput, KeysPadAndTouchAddUpWithinRange) {
    Input input;
    input.extraDrive = combineDrive(padDrive({.leftX = 32767, .rightTrigger = 32767}), DriveInput{1, 0, 1});
    input.setKey(Key::Left, true);
    DriveInput d = input.drive();
    EXPECT_FLOAT_EQ(d.throttle, 1);
    EXPECT_FLOAT_EQ(d.steer, 0);  // pad and touch right (clamped to 1), the key left
}

}  // namespace
}  // namespace lap
