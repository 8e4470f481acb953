// Checkpoint box entries of the player's car.
#include "race/LapCollider.h"

#include "platform/core/Collider.h"
#include "platform/core/GameObject.h"
#include "race/LapManagerScript.h"
#include "state/Tags.h"

namespace lap {

void LapCollider::onTriggerEnter(Collider& other) {
    // Every entry counts, a repeated one too: the box is switched off a frame later.
    if (other.gameObject().compareTag(tags::Player)) LapManagerScript::lapBoxPoint += 1;
}

}  // namespace lap
