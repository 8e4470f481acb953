// Counts every operator new of the test program it is included in. Include it
// in exactly one source file of a test program; read `allocationCount`.
#pragma once

#include <atomic>
#include <cstdlib>
#include <new>

namespace lap::testing {
inline std::atomic<long> allocationCount{0};
}

// The replacements pair malloc with free on purpose.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t n) {
    ++lap::testing::allocationCount;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
