// Scene changes from menu buttons.
#include "menus/Menu.h"

#include "platform/core/Engine.h"

namespace lap {

void Menu::SceneChanger(int sceneNum) { engine().loadScene(sceneNum); }

}  // namespace lap
