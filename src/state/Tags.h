// Tags that scene objects carry and behaviours look up or compare, exactly as
// the scenes spell them (case matters).
#pragma once

#include <string_view>

namespace lap::tags {
inline constexpr std::string_view Player = "Player";
inline constexpr std::string_view Enemy = "Enemy";
inline constexpr std::string_view LapBoxEnemy = "LapBoxEnemy";
inline constexpr std::string_view Ground = "Ground";
inline constexpr std::string_view Tracker = "Tracker";
inline constexpr std::string_view LookPoint = "LookPoint";
inline constexpr std::string_view RestartPos = "RestartPos";
inline constexpr std::string_view MainCamera = "MainCamera";
inline constexpr std::string_view AudioManager = "AudioManager";
}  // namespace lap::tags
