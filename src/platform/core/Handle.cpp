// The slot table behind every handle: freed slots are reused with a new
// generation, so old handles to them test empty.
#include "platform/core/Handle.h"

#include <cstdlib>
#include <new>

namespace lap {

HandleTable::Slot* HandleTable::slots_ = nullptr;
uint32_t HandleTable::size_ = 0;
uint32_t HandleTable::capacity_ = 0;
uint32_t HandleTable::freeHead_ = 0;
uint32_t HandleTable::live_ = 0;

Handle HandleTable::add(void* target) {
    uint32_t index;
    if (freeHead_ != 0) {
        index = freeHead_ - 1;
        freeHead_ = slots_[index].nextFree;
    } else {
        if (size_ == capacity_) {
            uint32_t cap = capacity_ ? capacity_ * 2 : 1024;
            void* grown = std::realloc(slots_, sizeof(Slot) * cap);
            if (!grown) throw std::bad_alloc();
            slots_ = static_cast<Slot*>(grown);
            for (uint32_t i = capacity_; i < cap; ++i) slots_[i] = Slot{};
            capacity_ = cap;
        }
        index = size_++;
    }
    Slot& s = slots_[index];
    s.target = target;
    if (++s.gen == 0) s.gen = 1;
    ++live_;
    return {index, s.gen};
}

void HandleTable::remove(Handle h) {
    if (get(h) == nullptr) return;
    Slot& s = slots_[h.index];
    s.target = nullptr;
    if (++s.gen == 0) s.gen = 1;  // old handles stop matching at once
    s.nextFree = freeHead_;
    freeHead_ = h.index + 1;
    --live_;
}

}  // namespace lap
