// Nothing to do: the behaviour exists so that scenes may carry it.
#include "car/AbP.h"
