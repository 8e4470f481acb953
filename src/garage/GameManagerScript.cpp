// The balance is stored before it is capped, so a count that rose past the cap
// is shown and stored once as it is and as the cap from the next frame on.
// Play time counts from 0 in every scene that has a manager, at half the rate
// of game time; the stored figure is written, never read here.
//
// A frame's step is about 1/120 s, and near 100000 a float's spacing is
// 1/128 s, so each step added to the float as it is would be rounded to one
// spacing and the count would fall behind by 6 %. The part of each sum the
// float cannot hold is carried to the next frame instead, so timerCount stays
// the nearest float to the true total however long the scene runs.
#include "garage/GameManagerScript.h"

#include "platform/core/Engine.h"
#include "platform/store/Store.h"
#include "state/StoreKeys.h"

#include <string>

namespace lap {

int GameManagerScript::sliderCount;
int GameManagerScript::pointCount;

namespace {
constexpr int kPointCap = 10000;
constexpr float kPlayTimeRate = 0.5f;      // of game time
constexpr double kPlayTimeCap = 100000.0;  // seconds
}  // namespace

void GameManagerScript::start() {
    pointCount = engine().store().getInt(keys::PointCount);
    timerCount = 0;
    timerCarry_ = 0;
}

void GameManagerScript::update() {
    Store& store = engine().store();
    if (pointCountText) pointCountText->setText(std::to_string(pointCount));
    store.setInt(keys::PointCount, pointCount);
    if (pointCount > kPointCap) pointCount = kPointCap;
    const double total = static_cast<double>(timerCount) + timerCarry_ + engine().deltaTime() * kPlayTimeRate;
    if (total >= kPlayTimeCap) {
        timerCount = static_cast<float>(kPlayTimeCap);
        timerCarry_ = 0;
    } else {
        timerCount = static_cast<float>(total);
        timerCarry_ = total - static_cast<double>(timerCount);
    }
    store.setFloat(keys::TimerCount, timerCount);
}

}  // namespace lap
