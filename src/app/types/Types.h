// One registration function per source folder; registerAllTypes calls them all.
#pragma once

#include "platform/scene/TypeRegistry.h"

namespace lap {

void registerPlatformTypes(TypeRegistry& r);  // text, images, buttons, renderers, sound
void registerPhysicsTypes(TypeRegistry& r);   // colliders, rigid bodies, vehicles, cameras
void registerRaceTypes(TypeRegistry& r);      // src/race
void registerCarTypes(TypeRegistry& r);       // src/car
void registerTrackTypes(TypeRegistry& r);     // src/track
void registerGarageTypes(TypeRegistry& r);    // src/garage
void registerMenuTypes(TypeRegistry& r);      // src/menus

}  // namespace lap
