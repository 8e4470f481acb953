// Showing and dismissing the tap-to-play overlay.
#include "menus/TapPlayScript.h"

#include "platform/core/GameObject.h"

namespace lap {

void TapPlayScript::start() {
    if (tapPlayMenu) tapPlayMenu->setActive(true);
}

void TapPlayScript::TapButton() {
    if (tapPlayMenu) tapPlayMenu->setActive(false);
}

}  // namespace lap
