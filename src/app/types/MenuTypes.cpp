// Field tables and handlers of the menu types, as scene files write them.
#include "app/types/Types.h"
#include "menus/AdCall.h"
#include "menus/AudioManagerScript.h"
#include "menus/BackKey.h"
#include "menus/ControlsHint.h"
#include "menus/EndPanel.h"
#include "menus/GateCountText.h"
#include "menus/MainPanel.h"
#include "menus/Menu.h"
#include "menus/PauseMenuScript.h"
#include "menus/RecordsCard.h"
#include "menus/RunAgain.h"
#include "menus/TapPlayScript.h"
#include "menus/VolumeScripts.h"

namespace lap {

// Makes the menu components available to scene files, with the objects they refer to and the
// methods a scene can call by name. Fields carry data into a component when it is read, while
// handlers expose actions, so a method that lacks a handler entry has no name here for a scene to
// use. Each type's chain stands alone, and equal keys in different types don't affect one another.
void registerMenuTypes(TypeRegistry& r) {
    r.add<Menu>("Menu").handler("SceneChanger", &Menu::SceneChanger);
    r.add<MainPanel>("MainPanel")
        .field("settingPanel", &MainPanel::settingPanel)
        .handler("SettingPanelOn", &MainPanel::SettingPanelOn)
        .handler("SettingPanelOff", &MainPanel::SettingPanelOff);
    // The field endPanel and the type EndPanel differ just in their first letter. One is a key
    // inside the component, the other is the component's own name.
    r.add<EndPanel>("EndPanel")
        .field("endPanel", &EndPanel::endPanel)
        .handler("EndOn", &EndPanel::EndOn)
        .handler("EndOff", &EndPanel::EndOff)
        .handler("EndScreenOn", &EndPanel::EndScreenOn);
    r.add<TapPlayScript>("TapPlayScript")
        .field("tapPlayMenu", &TapPlayScript::tapPlayMenu)
        .handler("TapButton", &TapPlayScript::TapButton);
    r.add<PauseMenuScript>("PauseMenuScript")
        .field("pausePanel", &PauseMenuScript::pausePanel)
        .field("cam1", &PauseMenuScript::cam1)
        .field("cam2", &PauseMenuScript::cam2)
        .handler("PauseOn", &PauseMenuScript::PauseOn)
        .handler("Resume", &PauseMenuScript::Resume);
    r.add<VolumeScripts>("VolumeScripts")
        .field("clrfill", &VolumeScripts::clrfill)
        .field("volText", &VolumeScripts::volText)
        .handler("VolumeChange", &VolumeScripts::VolumeChange);
    r.add<AudioManagerScript>("AudioManagerScript");
    // Message starts with a capital and ShowInterstial is spelled as the method is. Scene files
    // have to match these texts letter for letter, so correcting a spelling here means changing
    // the scenes with it.
    r.add<AdCall>("AdCall")
        .field("Message", &AdCall::Message)
        .handler("ShowInterstial", &AdCall::ShowInterstial)
        .handler("ShowRewardedVideo", &AdCall::ShowRewardedVideo);
    r.add<BackKey>("BackKey").field("sceneNum", &BackKey::sceneNum);
    // Shares the key sceneNum with BackKey, but each entry points at its own class's member. Only
    // this one offers a handler, so a scene can call Again by name, while BackKey has no named
    // action.
    r.add<RunAgain>("RunAgain").field("sceneNum", &RunAgain::sceneNum).handler("Again", &RunAgain::Again);
    r.add<ControlsHint>("ControlsHint")
        .field("panel", &ControlsHint::panel)
        .field("seconds", &ControlsHint::seconds)
        .field("untilGo", &ControlsHint::untilGo);
    r.add<GateCountText>("GateCountText")
        .field("countText", &GateCountText::countText)
        .field("gates", &GateCountText::gates);
    r.add<RecordsCard>("RecordsCard")
        .field("panel", &RecordsCard::panel)
        .field("times", &RecordsCard::times)
        .handler("RecordsOn", &RecordsCard::RecordsOn)
        .handler("RecordsOff", &RecordsCard::RecordsOff);
}

}  // namespace lap
