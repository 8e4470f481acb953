// The race loads in the first frame in which the progress passes 1, strictly:
// at 0.5 s frames that is the fifth frame, not the fourth that reaches 1.0.
#include "garage/LoadScript.h"

#include "garage/CarSellection.h"
#include "platform/core/Engine.h"
#include "state/SceneIndex.h"

#include <string>

namespace lap {

namespace {
constexpr float kRate = 0.5f;  // of the bar per second of game time
}  // namespace

void LoadScript::update() {
    // A pause left behind by the scene before must not hold the bar still.
    engine().setTimeScale(1);
    per += engine().deltaTime() * kRate;
    if (processBar) processBar->fillAmount = per;
    const int selection = CarSellection::colorPoint;
    if (levelText && selection != shownSelection) {
        levelText->setText(std::to_string(selection) + "1");
        shownSelection = selection;
    }
    if (per > 1) {
        per = 1;
        engine().loadScene(selection + scenes::FirstRace);
    }
}

}  // namespace lap
