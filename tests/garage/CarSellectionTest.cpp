// The selection screen: the label, the showroom texture, which buttons show
// for a playable or a locked selection, the range rule and the 0.5 s lock
// that next, previous and play share, and the selection handed on when the
// screen is left on a locked car.
#include "garage/CarSellection.h"
#include "platform/core/Engine.h"
#include "platform/store/Store.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>
#include <string>

namespace lap {
namespace {

class CarSellectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        CarSellection::colorPoint = 5;  // whatever an earlier visit left
        GameObject* screen = e.createObject("Garage");
        screen_ = screen->addComponent<CarSellection>();
        car = e.createObject("Car")->addComponent<MeshRenderer>();
        car->material.mainTexture = {"showroom"};
        label = e.createObject("Number")->addComponent<Text>();
        play = e.createObject("Play");
        buy = e.createObject("Buy");
        locked = e.createObject("Locked");
        next = e.createObject("Next");
        prev = e.createObject("Prev");
        for (int i = 0; i < 8; ++i) screen_->textures.push_back({"paint" + std::to_string(i)});
        screen_->rend = car;
        screen_->numText = label;
        screen_->playButton = play;
        screen_->buyButton = buy;
        screen_->lockedButton = locked;
        screen_->nextButton = next;
        screen_->prevButton = prev;
    }
    // "play", "buy+locked" or "none": which of the three the screen shows.
    std::string offer() const {
        if (play->activeSelf() && !buy->activeSelf() && !locked->activeSelf()) return "play";
        if (!play->activeSelf() && buy->activeSelf() && locked->activeSelf()) return "buy+locked";
        if (!play->activeSelf() && !buy->activeSelf() && !locked->activeSelf()) return "none";
        return "mixed";
    }
    Engine e;
    CarSellection* screen_ = nullptr;
    MeshRenderer* car = nullptr;
    Text* label = nullptr;
    GameObject *play = nullptr, *buy = nullptr, *locked = nullptr, *next = nullptr, *prev = nullptr;
};

TEST_F(CarSellectionTest, FirstRunShowsSelectionZeroPlayableAndTheNextOneLocked) {
    e.frame(0.1f);
    EXPECT_EQ(CarSellection::colorPoint, 0);
    EXPECT_EQ(label->text(), "8");
    EXPECT_EQ(car->material.mainTexture.name, "paint0");
    EXPECT_EQ(offer(), "play");
    EXPECT_FALSE(prev->activeSelf());
    EXPECT_TRUE(next->activeSelf());

    screen_->NextButton();
    e.frame(0.1f);
    EXPECT_EQ(label->text(), "7");
    EXPECT_EQ(car->material.mainTexture.name, "paint1");
    EXPECT_EQ(offer(), "buy+locked");
    EXPECT_TRUE(prev->activeSelf());
}

struct UnlockCase {
    const char* name;
    int fill;  // stored under "Fill4"
    const char* offer;
};
void PrintTo(const UnlockCase& c, std::ostream* os) { *os << c.name; }

class CarSellectionUnlock : public CarSellectionTest, public ::testing::WithParamInterface<UnlockCase> {};

TEST_P(CarSellectionUnlock, ASelectionIsPlayableOnceItsKeyHoldsOneOrMore) {
    e.store().setInt("Fill4", GetParam().fill);
    e.store().setInt("Fill5", 1);  // a neighbour's key does not count
    e.frame(0.1f);
    CarSellection::colorPoint = 4;
    e.frame(0.1f);
    EXPECT_EQ(offer(), GetParam().offer);
    EXPECT_EQ(car->material.mainTexture.name, "paint4");
}

