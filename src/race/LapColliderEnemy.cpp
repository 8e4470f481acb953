// Opponent lap triggers: raise the badge number once per pass, and declare the
// loss from the raised number.
#include "race/LapColliderEnemy.h"

#include "platform/core/Collider.h"
#include "platform/core/GameObject.h"
#include "race/EnemyCanvas.h"
#include "race/WinLooseScript.h"
#include "state/Tags.h"

namespace lap {

namespace {
constexpr int kLossAbove = 2;
}

void LapColliderEnemy::onTriggerEnter(Collider& other) {
    if (!other.gameObject().compareTag(tags::LapBoxEnemy)) return;
    if (once) return;
    if (auto* badge = gameObject().getComponentInChildren<EnemyCanvas>()) badge->enemynum += 1;
    if (auto* badge = gameObject().getComponentInChildren<EnemyCanvas>())
        if (badge->enemynum > kLossAbove) WinLooseScript::loosePoint = 1;
    once = true;
}

void LapColliderEnemy::onTriggerExit(Collider& other) {
    if (other.gameObject().compareTag(tags::LapBoxEnemy) && once) once = false;
}

}  // namespace lap
