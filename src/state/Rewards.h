// What a race pays and how the player's car is numbered on every screen.
// The garage numbers selection s as car 8 - s; the race HUD, the loading
// screen and the result screens use the same number so the player's car
// never changes its name between screens.
#pragma once

namespace lap::rewards {
inline constexpr int WinBonus = 50;  // points paid into "PointCount" for a won race
inline constexpr int carNumber(int selection) { return 8 - selection; }
}  // namespace lap::rewards
