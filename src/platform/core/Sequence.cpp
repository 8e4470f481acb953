// The pool behind coroutine frames and the hand-off of a waiting sequence to
// its engine.
#include "platform/core/Sequence.h"

#include "platform/core/Engine.h"

#include <new>

namespace lap {
namespace sequence_pool {
namespace {
// Size classes of 64 bytes up to 1 KiB; larger frames use the heap.
constexpr std::size_t kStep = 64;
constexpr std::size_t kClasses = 16;
struct FreeBlock {
    FreeBlock* next;
};
FreeBlock* freeLists[kClasses] = {};

std::size_t classOf(std::size_t size) { return (size + kStep - 1) / kStep - 1; }
}  // namespace

void* allocate(std::size_t size) {
    std::size_t c = classOf(size);
    if (c >= kClasses) return ::operator new(size);
    if (FreeBlock* b = freeLists[c]) {
        freeLists[c] = b->next;
        return b;
    }
    return ::operator new((c + 1) * kStep);
}

void release(void* p, std::size_t size) {
    std::size_t c = classOf(size);
    if (c >= kClasses) {
        ::operator delete(p);
        return;
    }
    auto* b = static_cast<FreeBlock*>(p);
    b->next = freeLists[c];
    freeLists[c] = b;
}
}  // namespace sequence_pool

void Wait::await_suspend(Sequence::Handle h) { h.promise().engine->parkSequence(h, seconds); }

}  // namespace lap
