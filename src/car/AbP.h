// Placed on objects by the scenes; no fields and empty steps.
#pragma once

#include "platform/core/Component.h"

namespace lap {

class AbP : public Behaviour {};

}  // namespace lap
