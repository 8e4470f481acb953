// Race outcome: latches, the result panel, the hand-over to a computer driver
// and the result scene. Each outcome needs the other latch clear; both flags
// seen in the same frame are a photo finish, decided by who crossed the line
// earlier within the frame, a dead heat going to the player.
#include "race/WinLooseScript.h"

#include "garage/GameManagerScript.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/AiVehicleController.h"
#include "race/FinishLine.h"
#include "race/LapManagerScript.h"
#include "state/Rewards.h"
#include "state/SceneIndex.h"
#include "state/Tags.h"

namespace lap {

int WinLooseScript::winPoint;
int WinLooseScript::loosePoint;

namespace {
constexpr float kHandOverSeconds = 1.0f;
constexpr float kResultSeconds = 4.0f;
}  // namespace

void WinLooseScript::start() {
    winPoint = 0;
    loosePoint = 0;
    FinishLine::reset();
    if (winLoosePanel) winLoosePanel->setActive(false);
}

void WinLooseScript::update() {
    if (winPoint > 0) onceWin = true;
    if (loosePoint > 0) onceLoose = true;
    if (onceWin && !onceLoose && !once) showOutcome(true);
    if (onceLoose && !onceWin && !once) showOutcome(false);
    if (onceWin && onceLoose && !once) showOutcome(!finisherAhead());
}

bool WinLooseScript::finisherAhead() const {
    if (FinishLine::player.crossed() && FinishLine::firstRival.crossed()) return FinishLine::rivalFirst();
    // A flag raised without a crossing (the rewarded video's win): who is farther along the road.
    const GameObject* rival = FinishLine::firstRival.car.get();
    const GameObject* player = engine().findWithTag(tags::Player);
    if (!rival || !player) return false;
    return rival->transform().position().x > player->transform().position().x;
}

void WinLooseScript::showOutcome(bool won) {
    if (winLoosePanel) {
        winLoosePanel->setActive(true);
        if (auto* label = winLoosePanel->getComponentInChildren<Text>()) label->setText(won ? "WINNER" : "LOOSER");
    }
    // A won race pays its bonus into the balance the point keeper stores, but
    // only for three laps driven: the rewarded video wins the race for free,
    // and paying for it would buy a car for a few presses of a button.
    wonByVideo_ = won && LapManagerScript::lapsDriven < LapManagerScript::kLapsPerRace;
    if (won && !wonByVideo_) GameManagerScript::pointCount += rewards::WinBonus;
    outcome_ = won ? 1 : 2;
    startSequence(won ? WinGame() : LooseGame());
    startSequence(PanelOffZone());
    engine().log(won ? "Win..." : "Loose...");
    once = true;
}

Sequence WinLooseScript::WinGame() {
    co_await wait(kResultSeconds);
    engine().loadScene(scenes::Won);
}

Sequence WinLooseScript::LooseGame() {
    co_await wait(kResultSeconds);
    engine().loadScene(scenes::Lost);
}

Sequence WinLooseScript::PanelOffZone() {
    co_await wait(kHandOverSeconds);
    if (GameObject* player = engine().findWithTag(tags::Player)) player->addComponent<AiVehicleController>();
    if (gamePanel) gamePanel->setActive(false);
}

}  // namespace lap
