// Field tables and handlers of the menu types, as scene files write them.
#include "app/types/Types.h"

namespace lap {

void registerMenuTypes(TypeRegistry& /*r*/) {}

}  // namespace lap
