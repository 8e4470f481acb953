// Field tables and handlers of the track types, as scene files write them.
#include "app/types/Types.h"

namespace lap {

void registerTrackTypes(TypeRegistry& /*r*/) {}

}  // namespace lap
