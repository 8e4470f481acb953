// Frame figures of a window run: the real time of the frames of the last few
// seconds, as frames per second and the median and 99th percentile frame
// time. Fixed storage, so keeping and reading them costs no allocation.
#pragma once

#include <array>
#include <cstddef>

namespace lap {

struct FrameFigures {
    size_t frames = 0;    // frames in the window
    double fps = 0;       // frames per second over the window
    double medianMs = 0;  // frame time, milliseconds
    double p99Ms = 0;     // 99 % of the frames took no longer than this
};

class FrameStats {
public:
    static constexpr size_t kCapacity = 2048;  // a 5 s window at up to 400 fps

    explicit FrameStats(double windowSeconds = 5) : window_(windowSeconds) {}

    // One frame's real time, seconds (what passed since the frame before).
    void add(double seconds);
    // The figures of the frames of the last `window` seconds (all zero before any).
    FrameFigures figures() const;

private:
    double window_;
    std::array<float, kCapacity> times_{};  // ring, the newest at head_ - 1
    size_t head_ = 0, count_ = 0;
    mutable std::array<float, kCapacity> scratch_{};
};

}  // namespace lap
