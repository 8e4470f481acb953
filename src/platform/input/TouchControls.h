// The on-screen driving controls for phones: steer left and steer right at
// the bottom left, brake and throttle at the bottom right. Any held pointer
// inside a button presses it; several fingers press several buttons.
#pragma once

#include "platform/input/Input.h"
#include "platform/input/Pointers.h"

#include <array>
#include <vector>

namespace lap {

struct ScreenRect {
    float x = 0, y = 0, w = 0, h = 0;  // pixels from the top-left corner
    bool contains(float px, float py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};

enum class TouchButton { SteerLeft, SteerRight, Brake, Throttle };

struct TouchLayout {
    std::array<ScreenRect, 4> buttons;  // indexed by TouchButton
    const ScreenRect& operator[](TouchButton b) const { return buttons[static_cast<size_t>(b)]; }
};

// Thumb-sized on any phone: the buttons' side, the gap between the two of a
// pair and the margin to the screen's edges, in millimetres.
inline constexpr float kTouchButtonMm = 14, kTouchGapMm = 2.5f, kTouchMarginMm = 5;

// The buttons for a picture of `width` x `height` pixels. With the display's
// `pixelsPerMm` they are sized and placed in millimetres (smaller only where
// they would not fit); without it (0: the display does not say) in units of the
// 1280x720 reference layout, `scale` pixels each.
TouchLayout touchLayout(float width, float height, float scale, float pixelsPerMm = 0);
// What the held pointers press, as driving input.
DriveInput touchDrive(const TouchLayout& layout, const std::vector<Pointer>& held);
// Which buttons are held, for drawing them pressed.
std::array<bool, 4> touchPressed(const TouchLayout& layout, const std::vector<Pointer>& held);
// Adds one source of driving input to another, each part kept in its range.
DriveInput combineDrive(const DriveInput& a, const DriveInput& b);

}  // namespace lap
