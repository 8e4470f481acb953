// The starting balance is read in the first frame, after every start step
// (the point keeper loads it in its own). Points go on counting after the
// outcome, while the car drives on by itself, until the scene ends. The race
// time counts from GO, not from the grid.
#include "race/RaceRecord.h"

#include "garage/GameManagerScript.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleSystem.h"
#include "race/InfinityLoopAddScript.h"
#include "race/LapManagerScript.h"
#include "race/StandingsPlace.h"
#include "race/WinLooseScript.h"

#include <algorithm>

namespace lap {

RaceSummaryData RaceRecord::last;

namespace {
constexpr int kLaps = 3;
constexpr float kSlowestPace = 10;  // metres per second: a winner crawling over the line still counts as racing

// How long the player would still have needed when the winner crossed the
// line: the gap to the leading car, at that car's speed.
float secondsBehind(const InfinityLoopAddScript& ranking) {
    const size_t n = std::min(ranking.dist.size(), ranking.racerCars.size());
    size_t leader = 0;
    for (size_t i = 1; i < n; ++i)
        if (leader == 0 || ranking.dist[i] < ranking.dist[leader]) leader = i;
    if (leader == 0) return 0;
    const GameObject* car = ranking.racerCars[leader].get();
    const auto* vc = car ? car->getComponent<VehicleController>() : nullptr;
    const float pace = std::max(vc ? vc->currentSpeed() / 3.6f : 0.0f, kSlowestPace);
    return std::max(0.0f, ranking.dist[0] - ranking.dist[leader]) / pace;
}
}  // namespace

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
    last.laps = std::clamp(LapManagerScript::lapPoint, 0, kLaps);
    last.behind = last.won || !ranking ? 0.0f : secondsBehind(*ranking);
}

}  // namespace lap
