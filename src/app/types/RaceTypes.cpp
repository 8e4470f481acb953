// Field tables and handlers of the race types, as scene files write them.
#include "app/types/Types.h"
#include "race/ChessTrig.h"
#include "race/ChessingScript.h"
#include "race/EnemyCanvas.h"
#include "race/GhostCar.h"
#include "race/InfinityLoopAddScript.h"
#include "race/LapCollider.h"
#include "race/LapColliderEnemy.h"
#include "race/LapManagerScript.h"
#include "race/CarRescue.h"
#include "race/RaceCountdown.h"
#include "race/RaceField.h"
#include "race/RaceRecord.h"
#include "race/RespawnMarkers.h"
#include "race/RaceRoad.h"
#include "race/RaceSummary.h"
#include "race/RoadsideScenery.h"
#include "race/RunOffDrag.h"
#include "race/StandingsPlace.h"
#include "race/SpeedController.h"
#include "race/TimeDisplayScript.h"
#include "race/WinLooseScript.h"

namespace lap {

// Lists the race components for the scene loader: laps and placing, the road and its markers, the
// field of rivals, rescue, countdown, records and the result texts. Each entry pairs the key in a
// scene with the member it fills, and none of them registers a handler, so scenes configure these
// types but get no named actions from this table. No field carries a value range either, so limits
// on times, distances and shares are left to the components or the scene.
void registerRaceTypes(TypeRegistry& r) {
    // Has no settings, as with LapColliderEnemy below; both are registered so that a scene can
    // attach them by name.
    r.add<LapCollider>("LapCollider");
    // The five lap boxes are separate keys, so the number of boxes is fixed by the class and not
    // by the length of a list in the scene.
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
    // The keys mix styles, enemynum in lower case beside enemyLapText, and have to be copied
    // exactly into a scene.
    r.add<EnemyCanvas>("EnemyCanvas")
        .field("enemynum", &EnemyCanvas::enemynum)
        .field("enemyLapText", &EnemyCanvas::enemyLapText)
        .field("bar", &EnemyCanvas::bar);
    r.add<LapColliderEnemy>("LapColliderEnemy");
    // Only fastPos is optional; the other references, such as looperPoint and wayPointer, are
    // declared without that mark.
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
    // Unlike the numbered boxes of LapManagerScript, checkPoints and countPanels are single keys.
    r.add<ChessingScript>("ChessingScript")
        .field("checkPoints", &ChessingScript::checkPoints)
        .field("countPanels", &ChessingScript::countPanels);
    r.add<TimeDisplayScript>("TimeDisplayScript")
        .field("timer", &TimeDisplayScript::timer)
        .field("countDownText", &TimeDisplayScript::countDownText)
        .field("displayDisText", &TimeDisplayScript::displayDisText);
    r.add<SpeedController>("SpeedController").field("speed", &SpeedController::speed);
    // The two placed keys are optional, so a road can be described by its tiles, period and route
    // alone.
    r.add<RaceRoad>("RaceRoad")
        .field("tiles", &RaceRoad::tiles)
        .field("period", &RaceRoad::period)
        .field("route", &RaceRoad::route)
        .field("placed", &RaceRoad::placed, Need::Optional)
        .field("placedGroups", &RaceRoad::placedGroups, Need::Optional)
        .field("routeStep", &RaceRoad::routeStep);
    // The first three figures have the same keys as values of AiVehicleController, but they are
    // stored in this component. Each has a share beside it: topSpeed with topShare, cornerGrip
    // with gripShare and brakeDecel with brakeShare. When adding another such figure, bind both
    // members, since a missing line leaves that member at its default with no compile error.
    r.add<RaceField>("RaceField")
        .field("player", &RaceField::player)
        .field("rivals", &RaceField::rivals)
        .field("topSpeed", &RaceField::topSpeed)
        .field("cornerGrip", &RaceField::cornerGrip)
        .field("brakeDecel", &RaceField::brakeDecel)
        .field("topShare", &RaceField::topShare)
        .field("gripShare", &RaceField::gripShare)
        .field("brakeShare", &RaceField::brakeShare)
        .field("spread", &RaceField::spread)
        .field("gridFront", &RaceField::gridFront)
        .field("rowSpacing", &RaceField::rowSpacing)
        .field("stagger", &RaceField::stagger)
        .field("columnOffset", &RaceField::columnOffset)
        .field("playerFrom", &RaceField::playerFrom)
        .field("gridShake", &RaceField::gridShake);
    r.add<RunOffDrag>("RunOffDrag")
        .field("road", &RunOffDrag::road)
        .field("drag", &RunOffDrag::drag)
        .field("margin", &RunOffDrag::margin);
    // The road is declared without the optional mark and restart with it, so a scene may use the
    // rescue without a restart object. Keys that end in Seconds hold times, while floorY and
    // outside do not.
    r.add<CarRescue>("CarRescue")
        .field("road", &CarRescue::road)
        .field("restart", &CarRescue::restart, Need::Optional)
        .field("floorY", &CarRescue::floorY)
        .field("tippedSeconds", &CarRescue::tippedSeconds)
        .field("stuckSeconds", &CarRescue::stuckSeconds)
        .field("outside", &CarRescue::outside)
        .field("outsideSeconds", &CarRescue::outsideSeconds)
        .field("wedgedSeconds", &CarRescue::wedgedSeconds);
    r.add<RoadsideScenery>("RoadsideScenery").field("clearance", &RoadsideScenery::clearance);
    // The key placing also appears in RaceRecord. Keys are looked up within a type's own entry, so
    // the two can point at members of different classes.
    r.add<StandingsPlace>("StandingsPlace")
        .field("placing", &StandingsPlace::placing)
        .field("label", &StandingsPlace::label)
        .field("racer", &StandingsPlace::racer);
    // stepSeconds and goSeconds are separate, so the length of a counting step can be set without
    // changing the other time.
    r.add<RaceCountdown>("RaceCountdown")
        .field("label", &RaceCountdown::label)
        .field("from", &RaceCountdown::from)
        .field("stepSeconds", &RaceCountdown::stepSeconds)
        .field("goSeconds", &RaceCountdown::goSeconds);
    // The marker and quietMarker keys are two separate references, and neither is marked optional.
    r.add<RespawnMarkers>("RespawnMarkers")
        .field("road", &RespawnMarkers::road)
        .field("marker", &RespawnMarkers::marker)
        .field("laps", &RespawnMarkers::laps)
        .field("bendCurvature", &RespawnMarkers::bendCurvature)
        .field("past", &RespawnMarkers::past)
        .field("spacing", &RespawnMarkers::spacing)
        .field("fill", &RespawnMarkers::fill)
        .field("quietMarker", &RespawnMarkers::quietMarker)
        .field("zoneWidth", &RespawnMarkers::zoneWidth)
        .field("height", &RespawnMarkers::height);
    // The two texts are optional, so a record can be kept in a scene that shows neither the clock
    // nor the best time. The outcome and placing references lack that mark.
    r.add<RaceRecord>("RaceRecord")
        .field("outcome", &RaceRecord::outcome)
        .field("placing", &RaceRecord::placing)
        .field("clockText", &RaceRecord::clockText, Need::Optional)
        .field("bestText", &RaceRecord::bestText, Need::Optional);
    // Distances are named in metres in the keys themselves, so keep the unit when adding one. The
    // alpha is a key apart from tint.
    r.add<GhostCar>("GhostCar")
        .field("record", &GhostCar::record)
        .field("model", &GhostCar::model)
        .field("alpha", &GhostCar::alpha)
        .field("tint", &GhostCar::tint)
        .field("hideMetres", &GhostCar::hideMetres)
        .field("fadeMetres", &GhostCar::fadeMetres);
    // All eight texts are optional, so one component serves result screens that show different
    // parts of the summary. A text added here should keep the mark, or scenes written before it
    // would lack a reference that isn't optional.
    r.add<RaceSummary>("RaceSummary")
        .field("timeText", &RaceSummary::timeText, Need::Optional)
        .field("placeText", &RaceSummary::placeText, Need::Optional)
        .field("pointsText", &RaceSummary::pointsText, Need::Optional)
        .field("sublineText", &RaceSummary::sublineText, Need::Optional)
        .field("recordText", &RaceSummary::recordText, Need::Optional)
        .field("gapText", &RaceSummary::gapText, Need::Optional)
        .field("lapsText", &RaceSummary::lapsText, Need::Optional)
        .field("lossLineText", &RaceSummary::lossLineText, Need::Optional);
}

}  // namespace lap
