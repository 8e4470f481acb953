// The 3D view's resolution scale, following the frame time: down when frames
// run over their budget, back up step by step when they keep to it, or fixed
// when the player chose so. Pixels cost with the square of the scale, so a drop
// aims at the scale whose frames would fit (0.8 at most: just under full scale
// the stretch onto the picture costs more than the pixels save); a drop that
// does not make frames faster is undone, one that helps is held, and a rise
// that fails waits twice as long before the next try, so a steady load settles
// instead of see-sawing.
#pragma once

#include <array>

namespace lap {

class RenderScale {
public:
    static constexpr float kLowest = 0.6f;
    static constexpr int kWindow = 30;  // frames judged together (half a second at 60 fps)
    // The player's choice in the store: 0 (never written) follows the frame
    // time, 60 to 100 fixes the scale at that many percent.
    static constexpr const char* kStoreKey = "renderScale";

    // Fixed at `scale` (clamped to kLowest..1), or following the frame time.
    void fix(float scale);
    void follow();
    bool fixed() const { return fixed_; }
    float scale() const { return scale_; }

    // One frame whose work took `busySeconds` (not counting a wait for the
    // display), against a budget of `budgetSeconds` a frame; returns the scale
    // for the next frame. Frames that are not finite or positive are ignored.
    float frame(double busySeconds, double budgetSeconds);

private:
    void judge(double budget);

    std::array<double, kWindow> frames_{};
    int count_ = 0;
    float scale_ = 1;
    bool fixed_ = false;
    int calm_ = 0;         // windows in a row within budget
    int riseAfter_ = 4;    // calm windows before the next step up
    bool rising_ = false;  // the last change was a step up, not yet proven
    float dropFrom_ = 0;   // the scale before the last drop, while it is not yet proven
    double dropMedian_ = 0;
    int hold_ = 0;  // windows before the next drop may be tried
};

}  // namespace lap
