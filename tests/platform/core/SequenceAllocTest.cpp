// Starting a timed sequence every frame must not touch the heap once warm:
// some behaviours start one each frame. Counts every operator new of the binary.
#include "platform/core/Engine.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long> allocations{0};
}

// The replacements below pair malloc with free on purpose.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t n) {
    ++allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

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
    long before = allocations.load();
    for (int i = 0; i < 120; ++i) e.frame(0.1f);
    EXPECT_EQ(allocations.load() - before, 0);
    EXPECT_GT(b->done, 200);
}

}  // namespace
}  // namespace lap
