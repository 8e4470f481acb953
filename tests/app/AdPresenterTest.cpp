// Our own ad cards on screen: the interstitial's close button only works after
// two seconds, the rewarded video closes itself after its countdown.
#include "app/AdPresenter.h"

#include <gtest/gtest.h>

namespace lap {
namespace {

// Runs the house ads, their presenter and the UI in one engine at fixed 0.1 s frames, and checks
// when a card leaves the screen. Each test loads an ad, shows it and steps time forward, reading
// the overlay in between.
class AdPresenterTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine.addSystem(&ads);
        engine.addSystem(&presenter);
        engine.addSystem(&ui);
    }
    void TearDown() override {
        engine.removeSystem(&ui);
        engine.removeSystem(&presenter);
        engine.removeSystem(&ads);
    }
    void run(float seconds) {
        // The small margin absorbs float rounding, so run(0.2f) gives two frames and not a third.
        for (float t = 0; t < seconds - 1e-4f; t += 0.1f) engine.frame(0.1f);
    }
    // Declaration order matters: `ads` is built from the engine, and `presenter` from `ads` and
    // `ui`.
    Engine engine;
    HouseAdService ads{engine, true};
    UiSystem ui;
    AdPresenter presenter{ads, ui};
};

TEST_F(AdPresenterTest, TheInterstitialCardComesBackWhenClosedTooSoonAndGoesAfterTwoSeconds) {
    ads.loadInterstitial("Default");
    run(1.1f);
    ads.showInterstitial("Default");
    run(0.2f);
    ASSERT_TRUE(ui.overlay().shown());
    EXPECT_EQ(ui.overlay().card().closeLabel, "Close in 2");
    ui.overlay().close();  // the player taps close at once
    run(0.2f);
    EXPECT_TRUE(ui.overlay().shown());
    EXPECT_TRUE(ads.card().showing);
    // Brings the time since showing to 2.4 s, past the two-second wait.
    run(2.0f);
    EXPECT_EQ(ui.overlay().card().closeLabel, "Close");
    ui.overlay().close();
    run(0.2f);
    EXPECT_FALSE(ui.overlay().shown());
    EXPECT_FALSE(ads.card().showing);
}

TEST_F(AdPresenterTest, TheRewardedCardCountsDownAndClosesByItself) {
    ads.loadRewardedVideo("Default");
    run(1.1f);
    ads.showRewardedVideo("Default");
    run(0.2f);
    ASSERT_TRUE(ui.overlay().shown());
    EXPECT_NE(ui.overlay().card().body.find("5 s"), std::string::npos);
    // About 2.8 s of five are left now, which the card shows rounded up.
    run(2.0f);
    EXPECT_NE(ui.overlay().card().body.find("3 s"), std::string::npos);
    run(3.0f);
    EXPECT_FALSE(ui.overlay().shown());
}

}  // namespace
}  // namespace lap
