// Opponent lap triggers: raise the badge number once per pass, and declare the
// loss. The trigger stands at the finish, so an opponent that reaches it has
// completed its race before the player: that is a loss whatever its badge
// (the leader, badge 1, used to finish for free and let a second place win).
#include "race/LapColliderEnemy.h"

#include "platform/core/Collider.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Colliders.h"
#include "race/EnemyCanvas.h"
#include "race/FinishLine.h"
#include "race/WinLooseScript.h"
#include "state/Tags.h"

namespace lap {

void LapColliderEnemy::onTriggerEnter(Collider& other) {
    if (!other.gameObject().compareTag(tags::LapBoxEnemy)) return;
    if (once) return;
    if (auto* badge = gameObject().getComponentInChildren<EnemyCanvas>()) badge->enemynum += 1;
    WinLooseScript::loosePoint = 1;
    FinishLine::rivalCrossed(dynamic_cast<const BoxCollider*>(&other), gameObject(), engine().gameTime(),
                             engine().deltaTime());
    once = true;
}

void LapColliderEnemy::onTriggerExit(Collider& other) {
    if (other.gameObject().compareTag(tags::LapBoxEnemy) && once) once = false;
}

}  // namespace lap
