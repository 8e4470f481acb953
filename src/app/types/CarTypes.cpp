// Field tables and handlers of the car types, as scene files write them.
#include "app/types/Types.h"

namespace lap {

void registerCarTypes(TypeRegistry& /*r*/) {}

}  // namespace lap
