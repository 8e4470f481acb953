// Scene indices the game loads by number (content/scenes/index.json).
#pragma once

namespace lap::scenes {
inline constexpr int Title = 0;
inline constexpr int Garage = 1;
inline constexpr int Chase = 2;
inline constexpr int Endless = 3;
inline constexpr int Loading = 4;
inline constexpr int Lost = 5;
inline constexpr int Won = 6;
inline constexpr int FirstRace = 7;  // the race of selection s is FirstRace + s, up to 14
inline constexpr int Selections = 8;
}  // namespace lap::scenes
