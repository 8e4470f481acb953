// Field tables and handlers of the race types, as scene files write them.
#include "app/types/Types.h"

namespace lap {

void registerRaceTypes(TypeRegistry& /*r*/) {}

}  // namespace lap
