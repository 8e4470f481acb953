// Generation-checked handles. Scene objects and components are reached through
// these instead of raw pointers, so a reference to something destroyed tests
// empty instead of dangling.
#pragma once

#include <cstdint>

namespace lap {

struct Handle {
    uint32_t index = 0;
    uint32_t gen = 0;  // 0 never names a live slot
    bool operator==(const Handle&) const = default;
};

// One process-wide table of live objects and components. Single-threaded,
// like everything the game thread touches.
class HandleTable {
public:
    static Handle add(void* target);
    static void remove(Handle h);
    static void* get(Handle h) {
        if (h.gen == 0 || h.index >= size_) return nullptr;
        const Slot& s = slots_[h.index];
        return s.gen == h.gen ? s.target : nullptr;
    }
    static uint32_t liveCount() { return live_; }

private:
    struct Slot {
        void* target = nullptr;
        uint32_t gen = 0;
        uint32_t nextFree = 0;
    };
    static Slot* slots_;
    static uint32_t size_;
    static uint32_t capacity_;
    static uint32_t freeHead_;  // index + 1, 0 when empty
    static uint32_t live_;
};

}  // namespace lap
