// Opening and closing the settings panel.
#include "menus/MainPanel.h"

#include "platform/core/GameObject.h"

namespace lap {

void MainPanel::start() {
    if (settingPanel) settingPanel->setActive(false);
}

void MainPanel::SettingPanelOn() {
    if (settingPanel) settingPanel->setActive(true);
}

void MainPanel::SettingPanelOff() {
    if (settingPanel) settingPanel->setActive(false);
}

}  // namespace lap
