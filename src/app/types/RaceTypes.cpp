// Field tables and handlers of the race types, as scene files write them.
#include "app/types/Types.h"
#include "race/ChessTrig.h"
#include "race/ChessingScript.h"
#include "race/EnemyCanvas.h"
#include "race/InfinityLoopAddScript.h"
#include "race/LapCollider.h"
#include "race/LapColliderEnemy.h"
#include "race/LapManagerScript.h"
#include "race/SpeedController.h"
#include "race/TimeDisplayScript.h"
#include "race/WinLooseScript.h"

namespace lap {

void registerRaceTypes(TypeRegistry& r) {
    r.add<LapCollider>("LapCollider");
    r.add<LapManagerScript>("LapManagerScript")
        .field("lapText", &LapManagerScript::lapText)
        .field("lapBar", &LapManagerScript::lapBar)
        .field("winZone", &LapManagerScript::winZone)
        .field("lapTextDisplay", &LapManagerScript::lapTextDisplay)
        .field("lapTextDisplayFinal", &LapManagerScript::lapTextDisplayFinal)
        .field("lapBox1", &LapManagerScript::lapBox1)
        .field("lapBox2", &LapManagerScript::lapBox2)
        .field("lapBox3", &LapManagerScript::lapBox3)
        .field("lapBox4", &LapManagerScript::lapBox4)
        .field("lapBox5", &LapManagerScript::lapBox5);
    r.add<EnemyCanvas>("EnemyCanvas")
        .field("enemynum", &EnemyCanvas::enemynum)
        .field("enemyLapText", &EnemyCanvas::enemyLapText)
        .field("bar", &EnemyCanvas::bar);
    r.add<LapColliderEnemy>("LapColliderEnemy");
    r.add<InfinityLoopAddScript>("InfinityLoopAddScript")
        .field("racerCars", &InfinityLoopAddScript::racerCars)
        .field("fastPos", &InfinityLoopAddScript::fastPos, Need::Optional)
        .field("looperPoint", &InfinityLoopAddScript::looperPoint)
        .field("wayPointer", &InfinityLoopAddScript::wayPointer)
        .field("dist", &InfinityLoopAddScript::dist)
        .field("carPlaceNum", &InfinityLoopAddScript::carPlaceNum);
    r.add<WinLooseScript>("WinLooseScript")
        .field("winLoosePanel", &WinLooseScript::winLoosePanel)
        .field("gamePanel", &WinLooseScript::gamePanel);
    r.add<ChessTrig>("ChessTrig").field("winPoint", &ChessTrig::winPoint);
    r.add<ChessingScript>("ChessingScript")
        .field("checkPoints", &ChessingScript::checkPoints)
        .field("countPanels", &ChessingScript::countPanels);
    r.add<TimeDisplayScript>("TimeDisplayScript")
        .field("timer", &TimeDisplayScript::timer)
        .field("countDownText", &TimeDisplayScript::countDownText)
        .field("displayDisText", &TimeDisplayScript::displayDisText);
    r.add<SpeedController>("SpeedController").field("speed", &SpeedController::speed);
}

}  // namespace lap