INSTANTIATE_TEST_SUITE_P(Cases, CarSellectionUnlock,
                         ::testing::Values(UnlockCase{"two", 2, "play"}, UnlockCase{"one", 1, "play"},
                                           UnlockCase{"zero", 0, "buy+locked"},
                                           UnlockCase{"minus_one", -1, "buy+locked"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CarSellectionTest, APurchaseTurnsTheBuyButtonIntoPlayInTheNextFrame) {
    e.frame(0.1f);
    CarSellection::colorPoint = 2;
    e.frame(0.1f);
    ASSERT_EQ(offer(), "buy+locked");
    e.store().setInt("Fill2", 1);
    e.frame(0.1f);
    EXPECT_EQ(offer(), "play");
}

TEST_F(CarSellectionTest, StepsAreLockedForHalfASecondAndPlayWaitsForTheLockToo) {
    e.frame(0.1f);  // t = 0.1
    screen_->NextButton();
    e.frame(0.1f);          // t = 0.2
    screen_->NextButton();  // 0.1 s after the first press
    screen_->PrevButton();
    screen_->GoOn();
    EXPECT_EQ(e.pendingScene(), -1);
    e.frame(0.1f);          // t = 0.3
    screen_->NextButton();  // 0.2 s after
    EXPECT_EQ(CarSellection::colorPoint, 1);
    for (int i = 0; i < 3; ++i) e.frame(0.1f);  // t = 0.6: the lock ends this frame
    screen_->NextButton();
    EXPECT_EQ(CarSellection::colorPoint, 2);

    for (int i = 0; i < 6; ++i) e.frame(0.1f);
    screen_->GoOn();
    EXPECT_EQ(e.pendingScene(), 4);
    e.frame(0.1f);  // no scene list here: the load is tried and dropped
    screen_->GoOn();
    screen_->NextButton();
    for (int i = 0; i < 20; ++i) e.frame(0.1f);
    screen_->GoOn();
    EXPECT_EQ(e.pendingScene(), -1) << "play works once";
    EXPECT_EQ(CarSellection::colorPoint, 2) << "and locks every step after it";
}

// Frames of 0.05 s around the end of the lock: a press 0.45 s after a step is
// ignored, one 0.5 s after it moves on. A lock of 0.3 s or 0.7 s fails here.
TEST_F(CarSellectionTest, TheStepLockEndsAfterExactlyHalfASecond) {
    e.frame(0.05f);
    screen_->NextButton();
    for (int i = 0; i < 9; ++i) e.frame(0.05f);  // 0.45 s after the step
    screen_->NextButton();
    screen_->GoOn();
    EXPECT_EQ(CarSellection::colorPoint, 1) << "pressed 0.45 s after a step";
    EXPECT_EQ(e.pendingScene(), -1);
    e.frame(0.05f);  // 0.5 s: the lock ends in this frame
    screen_->NextButton();
    EXPECT_EQ(CarSellection::colorPoint, 2) << "pressed 0.5 s after a step";
}

struct LeaveCase {
    const char* name;
    std::vector<int> owned;  // selections bought ("Fill" 1)
    int steps;               // presses of next, each after the lock
    int handedOn;            // the selection the next scene finds
};
void PrintTo(const LeaveCase& c, std::ostream* os) { *os << c.name; }

class CarSellectionLeave : public CarSellectionTest, public ::testing::WithParamInterface<LeaveCase> {};

// MENU, then CHASE, on a locked car must not drive it for free.
TEST_P(CarSellectionLeave, LeavingOnALockedCarHandsOnTheLastPlayableOneShown) {
    const LeaveCase& c = GetParam();
    for (int k : c.owned) e.store().setInt("Fill" + std::to_string(k), 1);
    e.frame(0.1f);
    for (int i = 0; i < c.steps; ++i) {
        screen_->NextButton();
        for (int f = 0; f < 6; ++f) e.frame(0.1f);
    }
    e.clearScene();  // the screen goes with its scene
    EXPECT_EQ(CarSellection::colorPoint, c.handedOn);
}

INSTANTIATE_TEST_SUITE_P(Cases, CarSellectionLeave,
                         ::testing::Values(LeaveCase{"first_car", {}, 0, 0},
                                           LeaveCase{"locked_next_to_the_free_car", {}, 1, 0},
                                           LeaveCase{"past_an_owned_car", {2}, 4, 2},
                                           LeaveCase{"on_an_owned_car", {2, 3}, 3, 3},
                                           LeaveCase{"the_last_car_owned", {7}, 7, 7}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CarSellectionTest, TheEndsHideTheirButtonAndTheLabelShowsTheValueBeforeItIsClamped) {
    e.frame(0.1f);
    CarSellection::colorPoint = 6;
    e.frame(0.1f);
    screen_->NextButton();
    e.frame(0.1f);
    EXPECT_EQ(CarSellection::colorPoint, 7);
    EXPECT_EQ(label->text(), "1");
    EXPECT_FALSE(next->activeSelf());
    EXPECT_TRUE(prev->activeSelf());

    // Out of range: no texture or offer change, then clamped in the same frame.
    const std::string before = car->material.mainTexture.name;
    const std::string offerBefore = offer();
    CarSellection::colorPoint = 9;
    e.frame(0.1f);
    EXPECT_EQ(label->text(), "-1");
    EXPECT_EQ(car->material.mainTexture.name, before);
    EXPECT_EQ(offer(), offerBefore);
    EXPECT_EQ(CarSellection::colorPoint, 7);
    CarSellection::colorPoint = -3;
    e.frame(0.1f);
    EXPECT_EQ(label->text(), "11");
    EXPECT_EQ(CarSellection::colorPoint, 0);
    EXPECT_FALSE(prev->activeSelf());
    EXPECT_TRUE(next->activeSelf());

    CarSellection::colorPoint = 1;
    e.frame(0.1f);
    for (int i = 0; i < 6; ++i) e.frame(0.1f);
    screen_->PrevButton();
    e.frame(0.1f);
    EXPECT_EQ(CarSellection::colorPoint, 0);
    EXPECT_FALSE(prev->activeSelf());
}

TEST_F(CarSellectionTest, WithoutTexturesNoRaceCanStartButStepsStillFollowTheRange) {
    screen_->textures.clear();
    e.store().setInt("Fill1", 1);
    e.frame(0.1f);
    EXPECT_EQ(offer(), "none");
    EXPECT_EQ(car->material.mainTexture.name, "showroom");
    CarSellection::colorPoint = 1;
    e.frame(0.1f);
    EXPECT_EQ(offer(), "none");
    EXPECT_TRUE(prev->activeSelf());
    CarSellection::colorPoint = 12;
    e.frame(0.1f);
    EXPECT_FALSE(next->activeSelf());
}

TEST_F(CarSellectionTest, AShortListKeepsTheCarsLookButTheButtonsStillFollowTheStore) {
    screen_->textures.resize(3);
    e.frame(0.1f);
    CarSellection::colorPoint = 5;
    e.frame(0.1f);
    EXPECT_EQ(car->material.mainTexture.name, "paint0");
    EXPECT_EQ(offer(), "buy+locked");
}

}  // namespace
}  // namespace lap
