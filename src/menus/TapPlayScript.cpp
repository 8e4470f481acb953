// Showing and dismissing the tap-to-play overlay.
#include "menus/TapPlayScript.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"

namespace lap {

void TapPlayScript::start() {
    if (tapPlayMenu) tapPlayMenu->setActive(true);
}

void TapPlayScript::update() {
    const Input& in = engine().input();
    // Keys are still polled after the overlay has gone; hiding it again changes nothing, so no
    // flag is kept.
    if (in.keyDown(Key::Return) || in.keyDown(Key::Space) || in.keyDown(Key::PadA)) TapButton();
}

// Shared by the button and the keys; leaves the time scale alone.
void TapPlayScript::TapButton() {
    if (tapPlayMenu) tapPlayMenu->setActive(false);
}

}  // namespace lap
