// The buttons follow the store every frame, so a purchase on this screen turns
// the buy button into the play button in the next frame at the latest.
#include "garage/CarSellection.h"

#include "platform/core/Engine.h"
#include "platform/store/Store.h"
#include "state/SceneIndex.h"
#include "state/StoreKeys.h"

#include <string>

namespace lap {

int CarSellection::colorPoint;

namespace {
constexpr int kLastSelection = 7;
constexpr int kLabelBase = 8;
constexpr float kStepLock = 0.5f;  // seconds of game time

void setActive(const ObjectRef& o, bool on) {
    if (o) o->setActive(on);
}
}  // namespace

void CarSellection::start() {
    setActive(playButton, false);
    setActive(buyButton, false);
    setActive(lockedButton, false);
    colorPoint = 0;
}

void CarSellection::showPlayable(bool playable) {
    setActive(playButton, playable);
    setActive(buyButton, !playable);
    setActive(lockedButton, !playable);
}

void CarSellection::update() {
    // The label shows the value before it is brought into range below.
    if (numText) numText->setText(std::to_string(kLabelBase - colorPoint));

    // Every refresh of the list gives the same result, so one pass stands for all.
    if (!textures.empty()) {
        const int k = colorPoint;
        if (k >= 0 && k <= kLastSelection) {
            const auto entry = static_cast<size_t>(k);
            // A list shorter than the selections keeps the car's look; the buttons still follow the store.
            if (rend && entry < textures.size()) rend->material.mainTexture = textures[entry];
            const bool playable = k == 0 || engine().store().getInt(keys::Fill[k]) >= 1;
            showPlayable(playable);
            if (playable) lastPlayable = k;
        }
    }

    if (colorPoint >= kLastSelection) {
        colorPoint = kLastSelection;
        setActive(nextButton, false);
    } else {
        setActive(nextButton, true);
    }
    if (colorPoint <= 0) {
        colorPoint = 0;
        setActive(prevButton, false);
    } else {
        setActive(prevButton, true);
    }
}

void CarSellection::onDetach() {
    // The screen goes with its scene: whatever follows (a race, the chase, the
    // endless road) reads the selection, and a locked one must not reach it.
    if (started()) colorPoint = lastPlayable;
}

void CarSellection::NextButton() {
    if (once) return;
    colorPoint += 1;
    startSequence(CountTime());
    once = true;
}

void CarSellection::PrevButton() {
    if (once) return;
    colorPoint -= 1;
    startSequence(CountTime());
    once = true;
}

void CarSellection::GoOn() {
    if (once) return;
    engine().loadScene(scenes::Loading);
    // Never cleared: this screen is on its way out.
    once = true;
}

Sequence CarSellection::CountTime() {
    co_await wait(kStepLock);
    once = false;
}

}  // namespace lap
