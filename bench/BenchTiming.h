// Timing helpers shared by the bench programs' own median measurements (the
// "ratio ..." lines they end with).
#pragma once

#include <algorithm>
#include <chrono>
#include <vector>

namespace lap::bench {

// Microseconds one call of f takes.
template <class F>
double micros(F&& f) {
    auto a = std::chrono::steady_clock::now();
    f();
    auto b = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::micro>(b - a).count();
}

inline double median(std::vector<double> t) {
    if (t.empty()) return 0;
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

}  // namespace lap::bench
