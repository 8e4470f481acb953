// The balance is stored before it is capped, so a count that rose past the cap
// is shown and stored once as it is and as the cap from the next frame on.
#include "garage/GameManagerScript.h"

#include "platform/core/Engine.h"
#include "platform/store/Store.h"
#include "state/StoreKeys.h"

#include <algorithm>
#include <string>

namespace lap {

int GameManagerScript::sliderCount;
int GameManagerScript::pointCount;

namespace {
constexpr int kPointCap = 10000;
constexpr float kPlayTimeRate = 0.5f;
constexpr float kPlayTimeCap = 100000.0f;  // seconds
}  // namespace

void GameManagerScript::start() {
    pointCount = engine().store().getInt(keys::PointCount);
    // Every scene counts its play time from 0; the stored figure is not read back.
    timerCount = 0;
}

void GameManagerScript::update() {
    Store& store = engine().store();
    if (pointCountText) pointCountText->setText(std::to_string(pointCount));
    store.setInt(keys::PointCount, pointCount);
    if (pointCount > kPointCap) pointCount = kPointCap;
    timerCount = std::min(timerCount + engine().deltaTime() * kPlayTimeRate, kPlayTimeCap);
    store.setFloat(keys::TimerCount, timerCount);
}

}  // namespace lap
