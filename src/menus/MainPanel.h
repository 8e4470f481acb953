// The settings panel: hidden when the scene starts, opened and closed by buttons.
#pragma once

#include "platform/core/Component.h"

namespace lap {

class MainPanel : public Behaviour {
public:
    ObjectRef settingPanel;

    void start() override;
    void SettingPanelOn();
    void SettingPanelOff();
};

}  // namespace lap
