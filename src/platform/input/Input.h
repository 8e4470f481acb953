// What the player pressed this frame: keys held and keys that went down in
// this frame, fed from SDL events or from a headless script.
#pragma once

#include "platform/input/Rumble.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace lap {

// Laid out by hand: clang-format lays a list macro out differently on every run.
// clang-format off
#define LAP_KEYS(KEY)                                                                              \
    KEY(Escape) KEY(R) KEY(Up) KEY(Down) KEY(Left) KEY(Right) KEY(Return) KEY(Space)               \
    KEY(Backspace) KEY(Tab)                                                                        \
    KEY(F1) KEY(F2) KEY(F3) KEY(F4) KEY(F5) KEY(F6) KEY(F7) KEY(F8) KEY(F9) KEY(F10) KEY(F11)      \
    KEY(F12)                                                                                       \
    KEY(A) KEY(B) KEY(C) KEY(D) KEY(E) KEY(F) KEY(G) KEY(H) KEY(I) KEY(J) KEY(K) KEY(L) KEY(M)     \
    KEY(N) KEY(O) KEY(P) KEY(Q) KEY(S) KEY(T) KEY(U) KEY(V) KEY(W) KEY(X) KEY(Y) KEY(Z)            \
    KEY(Num0) KEY(Num1) KEY(Num2) KEY(Num3) KEY(Num4) KEY(Num5) KEY(Num6) KEY(Num7) KEY(Num8)      \
    KEY(Num9) KEY(LeftShift) KEY(RightShift) KEY(PadA)
// clang-format on

// PadA is a gamepad's A button as a press (it also throttles, through the pad's driving input).
enum class Key : uint8_t {
#define LAP_KEY_ENUM(k) k,
    LAP_KEYS(LAP_KEY_ENUM)
#undef LAP_KEY_ENUM
        Count
};

constexpr std::size_t kKeyCount = static_cast<std::size_t>(Key::Count);

// "Escape", "R", "Up", "F12", "Num1"... The name scripts and key maps use.
std::string_view keyName(Key key);
std::optional<Key> keyFromName(std::string_view name);

// Driving controls in one place, whatever they come from (keys, pad, touch).
struct DriveInput {
    float throttle = 0;  // 0..1
    float brake = 0;     // 0..1; held at a standstill it reverses
    float steer = 0;     // -1 (left) .. 1 (right)
};

class Input {
public:
    // Clears the went-down flags; the engine calls it once at the start of the input step.
    void beginFrame() { wentDown_.fill(false); }
    void setKey(Key key, bool pressed) {
        auto i = static_cast<std::size_t>(key);
        if (pressed && !held_[i]) wentDown_[i] = true;
        held_[i] = pressed;
    }
    void releaseAll() { held_.fill(false); }
    bool keyDown(Key key) const { return wentDown_[static_cast<std::size_t>(key)]; }
    bool keyHeld(Key key) const { return held_[static_cast<std::size_t>(key)]; }
    // Sets a key's state as a recording saw it at the end of an input step:
    // `wentDown` without `held` is a key tapped within one frame.
    void restoreKey(Key key, bool held, bool wentDown) {
        auto i = static_cast<std::size_t>(key);
        held_[i] = held;
        wentDown_[i] = wentDown;
    }

    // Keys first; a pad or the touch controls add to it through `extraDrive`.
    DriveInput drive() const;
    DriveInput extraDrive;

    // A computer driver steers the player's car while this is on (scripts, demos).
    bool autodrive = false;
    // Asks for a rumble in the player's hands; the platform plays it (or not:
    // no device, switched off, a headless run) and takes it at its next input step.
    void rumble(Jolt jolt) {
        if (jolts_.size() < kMostJolts) jolts_.push_back(jolt);  // none taken (headless): a few kept
    }
    const std::vector<Jolt>& jolts() const { return jolts_; }
    void clearJolts() { jolts_.clear(); }

    // Tilting the phone steers (the player chose it and there is an
    // accelerometer): the touch steering buttons step aside, GO and BRAKE stay.
    bool tiltSteering = false;

private:
    static constexpr size_t kMostJolts = 8;
    std::vector<Jolt> jolts_;
    std::array<bool, kKeyCount> held_{};
    std::array<bool, kKeyCount> wentDown_{};
};

}  // namespace lap
