// Went down this frame only, so holding the key loads the scene once.
#include "menus/BackKey.h"

#include "platform/core/Engine.h"

namespace lap {

void BackKey::update() {
    if (engine().input().keyDown(Key::Escape)) engine().loadScene(sceneNum);
}

}  // namespace lap
