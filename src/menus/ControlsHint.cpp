// Once per launch, not once ever: a player back after a while is reminded,
// and the settings panel lists the same controls for anyone who wants them.
#include "menus/ControlsHint.h"

#include "platform/core/GameObject.h"

namespace lap {

bool ControlsHint::shown;

void ControlsHint::start() {
    if (!panel) return;
    panel->setActive(!shown);
    if (shown) return;
    shown = true;
    startSequence(Hide());
}

Sequence ControlsHint::Hide() {
    co_await wait(seconds);
    if (panel) panel->setActive(false);
}

}  // namespace lap
