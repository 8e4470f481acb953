// The jump is the whole row less 3 % of one tile, so the moved tile overlaps
// the last one a little and no seam opens between them.
#include "track/BGLooper.h"

#include "platform/physics/Colliders.h"
#include "state/Tags.h"

namespace lap {

void BGLooper::onTriggerEnter(Collider& other) {
    GameObject& tile = other.gameObject();
    if (!tile.compareTag(tags::Ground)) return;
    // Only box tiles have a length to jump by.
    if (!dynamic_cast<BoxCollider*>(&other)) return;
    const BoxCollider* box = tile.getComponent<BoxCollider>();
    const float w = box->bounds().size().x;
    const float row = w * noOfGround;
    const float overlap = w * 0.03f;
    const float jump = row - overlap;
    Vec3 p = tile.transform().position();
    p.x = reversed ? p.x - jump : p.x + jump;
    tile.transform().setPosition(p);
}

}  // namespace lap
