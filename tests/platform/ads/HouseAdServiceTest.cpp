// The house ad service: readiness after one second of real time, shows that
// use an ad up, the trace line without a window and the card with one.
#include "platform/ads/HouseAdService.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lap {
namespace {

// Short name for the placement that most calls here use; its text is "Default", as the trace lines
// and the card show.
constexpr std::string_view kDefault = AdService::DefaultPlacement;

// Runs a service without a window on an engine whose trace lines are collected, so a test can read
// the shows as a list of events. Tests of the card switch the window mode on themselves.
class HouseAds : public ::testing::Test {
protected:
    void SetUp() override {
        e.addSystem(&ads);
        e.setTraceSink([this](std::string_view line) {
            // Drop "<frame> <time> " so that checks read as events.
            auto sp = line.find(' ', line.find(' ') + 1);
            // The inner find gives the first space and the outer one the second, so "12 1.2 ad
            // show rewarded Default" is kept as "ad show rewarded Default".
            trace.emplace_back(line.substr(sp + 1));
        });
        e.frame(0.1f);
    }
    void run(float seconds, float dt = 0.1f) {
        // The half step absorbs rounding in the float sum. For 1 s in steps of 0.1 the tenth frame
        // starts near 0.9 and runs, while a sum near 1.0 stops the loop even if it came out
        // slightly low.
        for (float t = 0; t + dt / 2 < seconds; t += dt) e.frame(dt);
    }
    // The order of these members matters: the trace sink writes to the list, so the list outlives
    // the engine, and the service takes the engine by reference, so it is built after it and
    // destroyed first.
    std::vector<std::string> trace;
    Engine e;
    HouseAdService ads{e, false};
};

TEST_F(HouseAds, APreloadIsReadyOnceOneSecondOfRealTimeHasPassedEvenWhilePaused) {
    struct Case {
        float dt;
        int framesToReady;
        float timeScale;
    };
    // In each row the frame length times the frame count is one second. The rows with time scale 0
    // would never become ready if the wait were counted in game time.
    const Case cases[] = {{0.25f, 4, 1}, {0.1f, 10, 1}, {0.5f, 2, 0}, {1.0f / 60, 60, 0}};
    for (const Case& c : cases) {
        Engine eng;
        HouseAdService house(eng, false);
        eng.addSystem(&house);
        eng.setTimeScale(c.timeScale);
        eng.frame(c.dt);
        house.loadRewardedVideo(kDefault);
        // Checks each frame short of the full second: with 0.25 s frames the ad must be missing
        // after frames 1 to 3 and ready after the fourth.
        for (int i = 1; i < c.framesToReady; ++i) {
            eng.frame(c.dt);
            ASSERT_FALSE(house.isRewardedVideoReady(kDefault)) << c.dt << " frame " << i;
        }
        eng.frame(c.dt);
        EXPECT_TRUE(house.isRewardedVideoReady(kDefault)) << c.dt;
        EXPECT_FALSE(house.isInterstitialReady(kDefault)) << "each kind loads on its own";
        EXPECT_FALSE(house.isRewardedVideoReady("Other")) << "and each placement";
    }
}

TEST_F(HouseAds, LoadingAgainNeitherRestartsALoadNorUndoesAReadyAdButQueuesTheNextOne) {
    ads.loadRewardedVideo(kDefault);
    run(0.5f);
    // Asked again halfway through the load. If this restarted the wait, the ad would be ready only
    // at 1.5 s and the check at 1 s would fail.
    ads.loadRewardedVideo(kDefault);
    run(0.5f);
    EXPECT_TRUE(ads.isRewardedVideoReady(kDefault));

    // The rewarded button: pre-load, then show. The next video follows a second later.
    ads.loadRewardedVideo(kDefault);
    EXPECT_TRUE(ads.isRewardedVideoReady(kDefault));
    // Uses up the ready video. The load requested just before was queued behind it, so its one
    // second starts now: not ready after 0.9 s, ready after 1 s.
    ads.showRewardedVideo(kDefault);
    EXPECT_FALSE(ads.isRewardedVideoReady(kDefault));
    run(0.9f);
    EXPECT_FALSE(ads.isRewardedVideoReady(kDefault));
    run(0.1f);
    EXPECT_TRUE(ads.isRewardedVideoReady(kDefault));

    // Shown with no pre-load queued: used up until the next pre-load.
    ads.showRewardedVideo(kDefault);
    // Three seconds is far more than a load takes, so the ad is missing because no load was asked
    // for, not because one is still running.
    run(3.0f);
    EXPECT_FALSE(ads.isRewardedVideoReady(kDefault));
}

TEST_F(HouseAds, WithoutAWindowAShowIsATraceLineAndUsesTheAdUp) {
    // Shown before any load, so it must leave only the "not ready" line and must not use up the ad
    // that is loaded next.
    ads.showInterstitial(kDefault);
    ads.loadInterstitial(kDefault);
    ads.loadRewardedVideo(kDefault);
    run(1.0f);
    ads.showInterstitial(kDefault);
    ads.showRewardedVideo(kDefault);
    EXPECT_EQ(trace, (std::vector<std::string>{"ad not ready interstitial Default", "ad show interstitial Default",
                                               "ad show rewarded Default"}));
    EXPECT_FALSE(ads.card().showing);
    EXPECT_FALSE(ads.isInterstitialReady(kDefault)) << "a shown ad needs a new pre-load";
    EXPECT_FALSE(ads.isRewardedVideoReady(kDefault));
}

TEST_F(HouseAds, AnInterstitialCardCanBeClosedOnlyAfterTwoSeconds) {
    // With the window mode on, a show opens a card that stays up over the following frames.
    ads.setWindowed(true);
    ads.loadInterstitial(kDefault);
    run(1.0f);
    ads.showInterstitial(kDefault);
    ASSERT_TRUE(ads.card().showing);
    EXPECT_EQ(ads.card().kind, AdKind::Interstitial);
    EXPECT_EQ(ads.card().placement, "Default");
    EXPECT_FALSE(ads.card().closeEnabled);
    run(1.5f);
    EXPECT_NEAR(ads.card().secondsLeft, 0.5f, 1e-3);
    // Only 1.5 of the 2 seconds have passed, so closing is refused: the call returns false and the
    // card stays.
    EXPECT_FALSE(ads.closeCard());
    EXPECT_TRUE(ads.card().showing);
    run(0.5f);
    EXPECT_TRUE(ads.card().closeEnabled);
    run(10.0f);
    EXPECT_TRUE(ads.card().showing) << "it waits for the player";
    EXPECT_TRUE(ads.closeCard());
    EXPECT_FALSE(ads.card().showing);
}

TEST_F(HouseAds, ARewardedCardCountsDownFiveRealSecondsThenClosesItself) {
    ads.setWindowed(true);
    ads.loadRewardedVideo(kDefault);
    // The interstitial is loaded as well, so that its show further down is refused because a card
    // is already up and not because no ad is ready.
    ads.loadInterstitial(kDefault);
    run(1.0f);
    ads.showRewardedVideo(kDefault);
    e.setTimeScale(0);  // the game paused behind the card: the countdown goes on
    ASSERT_TRUE(ads.card().showing);
    EXPECT_EQ(ads.card().kind, AdKind::Rewarded);
    EXPECT_NEAR(ads.card().secondsLeft, 5.0f, 1e-3);
    run(4.9f);
    EXPECT_TRUE(ads.card().showing);
    EXPECT_FALSE(ads.closeCard()) << "a video has no close button";
    ads.showInterstitial(kDefault);
    EXPECT_EQ(ads.card().kind, AdKind::Rewarded) << "one card at a time";
    EXPECT_TRUE(ads.isInterstitialReady(kDefault)) << "a refused show keeps its ad";
    // Completes the five seconds. The card goes away without a call to closeCard, which a rewarded
    // card refuses.
    run(0.1f);
    EXPECT_FALSE(ads.card().showing);
}

// An unknown name gives a null pointer, while "none" gives a real service that can be registered
// and called but does nothing. A caller can therefore tell a mistyped name from ads switched off.
TEST(AdServices, TheFlagNamesPickTheServiceAndNoneIsNeverReady) {
    std::vector<std::string> trace;
    Engine e;
    // The returned owner is a temporary that lives until the end of this statement, so the cast
    // still looks at a live object.
    EXPECT_NE(dynamic_cast<HouseAdService*>(makeAdService("house", e, false).get()), nullptr);
    EXPECT_EQ(makeAdService("admob", e, false), nullptr);
    auto none = makeAdService("none", e, false);
    ASSERT_NE(none, nullptr);
    e.addSystem(none.get());
    // The service is looked up through its base type, so a component can find it without knowing
    // which service was picked.
    EXPECT_EQ(e.system<AdService>(), none.get());
    e.setTraceSink([&](std::string_view l) { trace.emplace_back(l); });
    none->loadInterstitial(kDefault);
    none->loadRewardedVideo(kDefault);
    // Three seconds of frames, three times what the house service needs for a load, and still
    // neither kind may be ready.
    for (int i = 0; i < 30; ++i) e.frame(0.1f);
    EXPECT_FALSE(none->isInterstitialReady(kDefault));
    EXPECT_FALSE(none->isRewardedVideoReady(kDefault));
    none->showInterstitial(kDefault);
    none->showRewardedVideo(kDefault);
    // Even a show without a ready ad leaves no line here, unlike the house service, which traces
    // "ad not ready".
    EXPECT_TRUE(trace.empty());
}

}  // namespace
}  // namespace lap
