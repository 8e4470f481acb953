// The boundary to an advertising SDK: pre-load, readiness and show, for
// interstitials and rewarded videos, at a named placement. The app adds one
// service to the engine as a system; game code finds it with
// engine.system<AdService>() and treats a missing one as "never ready".
#pragma once

#include "platform/core/Engine.h"

#include <memory>
#include <string_view>

namespace lap {

class AdService : public EngineSystem {
public:
    // The placement every call of the game names.
    static constexpr std::string_view DefaultPlacement = "Default";

    virtual void loadInterstitial(std::string_view placement) = 0;
    virtual bool isInterstitialReady(std::string_view placement) = 0;
    virtual void showInterstitial(std::string_view placement) = 0;

    virtual void loadRewardedVideo(std::string_view placement) = 0;
    virtual bool isRewardedVideoReady(std::string_view placement) = 0;
    virtual void showRewardedVideo(std::string_view placement) = 0;
};

// Never ready; every call does nothing. For builds and runs without ads.
class NoAdService : public AdService {
public:
    void loadInterstitial(std::string_view) override {}
    bool isInterstitialReady(std::string_view) override { return false; }
    void showInterstitial(std::string_view) override {}
    void loadRewardedVideo(std::string_view) override {}
    bool isRewardedVideoReady(std::string_view) override { return false; }
    void showRewardedVideo(std::string_view) override {}
};

// "house" or "none" (the --ads flag); null for any other name. `windowed`
// says whether the house service has a screen to put its card on.
std::unique_ptr<AdService> makeAdService(std::string_view name, Engine& engine, bool windowed);

}  // namespace lap
