// Facing uses the position before the move; the move never overshoots.
#include "car/FollowTargetScript.h"

#include "platform/core/Engine.h"

namespace lap {

void FollowTargetScript::update() {
    if (!target) return;
    const Vec3 goal = target->transform().position();
    Transform& t = transform();
    if (TargetLookOn) t.lookAt(goal, kUp);
    t.setPosition(moveTowards(t.position(), goal, speed * engine().deltaTime()));
}

}  // namespace lap
