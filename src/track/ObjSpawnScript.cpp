// The copies stand on their own (no parent, identity rotation): they stay
// where they were put when the tile moves on, and clear themselves away
// (see Lifetime) rather than being tracked here.
#include "track/ObjSpawnScript.h"

#include "platform/core/Collider.h"
#include "state/Tags.h"

namespace lap {

void ObjSpawnScript::onTriggerEnter(Collider& other) {
    GameObject& tile = other.gameObject();
    if (!tile.compareTag(tags::Ground)) return;
    if (!envrObj) return;
    const Quat none{1, 0, 0, 0};
    for (size_t i = 0; i < 2; ++i)
        if (GameObject* point = tile.child(i)) engine().spawn(*envrObj, point->transform().position(), none, nullptr);
}

}  // namespace lap
