// The part of a collider that game code sees: its object and the trigger
// switch. The physics layer derives its box, sphere and hull colliders from it.
#pragma once

#include "platform/core/Component.h"

namespace lap {

class Collider : public Component {
public:
    // Triggers report entries and exits instead of blocking; may change at run time.
    bool isTrigger = false;
    // Ray casts pass through colliders marked here.
    bool ignoreRaycast = false;
};

}  // namespace lap
