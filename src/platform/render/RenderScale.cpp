// Judged once a window of frames by its median, so one slow frame (a scene
// load, a hiccup of the system) never changes the picture.
#include "platform/render/RenderScale.h"

#include <algorithm>
#include <cmath>

namespace lap {

namespace {
constexpr float kStep = 0.1f;
constexpr int kLongestWait = 64;  // windows: about half a minute at 60 fps
// Below full scale the view is stretched onto the picture, one more pass over
// every pixel. On a software GPU that pass costs what a third to a half of the
// view's pixels do, so a scale just under full costs more than full: a drop
// from full goes at least this far, and a rise from here goes back to full.
constexpr float kHighestBelowFull = 0.8f;
}  // namespace

void RenderScale::fix(float scale) {
    fixed_ = true;
    scale_ = std::isfinite(scale) ? std::clamp(scale, kLowest, 1.0f) : 1.0f;
    count_ = 0;
}

void RenderScale::follow() {
    if (!fixed_) return;
    fixed_ = false;
    count_ = 0;
    calm_ = 0;
    riseAfter_ = 4;
    rising_ = false;
    dropFrom_ = 0;
    hold_ = 0;
}

float RenderScale::frame(double busySeconds, double budgetSeconds) {
    if (fixed_ || !std::isfinite(busySeconds) || busySeconds <= 0 || !(budgetSeconds > 0)) return scale_;
    frames_[static_cast<size_t>(count_++)] = busySeconds;
    if (count_ == kWindow) {
        judge(budgetSeconds);
        count_ = 0;
    }
    return scale_;
}

void RenderScale::judge(double budget) {
    std::nth_element(frames_.begin(), frames_.begin() + kWindow / 2, frames_.end());
    const double median = frames_[kWindow / 2];
    if (hold_ > 0) --hold_;
    if (median > budget * 1.1) {
        if (rising_) riseAfter_ = std::min(riseAfter_ * 2, kLongestWait);
        rising_ = false;
        calm_ = 0;
        // A drop that bought nothing (the time goes elsewhere: presenting, the
        // game's own work) is undone, and not tried again for a while. One
        // that helps is held, even where the frames do not fit yet.
        if (dropFrom_ > 0 && median > dropMedian_ * 0.97) {
            scale_ = dropFrom_;
            dropFrom_ = 0;
            hold_ = riseAfter_;
            riseAfter_ = std::min(riseAfter_ * 2, kLongestWait);
            return;
        }
        dropFrom_ = 0;
        if (hold_ > 0) return;
        // Over: straight to the scale whose pixels would fit in 90% of the
        // budget, at least one small step and at most two big ones.
        float aim = scale_ * static_cast<float>(std::sqrt(budget * 0.9 / median));
        aim = std::clamp(aim, scale_ - 2 * kStep, std::min(scale_ - 0.05f, kHighestBelowFull));
        const float next = std::max(kLowest, std::round(aim * 20) / 20);  // in steps of 0.05
        if (next < scale_) {
            dropFrom_ = scale_;
            dropMedian_ = median;
            scale_ = next;
        }
        return;
    }
    dropFrom_ = 0;
    // Within budget. A rise that held makes the next one come sooner.
    if (rising_) riseAfter_ = std::max(4, riseAfter_ / 2);
    rising_ = false;
    // Frames well under budget show room to spare (a display's wait hides it,
    // so without that the scale tries a step up now and then).
    const int wait = median < budget * 0.6 ? 2 : riseAfter_;
    if (scale_ >= 1.0f || ++calm_ < wait) return;
    calm_ = 0;
    rising_ = true;
    scale_ = scale_ + kStep > kHighestBelowFull + 1e-4f ? 1.0f : scale_ + kStep;
}

}  // namespace lap
