// Field tables and handlers of the garage types, as scene files write them.
#include "app/types/Types.h"

namespace lap {

void registerGarageTypes(TypeRegistry& /*r*/) {}

}  // namespace lap
