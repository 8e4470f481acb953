// Field tables and handlers of the garage types, as scene files write them.
#include "app/types/Types.h"
#include "garage/CarPaint.h"
#include "garage/CarSellection.h"
#include "garage/CollectSellScript.h"
#include "garage/GameManagerScript.h"
#include "garage/GarbageScript.h"
#include "garage/LoadScript.h"
#include "garage/SpeedFrameScript.h"
#include "garage/VictoryScript.h"
#include "garage/WinMode.h"

namespace lap {

namespace {
// Describes the garage components for the scene loader, one registry entry a type. Types that
// consist of just a texture list and a renderer share one helper template, and the others spell
// out their own chain of fields and handlers. The registering function runs through them in turn
// and keeps no state of its own; what it adds lives in the registry passed in.
template <class Look>
void addLook(TypeRegistry& r, const char* name) {
    // Works for a type that has members called textures and rend; one without them fails to
    // compile here. The builder is dropped at the semicolon, so a type that needs further fields
    // can't continue from this helper.
    r.add<Look>(name).field("textures", &Look::textures).field("rend", &Look::rend);
}
}  // namespace

void registerGarageTypes(TypeRegistry& r) {
    // Has textures and rend too, but is written out because its buttons and handlers must be
    // chained to the same entry.
    r.add<CarSellection>("CarSellection")
        .field("textures", &CarSellection::textures)
        .field("rend", &CarSellection::rend)
        .field("numText", &CarSellection::numText)
        .field("playButton", &CarSellection::playButton)
        .field("buyButton", &CarSellection::buyButton)
        .field("lockedButton", &CarSellection::lockedButton)
        .field("nextButton", &CarSellection::nextButton)
        .field("prevButton", &CarSellection::prevButton)
        .handler("NextButton", &CarSellection::NextButton)
        .handler("PrevButton", &CarSellection::PrevButton)
        .handler("GoOn", &CarSellection::GoOn);
    r.add<GameManagerScript>("GameManagerScript")
        .field("pointCountText", &GameManagerScript::pointCountText)
        .field("timerCount", &GameManagerScript::timerCount);
    r.add<CollectSellScript>("CollectSellScript")
        .field("pointText", &CollectSellScript::pointText)
        .handler("CollectCar", &CollectSellScript::CollectCar);
    r.add<WinMode>("WinMode").field("pointText", &WinMode::pointText).field("timerText", &WinMode::timerText);
    // The template argument and the text are given separately, so both must be changed when a line
    // is copied for a new type.
    addLook<CarPaint>(r, "CarPaint");
    addLook<GarbageScript>(r, "GarbageScript");
    addLook<VictoryScript>(r, "VictoryScript");
    // The panels are eight separate keys counted from 1, not one list, so a ninth would need a new
    // member and a new line here.
    r.add<SpeedFrameScript>("SpeedFrameScript")
        .field("speedPanel1", &SpeedFrameScript::speedPanel1)
        .field("speedPanel2", &SpeedFrameScript::speedPanel2)
        .field("speedPanel3", &SpeedFrameScript::speedPanel3)
        .field("speedPanel4", &SpeedFrameScript::speedPanel4)
        .field("speedPanel5", &SpeedFrameScript::speedPanel5)
        .field("speedPanel6", &SpeedFrameScript::speedPanel6)
        .field("speedPanel7", &SpeedFrameScript::speedPanel7)
        .field("speedPanel8", &SpeedFrameScript::speedPanel8);
    r.add<LoadScript>("LoadScript")
        .field("processBar", &LoadScript::processBar)
        .field("levelText", &LoadScript::levelText);
}

}  // namespace lap
