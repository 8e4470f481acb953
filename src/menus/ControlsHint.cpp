// Once per launch, not once ever: a player back after a while is reminded,
// and the settings panel lists the same controls for anyone who wants them.
// On a race's grid there is nothing else to do, so it shows there every time.
#include "menus/ControlsHint.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/vehicle/VehicleSystem.h"

namespace lap {

bool ControlsHint::shown;

void ControlsHint::start() {
    if (!panel) return;
    if (untilGo) {
        up_ = true;
        panel->setActive(true);
        return;
    }
    panel->setActive(!shown);
    if (shown) return;
    shown = true;
    up_ = true;
    startSequence(Hide());
}

void ControlsHint::update() {
    if (up_ && untilGo && !fieldHeld(engine())) {
        up_ = false;
        if (panel) panel->setActive(false);
    }
    // The wait is in game time, so a pause holds the card's seconds too.
    if (up_ && panel) panel->setActive(engine().timeScale() > 0);
}

Sequence ControlsHint::Hide() {
    co_await wait(seconds);
    up_ = false;
    if (panel) panel->setActive(false);
}

}  // namespace lap
