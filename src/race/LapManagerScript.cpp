// Lap counting for a race.
#include "race/LapManagerScript.h"

namespace lap {

int LapManagerScript::lapPoint;
int LapManagerScript::lapBoxPoint;

}  // namespace lap
