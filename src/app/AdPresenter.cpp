// The card follows the service every frame: it appears when an ad is shown,
// counts down once a second, and goes when the service says the ad is over.
// A press on the close button before it works puts the card straight back.
#include "app/AdPresenter.h"

#include <cmath>

namespace lap {

void AdPresenter::input(Engine&) {
    const AdCard& card = ads_.card();
    Overlay& overlay = ui_.overlay();
    if (!card.showing) {
        if (presenting_ && overlay.shown()) overlay.close();
        presenting_ = false;
        return;
    }
    if (presenting_ && !overlay.shown()) {
        // The player pressed close: the service decides whether that counts.
        presenting_ = false;
        if (ads_.closeCard()) return;
    }
    int seconds = static_cast<int>(std::ceil(card.secondsLeft));
    if (!presenting_ || seconds != shownSeconds_) present(card, seconds);
}

void AdPresenter::present(const AdCard& card, int seconds) {
    OverlayCard c;
    if (card.kind == AdKind::Interstitial) {
        c.title = "LAPLINE PRO";
        c.body = "Eight paints. Three ways to race.\nThanks for playing!";
        c.closeLabel = card.closeEnabled ? "Close" : "Close in " + std::to_string(seconds);
    } else {
        c.title = "BONUS VIDEO";
        c.body = "Your reward arrives in " + std::to_string(seconds) + " s.";
        c.closeLabel = "Please wait";
    }
    ui_.overlay().show(std::move(c));
    presenting_ = true;
    shownSeconds_ = seconds;
}

}  // namespace lap
