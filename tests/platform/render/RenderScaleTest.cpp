// The resolution scale against a simulated phone: a frame costs a fixed part
// plus a part that grows with the pixels drawn (the square of the scale).
#include "platform/render/RenderScale.h"

#include <gtest/gtest.h>

#include <cmath>

namespace lap {
namespace {

constexpr double kBudget = 1.0 / 60;

struct Load {
    double fixedMs, pixelMs;  // at scale 1
    double at(float scale) const { return (fixedMs + pixelMs * scale * scale) / 1000; }
};

// Runs `seconds` of 60 fps frames; returns how often the scale changed.
int run(RenderScale& s, const Load& load, double seconds) {
    int changes = 0;
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
        float before = s.scale();
        s.frame(load.at(s.scale()), kBudget);
        if (s.scale() != before) ++changes;
    }
    return changes;
}

TEST(RenderScale, AHeavyLoadSettlesOnAScaleThatFitsAndAnEasedOneReturnsToFull) {
    struct Case {
        Load load;
        float lowest, highest;  // where it must settle
    };
    const Case cases[] = {
        {{2, 10}, 1.0f, 1.0f},    // fits at full scale: never leaves it
        {{3, 22}, 0.75f, 0.85f},  // 25 ms at full scale: fits from about 0.8
        {{4, 60}, 0.6f, 0.6f},    // hopeless: the lowest, never below
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.load.pixelMs);
        RenderScale s;
        run(s, c.load, 20);
        EXPECT_GE(s.scale(), c.lowest - 1e-4f);
        EXPECT_LE(s.scale(), c.highest + 1e-4f);
        // A steady load does not see-saw: the failed tries to rise get rarer.
        EXPECT_LE(run(s, c.load, 60), 8);
        // The load eases: back to full scale within a few seconds.
        run(s, {2, 5}, 6);
        EXPECT_FLOAT_EQ(s.scale(), 1.0f);
    }
}

TEST(RenderScale, WhenPixelsAreNotWhatIsSlowTheViewStaysSharp) {
    // 30 ms a frame whatever the scale (presenting, say): a drop buys nothing,
    // so it is undone, and tried ever more rarely.
    RenderScale s;
    const Load load{30, 2};
    int blurred = 0;
    for (int i = 0; i < 60 * 60; ++i) {
        s.frame(load.at(s.scale()), kBudget);
        if (s.scale() < 1.0f) ++blurred;
    }
    EXPECT_LT(blurred, 60 * 60 / 20);
}

TEST(RenderScale, ADropIsHeldOnlyWhereItPaysForTheStretchOntoTheScreen) {
    // Below full scale the view is stretched onto the picture: one more pass
    // over every pixel. Where that pass is cheap (a phone's GPU) a drop pays
    // and holds, also one that helps without fitting at once; where it costs
    // about what the pixels saved (a software GPU) the view stays sharp. Just
    // under full scale the stretch costs more than the pixels save, so no
    // scale between 0.8 and full is ever tried.
    struct Case {
        const char* what;
        double fixedMs, pixelMs, stretchMs;
        bool holds;
    } cases[] = {{"a cheap stretch", 3, 22, 2, true},
                 {"a stretch as dear as the pixels", 2, 24, 14, false},
                 {"drops that help a little each", 14, 8, 1, true},
                 {"just over budget", 2, 17, 3, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RenderScale s;
        int reduced = 0;
        for (int i = 0; i < 60 * 60; ++i) {
            const float k = s.scale();
            s.frame((c.fixedMs + c.pixelMs * k * k + (k < 1 ? c.stretchMs : 0)) / 1000, kBudget);
            if (i >= 10 * 60) reduced += s.scale() < 1;
            EXPECT_FALSE(s.scale() > 0.8001f && s.scale() < 0.9999f) << s.scale();
        }
        if (c.holds)
            EXPECT_GT(reduced, 50 * 60 * 9 / 10);
        else
            EXPECT_LT(reduced, 50 * 60 / 20);
    }
}

TEST(RenderScale, OneSlowFrameAWindowOrAnUnmeasurableOneChangesNothing) {
    RenderScale s;
    for (int i = 0; i < 600; ++i) s.frame(i % 10 == 0 ? 0.2 : 0.010, kBudget);  // a hitch every tenth frame
    EXPECT_FLOAT_EQ(s.scale(), 1.0f);
    for (double bad : {std::nan(""), -1.0, 0.0, HUGE_VAL})
        for (int i = 0; i < 100; ++i) s.frame(bad, kBudget);
    EXPECT_FLOAT_EQ(s.scale(), 1.0f);
}

TEST(RenderScale, AFixedScaleHoldsWhateverTheFramesTake) {
    RenderScale s;
    s.fix(0.8f);
    run(s, {4, 60}, 10);
    EXPECT_FLOAT_EQ(s.scale(), 0.8f);
    s.fix(0.2f);  // out of range: clamped
    EXPECT_FLOAT_EQ(s.scale(), RenderScale::kLowest);
    s.fix(std::nanf(""));
    EXPECT_FLOAT_EQ(s.scale(), 1.0f);
    s.follow();
    run(s, {4, 60}, 10);
    EXPECT_LT(s.scale(), 1.0f);
}

}  // namespace
}  // namespace lap
