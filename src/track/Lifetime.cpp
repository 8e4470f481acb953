// The player is looked up once and again only when it has gone, so a scene
// full of scenery does not walk the whole tree for it every frame.
#include "track/Lifetime.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "state/Tags.h"

#include <glm/geometric.hpp>

namespace lap {

void Lifetime::start() {
    if (lifeSeconds > 0) engine().destroy(&gameObject(), lifeSeconds);
}

void Lifetime::update() {
    if (leaving || behindDistance <= 0) return;
    if (!player || !player->activeInHierarchy()) player = engine().findWithTag(tags::Player);
    if (!player) return;
    const Vec3 gap = player->transform().position() - transform().position();
    const float along = glm::length(runDirection);
    const float behind = along > 0 ? glm::dot(gap, runDirection) / along : glm::length(gap);
    if (behind > behindDistance) {
        leaving = true;
        engine().destroy(&gameObject());
    }
}

}  // namespace lap
