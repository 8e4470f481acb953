// Points and play time.
#include "garage/GameManagerScript.h"

namespace lap {

int GameManagerScript::sliderCount;
int GameManagerScript::pointCount;

}  // namespace lap
