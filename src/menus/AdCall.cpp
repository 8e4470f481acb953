// Ad buttons. The reward is granted on every press, whether or not a video was
// ready or watched: in a race, 50 more laps end it as a win in the next frame.
// With no ad service in the engine, nothing is ever ready and shows do nothing.
#include "menus/AdCall.h"

#include "platform/ads/AdService.h"
#include "platform/core/Engine.h"
#include "race/LapManagerScript.h"

#include <climits>
#include <string>

namespace lap {
namespace {
constexpr int kReward = 50;

std::string statusLine(bool ready, const char* suffix) {
    std::string s = ready ? "True" : "False";
    s += suffix;
    return s;
}
}  // namespace

AdService* AdCall::service() const { return engine().system<AdService>(); }

void AdCall::start() {
    if (AdService* ads = service()) {
        ads->loadInterstitial(AdService::DefaultPlacement);
        ads->loadRewardedVideo(AdService::DefaultPlacement);
    }
}

void AdCall::ShowInterstial() {
    AdService* ads = service();
    const bool ready = ads && ads->isInterstitialReady(AdService::DefaultPlacement);
    if (Message) Message->setText(statusLine(ready, "- Interestial"));
    if (ads) ads->showInterstitial(AdService::DefaultPlacement);
}

void AdCall::ShowRewardedVideo() {
    AdService* ads = service();
    const bool ready = ads && ads->isRewardedVideoReady(AdService::DefaultPlacement);
    if (Message) Message->setText(statusLine(ready, "-VideoAd"));
    if (ads) {
        ads->loadRewardedVideo(AdService::DefaultPlacement);
        ads->showRewardedVideo(AdService::DefaultPlacement);
    }
    // Outside a race nothing resets the count, so many presses must not overflow it.
    int& laps = LapManagerScript::lapPoint;
    laps = laps > INT_MAX - kReward ? INT_MAX : laps + kReward;
}

}  // namespace lap
