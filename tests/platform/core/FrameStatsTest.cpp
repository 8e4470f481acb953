// Frame figures: rate, median and 99th percentile of the frames in the window.
#include "platform/core/FrameStats.h"

#include <gtest/gtest.h>

namespace lap {
namespace {

TEST(FrameStats, FiguresOfASteadyRunWithHitches) {
    FrameStats s;
    EXPECT_EQ(s.figures().frames, 0u);
    // 198 frames of 1/60 s and two hitches of 50 ms: the median does not
    // notice them, the 99th percentile does.
    for (int i = 0; i < 200; ++i) s.add(i == 50 || i == 150 ? 0.050 : 1.0 / 60);
    const FrameFigures f = s.figures();
    EXPECT_EQ(f.frames, 200u);
    EXPECT_NEAR(f.fps, 200 / (198.0 / 60 + 0.1), 1e-3);
    EXPECT_NEAR(f.medianMs, 16.667, 1e-2);
    EXPECT_NEAR(f.p99Ms, 16.667, 1e-2) << "2 of 200 are beyond the 99th percentile";
    s.add(0.050);
    EXPECT_NEAR(s.figures().p99Ms, 50, 1e-3) << "3 of 201 are not";
}

TEST(FrameStats, OnlyTheLastSecondsCount) {
    FrameStats s(1.0);
    for (int i = 0; i < 100; ++i) s.add(0.1);      // ten seconds at 10 fps
    for (int i = 0; i < 60; ++i) s.add(1.0 / 60);  // then a second at 60
    const FrameFigures f = s.figures();
    EXPECT_EQ(f.frames, 60u);
    EXPECT_NEAR(f.fps, 60, 1e-3);
    EXPECT_NEAR(f.p99Ms, 16.667, 1e-2);
    // More frames than it keeps: the newest are the ones that count.
    FrameStats fast(100.0);
    for (size_t i = 0; i < FrameStats::kCapacity + 10; ++i) fast.add(i < 10 ? 1.0 : 0.001);
    EXPECT_EQ(fast.figures().frames, FrameStats::kCapacity);
    EXPECT_NEAR(fast.figures().p99Ms, 1, 1e-4);
}

}  // namespace
}  // namespace lap
