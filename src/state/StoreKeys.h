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
// int: the best finishing time of race s (0 to 7) won by driving three laps (a
// win by the rewarded video does not count), in milliseconds; 0: none yet.
inline constexpr std::string_view BestTime[8] = {"BestTime0", "BestTime1", "BestTime2", "BestTime3",
                                                 "BestTime4", "BestTime5", "BestTime6", "BestTime7"};
// int: the fastest lap driven in race s, won or lost, in milliseconds; 0: none yet.
inline constexpr std::string_view BestLap[8] = {"BestLap0", "BestLap1", "BestLap2", "BestLap3",
                                                "BestLap4", "BestLap5", "BestLap6", "BestLap7"};
// int: 1 hides the ghost of the best run in races; 0 (never set) shows it.
inline constexpr std::string_view GhostsOff = "GhostsOff";
}  // namespace lap::keys
