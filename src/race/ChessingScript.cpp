// Chase progress. The tick timers advance only while the count names a panel
// and are not reset when the count changes, so a newly reached checkpoint's
// panel and countdown come on 0 to 2 s later, at the running timer's next tick.
#include "race/ChessingScript.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "race/TimeDisplayScript.h"

namespace lap {

int ChessingScript::chessCount;

namespace {

constexpr float kTickSeconds = 2.0f;

void setActive(const ObjectRef& o, bool active) {
    if (o) o->setActive(active);
}

}  // namespace

void ChessingScript::start() {
    // Every chase run starts before its first checkpoint, also the second run of
    // a session: nothing else ever brings the count back.
    chessCount = 0;
    for (const ObjectRef& panel : countPanels) setActive(panel, false);
    timer = 0;
}

void ChessingScript::update() {
    if (chessCount <= 0) {
        for (const ObjectRef& panel : countPanels) setActive(panel, false);
        return;
    }
    const float dt = engine().deltaTime();
    for (size_t i = 0; i < countPanels.size(); ++i) {
        const bool current = static_cast<size_t>(chessCount) == i;
        if (current) {
            timer += dt;
            if (timer > kTickSeconds) {
                setActive(countPanels[i], true);
                timer = 0;
            }
        } else {
            setActive(countPanels[i], false);
        }

        TimeDisplayScript* countdown =
            i < checkPoints.size() && checkPoints[i] ? checkPoints[i]->getComponent<TimeDisplayScript>() : nullptr;
        if (current) {
            timer2 += dt;
            if (timer2 > kTickSeconds) {
                if (countdown) countdown->enabled = true;
                timer2 = 0;
            }
        } else if (countdown) {
            countdown->enabled = false;
        }
    }
}

}  // namespace lap
