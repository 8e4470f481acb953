// The quit panel and the Escape key.
#include "menus/EndPanel.h"

#include "platform/core/Engine.h"

namespace lap {

void EndPanel::start() {
    if (endPanel) endPanel->setActive(false);
}

void EndPanel::update() {
    engine().setTimeScale(1);
    // Went down this frame only: holding Escape does not reopen a panel closed meanwhile.
    if (engine().input().keyDown(Key::Escape))
        if (endPanel) endPanel->setActive(true);
}

void EndPanel::EndOn() { engine().quit(); }

void EndPanel::EndOff() {
    if (endPanel) endPanel->setActive(false);
}

void EndPanel::EndScreenOn() {
    if (endPanel) endPanel->setActive(true);
}

}  // namespace lap
