// Position only: the rotation is left alone.
#include "car/PlayerFollowScript.h"

#include "platform/core/Engine.h"
#include "state/Tags.h"

namespace lap {

void PlayerFollowScript::start() { player = engine().findWithTag(tags::Player); }

void PlayerFollowScript::update() {
    if (!player) return;
    Vec3 p = player->transform().position();
    p.x = reversed ? p.x + offsetX : p.x - offsetX;
    transform().setPosition(p);
}

}  // namespace lap
