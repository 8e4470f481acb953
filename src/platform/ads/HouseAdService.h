// Our own ads, with no network: a pre-load makes an ad ready after one second
// of real time, and a show uses it up and puts a full-screen card up. The card
// is plain state (AdCard) that the UI layer draws; without a window a show is
// only the trace line "ad show interstitial Default" / "ad show rewarded Default".
#pragma once

#include "platform/ads/AdService.h"

#include <map>
#include <string>
#include <string_view>

namespace lap {

enum class AdKind { Interstitial, Rewarded };

// What the UI draws while an ad is up.
struct AdCard {
    bool showing = false;
    AdKind kind = AdKind::Interstitial;
    std::string placement;
    // Interstitial: seconds until the close button works. Rewarded: seconds of
    // the countdown left before the card closes by itself. Real time.
    float secondsLeft = 0;
    bool closeEnabled = false;  // only an interstitial ever has a working close button
};

class HouseAdService : public AdService {
public:
    static constexpr float LoadSeconds = 1.0f;  // real time from pre-load to ready
    static constexpr float InterstitialCloseSeconds = 2.0f;
    static constexpr float RewardedSeconds = 5.0f;

    HouseAdService(Engine& engine, bool windowed) : engine_(engine), windowed_(windowed) {}

    void loadInterstitial(std::string_view placement) override { load(AdKind::Interstitial, placement); }
    bool isInterstitialReady(std::string_view placement) override { return ready(AdKind::Interstitial, placement); }
    void showInterstitial(std::string_view placement) override { show(AdKind::Interstitial, placement); }
    void loadRewardedVideo(std::string_view placement) override { load(AdKind::Rewarded, placement); }
    bool isRewardedVideoReady(std::string_view placement) override { return ready(AdKind::Rewarded, placement); }
    void showRewardedVideo(std::string_view placement) override { show(AdKind::Rewarded, placement); }

    // The card the UI draws; showing stays false without a window.
    const AdCard& card() {
        advance();
        return card_;
    }
    // The card's close button. False (and nothing happens) while it does not work yet.
    bool closeCard();

    bool windowed() const { return windowed_; }
    void setWindowed(bool windowed) { windowed_ = windowed; }

    // The clock moves on in every frame's input step, before any button press.
    void input(Engine&) override { advance(); }

private:
    struct Slot {
        bool loading = false;
        bool ready = false;
        bool loadNext = false;  // pre-loaded while ready: the next ad loads once this one is shown
        double readyAt = 0;     // real time, seconds
    };
    void load(AdKind kind, std::string_view placement);
    bool ready(AdKind kind, std::string_view placement);
    void show(AdKind kind, std::string_view placement);
    Slot& slot(AdKind kind, std::string_view placement);
    // Adds the real time of the frames begun since the last call, once per frame.
    void advance();

    Engine& engine_;
    bool windowed_;
    double clock_ = 0;        // real time of all frames begun, seconds
    int64_t clockFrame_ = 0;  // the engine frame the clock has counted up to
    double cardUntil_ = 0;    // interstitial: close works from here; rewarded: closes here
    AdCard card_;
    std::map<std::string, Slot, std::less<>> interstitials_;
    std::map<std::string, Slot, std::less<>> rewarded_;
};

}  // namespace lap
