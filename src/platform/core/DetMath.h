// Float trigonometry that gives the same bits on every CPU we ship on.
// glibc's tanf, asinf, acosf, atanf and atan2f differ by one ulp between
// x86-64 and aarch64 on a few inputs, which is enough to split a replay; their
// double versions agree, so game code calls these instead of the float ones.
// (sinf, cosf, sincosf, expf, powf and hypotf already agree and are left alone.)
#pragma once

#include <cmath>

namespace lap::det {

inline float tan(float x) { return static_cast<float>(std::tan(static_cast<double>(x))); }
inline float asin(float x) { return static_cast<float>(std::asin(static_cast<double>(x))); }
inline float acos(float x) { return static_cast<float>(std::acos(static_cast<double>(x))); }
inline float atan(float x) { return static_cast<float>(std::atan(static_cast<double>(x))); }
inline float atan2(float y, float x) {
    return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)));
}

}  // namespace lap::det
