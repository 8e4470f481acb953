// Chase checkpoint entries. The finish does not look at the count, so a run
// that skipped checkpoints still wins there.
#include "race/ChessTrig.h"

#include "platform/core/Collider.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "race/ChessingScript.h"
#include "state/SceneIndex.h"
#include "state/Tags.h"

namespace lap {

void ChessTrig::onTriggerEnter(Collider& other) {
    const GameObject& o = other.gameObject();
    if (o.compareTag(tags::Player)) {
        if (!once) {
            ChessingScript::chessCount += 1;
            once = true;
        }
        if (winPoint) engine().loadScene(scenes::Won);
    }
    if (o.compareTag(tags::Enemy) && winPoint) engine().loadScene(scenes::Lost);
}

}  // namespace lap
