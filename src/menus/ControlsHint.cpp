// Once per launch, not once ever: a player back after a while is reminded,
// and the settings panel lists the same controls for anyone who wants them.
#include "menus/ControlsHint.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace lap {

bool ControlsHint::shown;

void ControlsHint::start() {
    if (!panel) return;
    panel->setActive(!shown);
    if (shown) return;
    shown = true;
    up_ = true;
    startSequence(Hide());
}

void ControlsHint::update() {
    // The wait is in game time, so a pause holds the card's seconds too.
    if (up_ && panel) panel->setActive(engine().timeScale() > 0);
}

Sequence ControlsHint::Hide() {
    co_await wait(seconds);
    up_ = false;
    if (panel) panel->setActive(false);
}

}  // namespace lap
