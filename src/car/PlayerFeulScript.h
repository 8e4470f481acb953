// Placed on cars by the scenes; it has no game logic of its own.
#pragma once

#include "platform/core/Component.h"

namespace lap {

class PlayerFeulScript : public Behaviour {};

}  // namespace lap
