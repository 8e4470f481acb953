// The ad buttons: the calls made to the ad service, in order and at the
// "Default" placement, the status line, and the reward on every press.
#include "menus/AdCall.h"
#include "platform/ads/AdService.h"
#include "platform/core/Engine.h"
#include "race/LapManagerScript.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace lap {
namespace {

using Calls = std::vector<std::string>;

// Stands in for the ad service. Calls of both ad kinds go into one list, so a test can compare
// their order as well as their number, and the two ready flags let a test choose the answers.
struct RecordingAds : AdService {
    bool interstitialReady = false;
    bool videoReady = false;
    Calls calls;
    // Builds one entry from the operation and the placement, such as "showInterstitial Default",
    // so a wrong placement fails the same comparison as a wrong call.
    void note(const char* op, std::string_view placement) {
        calls.push_back(std::string(op) + " " + std::string(placement));
    }
    void loadInterstitial(std::string_view p) override { note("loadInterstitial", p); }
    // The question itself is recorded too, because the tests require it to come before the show.
    bool isInterstitialReady(std::string_view p) override {
        note("isInterstitialReady", p);
        return interstitialReady;
    }
    void showInterstitial(std::string_view p) override { note("showInterstitial", p); }
    void loadRewardedVideo(std::string_view p) override { note("loadRewardedVideo", p); }
    bool isRewardedVideoReady(std::string_view p) override {
        note("isRewardedVideoReady", p);
        return videoReady;
    }
    void showRewardedVideo(std::string_view p) override { note("showRewardedVideo", p); }
};

class AdCallTest : public ::testing::Test {
protected:
    void SetUp() override {
        // These counters are static and outlive each engine, so points granted by one test would
        // leak into the next without this reset.
        LapManagerScript::lapPoint = 0;
        LapManagerScript::lapBoxPoint = 0;
        // The service must be registered before the first frame, since the scene start already
        // asks it for the two preloads.
        e.addSystem(&ads);
        message = e.createObject("Message")->addComponent<Text>();
        ad = e.createObject("Ads")->addComponent<AdCall>();
        ad->Message = message;
        e.frame(0.1f);
    }
    // Declared before the engine, so it is destroyed after the engine that was handed its address.
    RecordingAds ads;
    Engine e;
    Text* message = nullptr;
    AdCall* ad = nullptr;
};

TEST_F(AdCallTest, TheSceneStartPreloadsAnInterstitialAndARewardedVideo) {
    EXPECT_EQ(ads.calls, (Calls{"loadInterstitial Default", "loadRewardedVideo Default"}));
}

TEST_F(AdCallTest, EachButtonWritesItsStatusLineAndShowsWhateverTheAnswer) {
    // One button press: which button, what the service answers, and the status line, calls and
    // points that must follow.
    struct Case {
        bool interstitial;  // which button
        bool ready;
        const char* line;
        Calls calls;
        int reward;
    };
    // Readiness changes only the status line: both rows of a button expect the same calls and the
    // same reward. The rewarded button also asks for another load between the question and the
    // show.
    const Case cases[] = {
        {true, true, "True- Interestial", {"isInterstitialReady Default", "showInterstitial Default"}, 0},
        {true, false, "False- Interestial", {"isInterstitialReady Default", "showInterstitial Default"}, 0},
        {false,
         true,
         "True-VideoAd",
         {"isRewardedVideoReady Default", "loadRewardedVideo Default", "showRewardedVideo Default"},
         50},
        {false,
         false,
         "False-VideoAd",
         {"isRewardedVideoReady Default", "loadRewardedVideo Default", "showRewardedVideo Default"},
         50},
    };
    for (const Case& c : cases) {
        // Drops the preloads recorded by the set-up and the calls of the previous row, so each
        // comparison covers a single press.
        ads.calls.clear();
        ads.interstitialReady = ads.videoReady = c.ready;
        // Starting from 1 and not 0 tells adding from overwriting: a rewarded press must give 51,
        // where a plain assignment would leave 50.
        LapManagerScript::lapPoint = 1;
        c.interstitial ? ad->ShowInterstial() : ad->ShowRewardedVideo();
        EXPECT_EQ(message->text(), c.line);
        EXPECT_EQ(ads.calls, c.calls) << c.line;
        EXPECT_EQ(LapManagerScript::lapPoint, 1 + c.reward) << c.line;
    }
}

TEST_F(AdCallTest, EveryRewardedPressAddsFiftyAtOnceWithoutEverOverflowing) {
    LapManagerScript::lapPoint = 2;  // in the last lap of a race
    ad->ShowRewardedVideo();
    EXPECT_EQ(LapManagerScript::lapPoint, 52) << "no frame needed";
    ad->ShowRewardedVideo();
    ad->ShowRewardedVideo();
    EXPECT_EQ(LapManagerScript::lapPoint, 152);
    // The first press reaches INT_MAX - 10. The second would pass the limit by 40, which is signed
    // overflow in plain int arithmetic, so the total has to stop at INT_MAX.
    LapManagerScript::lapPoint = INT_MAX - 60;
    ad->ShowRewardedVideo();
    ad->ShowRewardedVideo();
    EXPECT_EQ(LapManagerScript::lapPoint, INT_MAX);
}

// No service is registered here, so the component has to cope with finding none: both buttons
// report "False", and the rewarded one still adds its 50 points.
TEST(AdCall, WithNoAdServiceNothingIsReadyAndTheRewardIsStillGranted) {
    LapManagerScript::lapPoint = 0;
    Engine e;
    Text* message = e.createObject("Message")->addComponent<Text>();
    auto* ad = e.createObject("Ads")->addComponent<AdCall>();
    ad->Message = message;
    e.frame(0.1f);
    ad->ShowInterstial();
    EXPECT_EQ(message->text(), "False- Interestial");
    ad->ShowRewardedVideo();
    EXPECT_EQ(message->text(), "False-VideoAd");
    EXPECT_EQ(LapManagerScript::lapPoint, 50);
}

}  // namespace
}  // namespace lap
