// The hint counter is shared by every drum (GameManagerScript::sliderCount), so
// the third, sixth, ninth drum to start shows its slider, in start order.
#include "track/DrumposScript.h"

#include "garage/GameManagerScript.h"
#include "platform/core/Engine.h"
#include "platform/physics/Colliders.h"
#include "state/Tags.h"

namespace lap {

namespace {
constexpr int kHintEvery = 3;         // drums
constexpr float kSoftAfter = 3.0f;    // seconds after the player left
constexpr float kRemoveAfter = 5.0f;  // seconds after the player left
}  // namespace

void DrumposScript::start() {
    if (effect) effect->setActive(false);
    if (slider) slider->setActive(false);
    GameManagerScript::sliderCount += 1;
    if (GameManagerScript::sliderCount == kHintEvery) {
        if (slider) slider->setActive(true);
        GameManagerScript::sliderCount = 0;
    }
}

void DrumposScript::update() {
    if (!once) return;
    // Repeated every frame: a part that something made solid again goes soft again.
    for (const ObjectRef& part : boxs)
        if (part)
            if (auto* box = part->getComponent<BoxCollider>()) box->isTrigger = true;
}

void DrumposScript::onTriggerEnter(Collider& other) {
    if (!other.gameObject().compareTag(tags::Player)) return;
    if (effect) effect->setActive(true);
}

void DrumposScript::onTriggerExit(Collider& other) {
    if (!other.gameObject().compareTag(tags::Player)) return;
    if (effect) effect->setActive(false);
    startSequence(DownMove());
    // A second exit asks again; the earlier removal time stands.
    engine().destroy(&gameObject(), kRemoveAfter);
}

Sequence DrumposScript::DownMove() {
    co_await wait(kSoftAfter);
    once = true;
}

}  // namespace lap
