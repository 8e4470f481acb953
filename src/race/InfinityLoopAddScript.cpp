// Race placing by whole metres from the reference point: distances are
// truncated before they are compared, and a tie goes to the lower racer index.
// Missing racers (a short list or an empty entry) take no part; a racer without
// a badge can be placed, but has nothing written; short arrays are grown.
#include "race/InfinityLoopAddScript.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "race/EnemyCanvas.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace lap {

namespace {

constexpr size_t kRacers = 10;
constexpr int kPlaces = 3;
constexpr int kBlank = 4;
constexpr float kResetSeconds = 1.0f;

// Truncation toward zero that stays defined for distances past the int range.
int32_t wholeMetres(float d) {
    if (!(d < 2147483648.0f)) return std::numeric_limits<int32_t>::max();  // also NaN
    return static_cast<int32_t>(d);
}

}  // namespace

void InfinityLoopAddScript::start() { timer = 0; }

void InfinityLoopAddScript::lateUpdate() {
    timer += engine().deltaTime();
    if (timer < kResetSeconds) rankingPass();
    if (timer > kResetSeconds) resetPass();
    // Exactly one second runs neither pass.

    if (!fastPos) return;
    if (looperPoint) looperPoint->transform().setPosition(fastPos->transform().position());
    if (wayPointer) wayPointer->transform().setPosition(transform().position());
}

void InfinityLoopAddScript::setBadge(size_t racer, int number) const {
    if (racer >= racerCars.size() || !racerCars[racer]) return;
    if (auto* badge = racerCars[racer]->getComponentInChildren<EnemyCanvas>()) badge->enemynum = number;
}

void InfinityLoopAddScript::rankingPass() {
    if (dist.size() < kRacers) dist.resize(kRacers, 0.0f);
    if (carPlaceNum.size() < static_cast<size_t>(kPlaces)) carPlaceNum.resize(kPlaces, 0);

    const Vec3 here = transform().position();
    int32_t whole[kRacers] = {};
    bool candidate[kRacers];
    for (size_t i = 0; i < kRacers; ++i) {
        GameObject* car = i < racerCars.size() ? racerCars[i].get() : nullptr;
        candidate[i] = car != nullptr;
        if (!car) continue;
        dist[i] = distance(here, car->transform().position());
        whole[i] = wholeMetres(dist[i]);
    }

    int winners[kPlaces] = {-1, -1, -1};
    for (int p = 1; p <= kPlaces; ++p) {
        int winner = -1;
        for (size_t i = 0; i < kRacers; ++i)  // strict <: the lowest index wins a tie
            if (candidate[i] && (winner < 0 || whole[i] < whole[winner])) winner = static_cast<int>(i);
        carPlaceNum[p - 1] = p - 1;
        if (winner < 0) continue;  // fewer racers than places
        setBadge(static_cast<size_t>(winner), carPlaceNum[p - 1] + 1);
        if (p == 1) fastPos = racerCars[winner];
        candidate[winner] = false;
        winners[p - 1] = winner;
    }

    // Only these two outcomes blank the seven others at once; every other
    // outcome leaves them to the next reset pass.
    if (winners[0] == 0 && winners[1] == 1 && (winners[2] == 2 || winners[2] == 3))
        for (size_t i = 0; i < kRacers; ++i)
            if (static_cast<int>(i) != winners[0] && static_cast<int>(i) != winners[1] &&
                static_cast<int>(i) != winners[2])
                setBadge(i, kBlank);
}

void InfinityLoopAddScript::resetPass() {
    for (size_t i = 0; i < kRacers; ++i) setBadge(i, kBlank);
    timer = 0;
}

}  // namespace lap
