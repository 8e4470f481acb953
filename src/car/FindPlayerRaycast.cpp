// Marker registration: the last touched marker to run in a frame decides the
// respawn point.
#include "car/FindPlayerRaycast.h"

#include "car/RestartPosition.h"
#include "platform/core/Collider.h"
#include "platform/core/Engine.h"
#include "state/Tags.h"

namespace lap {

void FindPlayerRaycast::start() {
    rePosition = engine().findWithTag(tags::RestartPos);
    rePos = &gameObject();
}

void FindPlayerRaycast::onTriggerEnter(Collider& other) {
    if (other.gameObject().compareTag(tags::Player)) once = true;
}

void FindPlayerRaycast::update() {
    if (!once || !rePosition) return;
    auto* restart = rePosition->getComponent<RestartPosition>();
    if (!restart) return;
    restart->rePos = rePos;
    restart->valueRepos = 1;
}

}  // namespace lap
