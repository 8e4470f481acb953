// The balance is stored before it is capped, so a count that rose past the cap
// is shown and stored once as it is and as the cap from the next frame on.
// Play time carries on from the stored total, so it only ever grows: every
// scene and every run of the app adds its own game time to it.
#include "garage/GameManagerScript.h"

#include "platform/core/Engine.h"
#include "platform/store/Store.h"
#include "state/StoreKeys.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace lap {

int GameManagerScript::sliderCount;
int GameManagerScript::pointCount;

namespace {
constexpr int kPointCap = 10000;
constexpr float kPlayTimeCap = 100000.0f;  // seconds
}  // namespace

void GameManagerScript::start() {
    pointCount = engine().store().getInt(keys::PointCount);
    // A damaged or negative stored figure starts the count again rather than spreading.
    const float stored = engine().store().getFloat(keys::TimerCount);
    timerCount = std::isfinite(stored) && stored > 0 ? std::min(stored, kPlayTimeCap) : 0.0f;
}

void GameManagerScript::update() {
    Store& store = engine().store();
    if (pointCountText) pointCountText->setText(std::to_string(pointCount));
    store.setInt(keys::PointCount, pointCount);
    if (pointCount > kPointCap) pointCount = kPointCap;
    timerCount = std::min(timerCount + engine().deltaTime(), kPlayTimeCap);
    store.setFloat(keys::TimerCount, timerCount);
}

}  // namespace lap
