// Keys of the progress store. A key never written reads 0.
#pragma once

#include <string_view>

namespace lap::keys {
inline constexpr std::string_view PointCount = "PointCount";  // int: the point balance
inline constexpr std::string_view TimerCount = "TimerCount";  // float: play time, seconds
// int: selection 1 to 7 is unlocked when its key holds 1 or more; selection 0 has no key.
inline constexpr std::string_view Fill[8] = {"", "Fill1", "Fill2", "Fill3", "Fill4", "Fill5", "Fill6", "Fill7"};
// int: races started so far, any race; each start draws its field's variety from it.
inline constexpr std::string_view RaceAttempts = "RaceAttempts";
}  // namespace lap::keys
