// Checkpoint box entries of the player's car. The entry that ends the last
// lap is the player's finish: it is timed within the frame for a photo finish
// and raises the win flag at once, at the line, as a rival's finish raises
// the loss flag at the line.
#include "race/LapCollider.h"

#include "platform/core/Collider.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Colliders.h"
#include "race/FinishLine.h"
#include "race/LapManagerScript.h"
#include "race/WinLooseScript.h"
#include "state/Tags.h"

namespace lap {

void LapCollider::onTriggerEnter(Collider& other) {
    // Every entry counts, a repeated one too: the box is switched off a frame later.
    if (!other.gameObject().compareTag(tags::Player)) return;
    LapManagerScript::lapBoxPoint += 1;
    if (!LapManagerScript::finishing()) return;
    FinishLine::playerCrossed(gameObject().getComponent<BoxCollider>(), other.gameObject(), engine().gameTime(),
                              engine().deltaTime());
    WinLooseScript::winPoint = 1;
}

}  // namespace lap
