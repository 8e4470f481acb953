// What this game asks of its content beyond the file format: the scenes it
// loads by number, scene buttons that name a scene the list has, and texture,
// sound and mesh files that can really be decoded.
#pragma once

#include "platform/scene/ContentLibrary.h"

namespace lap {

ContentRules gameContentRules();

}  // namespace lap
