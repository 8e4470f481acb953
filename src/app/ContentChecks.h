// What this game asks of its content beyond the file format: the scenes it
// loads by number (and that the races are races), scene buttons that name a
// scene the list has, texture, sound and mesh files that can really be decoded,
// and textures that fit a phone's memory.
#pragma once

#include "platform/scene/ContentLibrary.h"

#include <cstddef>

namespace lap {

// The texture memory one scene may use, all its textures loaded: a quarter of what
// a 2 GB phone gives one app's GPU memory, with room left for the rest of the game.
inline constexpr std::size_t kSceneTextureBytes = 64u << 20;

ContentRules gameContentRules();

}  // namespace lap
