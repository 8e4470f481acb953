// Starting a timed sequence every frame must not touch the heap once warm:
// some behaviours start one each frame. Counts every operator new of the binary.
#include "platform/core/Engine.h"

#include "support/CountingNew.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

using lap::testing::allocationCount;

namespace lap {
namespace {

struct EveryFrame : Behaviour {
    int done = 0;
    void update() override { startSequence(Later()); }
    Sequence Later() {
        co_await wait(0.5f);
        ++done;
    }
};

TEST(SequenceAlloc, StartingOneEveryFrameDoesNotAllocateOnceWarm) {
    Engine e;
    auto* b = e.createObject("o")->addComponent<EveryFrame>();
    for (int i = 0; i < 120; ++i) e.frame(0.1f);  // warm: pool and lists at their size
    long before = allocationCount.load();
    for (int i = 0; i < 120; ++i) e.frame(0.1f);
    EXPECT_EQ(allocationCount.load() - before, 0);
    EXPECT_GT(b->done, 200);
}

}  // namespace
}  // namespace lap
