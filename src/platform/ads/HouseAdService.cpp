// The house ad service: readiness on a one-second real-time clock and one
// full-screen card at a time. Real time is the sum of the engine's unscaled
// frame deltas, so a paused game (time scale 0) still loads and counts down.
#include "platform/ads/HouseAdService.h"

#include <algorithm>

namespace lap {
namespace {
// Frame deltas are floats summed into a double; the engine's waits allow the same slack.
constexpr double kSlack = 1e-6;

std::string_view kindWord(AdKind kind) { return kind == AdKind::Interstitial ? "interstitial" : "rewarded"; }
}  // namespace

void HouseAdService::advance() {
    if (engine_.frameCount() != clockFrame_) {
        clockFrame_ = engine_.frameCount();
        clock_ += engine_.time().unscaledDeltaTime;
    }
    if (!card_.showing) return;
    const bool due = clock_ + kSlack >= cardUntil_;
    card_.secondsLeft = static_cast<float>(std::max(0.0, cardUntil_ - clock_));
    if (card_.kind == AdKind::Interstitial) {
        card_.closeEnabled = due;
    } else if (due) {
        card_ = AdCard{};  // the countdown has run out: the video closes itself
    }
}

HouseAdService::Slot& HouseAdService::slot(AdKind kind, std::string_view placement) {
    auto& slots = kind == AdKind::Interstitial ? interstitials_ : rewarded_;
    auto it = slots.find(placement);
    if (it == slots.end()) it = slots.emplace(std::string(placement), Slot{}).first;
    return it->second;
}

void HouseAdService::load(AdKind kind, std::string_view placement) {
    advance();
    Slot& s = slot(kind, placement);
    // A load under way keeps its time; a ready ad stays ready and the next one
    // follows when it is shown (the rewarded button pre-loads just before it shows).
    if (s.ready) s.loadNext = true;
    if (s.ready || s.loading) return;
    s.loading = true;
    s.readyAt = clock_ + LoadSeconds;
}

bool HouseAdService::ready(AdKind kind, std::string_view placement) {
    advance();
    Slot& s = slot(kind, placement);
    if (s.loading && clock_ + kSlack >= s.readyAt) {
        s.loading = false;
        s.ready = true;
    }
    return s.ready;
}

void HouseAdService::show(AdKind kind, std::string_view placement) {
    if (!ready(kind, placement)) {
        // Like a real SDK asked to show what it has not loaded: nothing appears.
        if (engine_.tracing()) {
            std::string ev = "ad not ready ";
            ev += kindWord(kind);
            ev += ' ';
            ev += placement;
            engine_.trace(ev);
        }
        return;
    }
    if (card_.showing) return;  // one card at a time; the ad stays loaded for later
    Slot& s = slot(kind, placement);
    s.ready = false;  // a shown ad is used up
    if (s.loadNext) {
        s.loadNext = false;
        s.loading = true;
        s.readyAt = clock_ + LoadSeconds;
    }
    if (engine_.tracing()) {
        std::string ev = "ad show ";
        ev += kindWord(kind);
        ev += ' ';
        ev += placement;
        engine_.trace(ev);
    }
    if (!windowed_) return;
    card_.showing = true;
    card_.kind = kind;
    card_.placement.assign(placement);
    cardUntil_ = clock_ + (kind == AdKind::Interstitial ? InterstitialCloseSeconds : RewardedSeconds);
    card_.secondsLeft = static_cast<float>(cardUntil_ - clock_);
    card_.closeEnabled = false;
}

bool HouseAdService::closeCard() {
    advance();
    if (!card_.showing || !card_.closeEnabled) return false;
    card_ = AdCard{};
    return true;
}

}  // namespace lap
