// The starting balance is read in the first frame, after every start step
// (the point keeper loads it in its own). Points go on counting after the
// outcome, while the car drives on by itself, until the scene ends. The race
// time counts from GO, not from the grid.
#include "race/RaceRecord.h"

#include "garage/GameManagerScript.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/vehicle/VehicleSystem.h"
#include "race/InfinityLoopAddScript.h"
#include "race/StandingsPlace.h"
#include "race/WinLooseScript.h"

#include <algorithm>

namespace lap {

RaceSummaryData RaceRecord::last;

void RaceRecord::start() {
    last = RaceSummaryData{};
    time_ = 0;
    counted_ = false;
    ended_ = false;
}

void RaceRecord::update() {
    if (!counted_) {
        startPoints_ = GameManagerScript::pointCount;
        counted_ = true;
    }
    if (ended_) {
        last.points = GameManagerScript::pointCount - startPoints_;
        return;
    }
    // Race time runs from GO: of the frame in which the field was let go, only the part after it.
    const auto* vehicles = engine().system<VehicleSystem>();
    const double sinceGo = vehicles ? engine().gameTime() - vehicles->holdEnd() : engine().deltaTime();
    time_ += static_cast<float>(std::clamp(sinceGo, 0.0, double(engine().deltaTime())));
    const WinLooseScript* result = outcome ? outcome->getComponent<WinLooseScript>() : nullptr;
    if (!result || result->outcome() == 0) return;
    ended_ = true;
    last.fresh = true;
    last.won = result->outcome() == 1;
    last.wonByVideo = result->wonByVideo();
    last.seconds = time_;
    const InfinityLoopAddScript* ranking = placing ? placing->getComponent<InfinityLoopAddScript>() : nullptr;
    last.racers = ranking ? static_cast<int>(ranking->racerCars.size()) : 10;
    const int place = ranking ? StandingsPlace::placeOf(ranking->dist, 0) : 0;
    // A driven win is first across the line; the video's win leaves the player
    // wherever the race had them, and a loss is never first.
    last.place = last.wonByVideo ? std::max(1, place) : last.won ? 1 : std::max(2, place);
    last.points = GameManagerScript::pointCount - startPoints_;
}

}  // namespace lap
