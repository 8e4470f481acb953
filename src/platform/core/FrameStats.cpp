// Frame figures over the newest frames that fit in the window of seconds.
#include "platform/core/FrameStats.h"

#include <algorithm>
#include <cmath>

namespace lap {

void FrameStats::add(double seconds) {
    if (!(seconds >= 0) || !std::isfinite(seconds)) return;
    times_[head_] = static_cast<float>(seconds);
    head_ = (head_ + 1) % kCapacity;
    count_ = std::min(count_ + 1, kCapacity);
}

FrameFigures FrameStats::figures() const {
    FrameFigures f;
    double total = 0;
    size_t n = 0;
    // Newest first, until the window is full.
    while (n < count_) {
        const float t = times_[(head_ + kCapacity - 1 - n) % kCapacity];
        if (n > 0 && total + t > window_ + 1e-6) break;  // float sums of a full window land a hair over
        scratch_[n++] = t;
        total += t;
    }
    if (n == 0) return f;
    f.frames = n;
    f.fps = total > 0 ? static_cast<double>(n) / total : 0;
    // Nearest rank: the smallest time that at least `share` of the frames do not exceed.
    auto rank = [&](double share) {
        const size_t k =
            std::min(n - 1, static_cast<size_t>(std::max(1.0, std::ceil(share * static_cast<double>(n)))) - 1);
        std::nth_element(scratch_.begin(), scratch_.begin() + static_cast<std::ptrdiff_t>(k),
                         scratch_.begin() + static_cast<std::ptrdiff_t>(n));
        return static_cast<double>(scratch_[k]) * 1000;
    };
    f.medianMs = rank(0.5);
    f.p99Ms = rank(0.99);
    return f;
}

}  // namespace lap
