// Marker registration: a marker gives way to one touched after it, so the
// respawn point is always the marker touched last (the one farthest on).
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
    if (!other.gameObject().compareTag(tags::Player)) return;
    if (!once) touchedAt_ = engine().gameTime();
    once = true;
}

void FindPlayerRaycast::update() {
    if (!once || !rePosition) return;
    auto* restart = rePosition->getComponent<RestartPosition>();
    if (!restart) return;
    if (const GameObject* current = restart->rePos.get())
        if (const auto* other = current->getComponent<FindPlayerRaycast>())
            if (other != this && other->once && other->touchedAt_ > touchedAt_) return;
    restart->rePos = rePos;
    restart->valueRepos = 1;
}

}  // namespace lap
