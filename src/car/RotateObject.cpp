// Scaled by the game delta, so a paused game does not spin.
#include "car/RotateObject.h"

#include "platform/core/Engine.h"

namespace lap {

void RotateObject::update() { transform().rotateLocal(rotateAngle * engine().deltaTime() * speed); }

}  // namespace lap
