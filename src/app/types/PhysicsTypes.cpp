// Field tables and handlers of the physics types, as scene files write them.
#include "app/types/Types.h"

namespace lap {

void registerPhysicsTypes(TypeRegistry& /*r*/) {}

}  // namespace lap
