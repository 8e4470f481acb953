// Every component type the game's scene files may name.
#include "app/App.h"
#include "app/types/Types.h"

namespace lap {

void registerAllTypes(TypeRegistry& r) {
    registerPlatformTypes(r);
    registerPhysicsTypes(r);
    registerRaceTypes(r);
    registerCarTypes(r);
    registerTrackTypes(r);
    registerGarageTypes(r);
    registerMenuTypes(r);
}

}  // namespace lap
