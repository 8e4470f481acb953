// Layout and mapping of the on-screen driving controls.
#include "platform/input/TouchControls.h"

#include <algorithm>

namespace lap {

// Starts from the reference layout's sizes and replaces all three when the display's density is
// known; only the millimetre sizes are checked for fit.
TouchLayout touchLayout(float width, float height, float scale, float pixelsPerMm) {
    float size = 150 * scale, gap = 24 * scale, margin = 36 * scale;
    if (pixelsPerMm > 0) {
        size = kTouchButtonMm * pixelsPerMm;
        gap = kTouchGapMm * pixelsPerMm;
        margin = kTouchMarginMm * pixelsPerMm;
        // Both pairs and a third of the width between them, under half the height.
        const float across = 4 * size + 2 * gap + 2 * margin,
                    fit = std::min(width / (across * 1.5f), height * 0.45f / (size + margin));
        // One factor shrinks all three, keeping the proportions. For 1280x720 at 16 pixels per mm,
        // size 224, gap 40 and margin 80 make 1136 across; 1280 / 1704 is about 0.75, so the
        // buttons become about 168 pixels wide.
        if (fit < 1) {
            size *= fit;
            gap *= fit;
            margin *= fit;
        }
    }
    const float top = height - margin - size;
    TouchLayout l;
    l.buttons[static_cast<size_t>(TouchButton::SteerLeft)] = {margin, top, size, size};
    l.buttons[static_cast<size_t>(TouchButton::SteerRight)] = {margin + size + gap, top, size, size};
    l.buttons[static_cast<size_t>(TouchButton::Brake)] = {width - margin - 2 * size - gap, top, size, size};
    l.buttons[static_cast<size_t>(TouchButton::Throttle)] = {width - margin - size, top, size, size};
    return l;
}

// Tests every held pointer against every button, so a finger that slides from one button to
// another switches without lifting.
std::array<bool, 4> touchPressed(const TouchLayout& layout, const std::vector<Pointer>& held) {
    std::array<bool, 4> on{};
    for (const Pointer& p : held)
        for (size_t i = 0; i < on.size(); ++i)
            if (layout.buttons[i].contains(p.x, p.y)) on[i] = true;
    return on;
}

// Holding both steering buttons cancels out to 0; brake and throttle are independent and can both
// be 1.
DriveInput touchDrive(const TouchLayout& layout, const std::vector<Pointer>& held) {
    auto on = touchPressed(layout, held);
    DriveInput d;
    d.steer = (on[static_cast<size_t>(TouchButton::SteerRight)] ? 1.0f : 0.0f) -
              (on[static_cast<size_t>(TouchButton::SteerLeft)] ? 1.0f : 0.0f);
    d.brake = on[static_cast<size_t>(TouchButton::Brake)] ? 1.0f : 0.0f;
    d.throttle = on[static_cast<size_t>(TouchButton::Throttle)] ? 1.0f : 0.0f;
    return d;
}

// Sums are clamped, so 0.6 throttle from a pad plus a pressed button gives 1, not 1.6.
DriveInput combineDrive(const DriveInput& a, const DriveInput& b) {
    DriveInput d;
    d.throttle = std::clamp(a.throttle + b.throttle, 0.0f, 1.0f);
    d.brake = std::clamp(a.brake + b.brake, 0.0f, 1.0f);
    d.steer = std::clamp(a.steer + b.steer, -1.0f, 1.0f);
    return d;
}

}  // namespace lap
