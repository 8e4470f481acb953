// Puts the house ad service's card on screen through the UI overlay: the
// interstitial with its close button that works after two seconds, the
// rewarded video with its countdown. Only in a window; headless, a show stays
// a trace line.
#pragma once

#include "platform/ads/HouseAdService.h"
#include "platform/core/Engine.h"
#include "platform/ui/UiSystem.h"

namespace lap {

class AdPresenter : public EngineSystem {
public:
    AdPresenter(HouseAdService& ads, UiSystem& ui) : ads_(ads), ui_(ui) {}
    void input(Engine& engine) override;

private:
    void present(const AdCard& card, int seconds);

    HouseAdService& ads_;
    UiSystem& ui_;
    bool presenting_ = false;
    int shownSeconds_ = -1;
};

}  // namespace lap
