// The starting balance is read in the first frame, after every start step
// (the point keeper loads it in its own). Points go on counting after the
// outcome, while the car drives on by itself, until the scene ends. The race
// time counts from GO, not from the grid. Laps and the race's time stop
// counting at the outcome: what the computer driver does after it belongs to
// nobody's record.
#include "race/RaceRecord.h"

#include "garage/GameManagerScript.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/store/Store.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/VehicleSystem.h"
#include "race/FinishLine.h"
#include "race/InfinityLoopAddScript.h"
#include "race/LapManagerScript.h"
#include "race/RaceSummary.h"
#include "race/StandingsPlace.h"
#include "race/WinLooseScript.h"
#include "state/SceneIndex.h"
#include "state/StoreKeys.h"
#include "state/Tags.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

namespace lap {

RaceSummaryData RaceRecord::last;

int RaceRecord::raceIndex(const Engine& engine) {
    const int race = engine.sceneIndex() - scenes::FirstRace;
    return race >= 0 && race < scenes::Selections ? race : -1;
}

namespace {
// A best time kept in the store: a positive number of milliseconds, or none.
bool better(int ms, int best) { return ms > 0 && (best <= 0 || ms < best); }
}  // namespace

int RaceRecord::millis(float seconds) {
    const double ms = std::round(static_cast<double>(std::max(0.0f, seconds)) * 1000.0);
    return ms >= INT_MAX ? INT_MAX : static_cast<int>(ms);
}

std::string RaceRecord::tenths(float seconds) {
    const long t = std::lround(std::floor(std::max(0.0f, seconds) * 10.0f));
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld.%ld", t / 600, t / 10 % 60, t % 10);
    return text;
}

void RaceRecord::start() {
    last = RaceSummaryData{};
    time_ = 0;
    lapStart_ = 0;
    lapsSeen_ = 0;
    counted_ = false;
    ended_ = false;
    shownTenths_ = -1;
    const int race = raceIndex(engine());
    if (bestText) {
        const int best = race >= 0 ? engine().store().getInt(keys::BestTime[race]) : 0;
        bestText->setText(best > 0 ? "BEST " + RaceSummary::clock(static_cast<float>(best) / 1000.0f)
                                   : "BEST --:--.--");
    }
}

void RaceRecord::update() {
    if (!counted_) {
        startPoints_ = GameManagerScript::pointCount;
        if (const GameObject* player = engine().findWithTag(tags::Player)) startX_ = player->transform().position().x;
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
    const int race = raceIndex(engine());
    while (lapsSeen_ < LapManagerScript::lapsDriven) {
        ++lapsSeen_;
        lapDone(race);
    }
    if (clockText) {
        const int shown = static_cast<int>(std::floor(time_ * 10.0f));
        if (shown != shownTenths_) clockText->setText(tenths(time_));
        shownTenths_ = shown;
    }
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
    last.laps = std::clamp(LapManagerScript::lapPoint, 0, LapManagerScript::kLapsPerRace);
    raceDone(race);
}

// A lap through the five boxes: the fastest of the race's laps is kept.
void RaceRecord::lapDone(int race) {
    const int ms = millis(time_ - lapStart_);
    lapStart_ = time_;
    if (race < 0) return;
    Store& store = engine().store();
    if (better(ms, store.getInt(keys::BestLap[race]))) store.setInt(keys::BestLap[race], ms);
}

// The best time is saved in this frame, and ints are committed in theirs:
// a record survives a crash in the very next frame.
void RaceRecord::raceDone(int race) {
    last.race = race;
    // A win driven to the line is timed where the car crossed it, within the frame.
    const auto* vehicles = engine().system<VehicleSystem>();
    if (last.drivenWin() && FinishLine::player.crossed() && vehicles) {
        const double crossed = FinishLine::player.time - vehicles->holdEnd();
        if (crossed > 0 && crossed <= time_) last.seconds = static_cast<float>(crossed);
    }
    last.timeMs = millis(last.seconds);
    if (race >= 0) {
        Store& store = engine().store();
        last.bestBeforeMs = store.getInt(keys::BestTime[race]);
        if (last.drivenWin() && better(last.timeMs, last.bestBeforeMs)) {
            store.setInt(keys::BestTime[race], last.timeMs);
            last.newRecord = true;
        }
    }
    // A loss: how far the winner was ahead along the road (+X) when it finished,
    // and that gap in seconds at the winner's own average pace, so a player who
    // spent the race crashing is told a gap no longer than the race itself.
    const GameObject* winner = FinishLine::firstRival.car.get();
    const GameObject* player = engine().findWithTag(tags::Player);
    if (!last.won && winner && player) {
        const float behind = winner->transform().position().x - player->transform().position().x;
        const float winnerRun = winner->transform().position().x - startX_;
        if (behind > 0) {
            last.gapMetres = behind;
            if (winnerRun > 1 && time_ > 0) last.gapSeconds = behind / (winnerRun / time_);
        }
    }
}

}  // namespace lap
