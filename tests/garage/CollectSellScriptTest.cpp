// Buying a selection: a balance must be more than the price of 200, the 1 s
// lock between purchases, and the unlock key and the reduced balance that land
// in the database together or not at all.
#include "garage/CarSellection.h"
#include "garage/CollectSellScript.h"
#include "platform/core/Engine.h"
#include "platform/store/Store.h"
#include "support/SeededStore.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <ostream>
#include <string>

namespace lap {
namespace {

namespace fs = std::filesystem;

struct Shop {
    CollectSellScript* seller = nullptr;
    Text* label = nullptr;
};

Shop openShop(Engine& e) {
    Shop s;
    GameObject* o = e.createObject("Shop");
    s.seller = o->addComponent<CollectSellScript>();
    s.label = e.createObject("Total")->addComponent<Text>();
    s.seller->pointText = s.label;
    e.frame(0.1f);
    return s;
}

int unlockedCount(Store& store) {
    int n = 0;
    for (int k = 1; k <= 7; ++k) n += store.getInt("Fill" + std::to_string(k)) != 0;
    return n;
}

struct BuyCase {
    const char* name;
    int balance;
    int selection;
    int balanceAfter;
    const char* keySet;  // the one "Fill" key that holds 1 afterwards, or ""
};
void PrintTo(const BuyCase& c, std::ostream* os) { *os << c.name; }

class CollectSellBuy : public ::testing::TestWithParam<BuyCase> {};

TEST_P(CollectSellBuy, SellsForTwoHundredToABalanceOfMoreThanTwoHundred) {
    const BuyCase& c = GetParam();
    Engine e;
    e.store().setInt("PointCount", c.balance);
    CarSellection::colorPoint = c.selection;
    Shop shop = openShop(e);
    EXPECT_EQ(shop.label->text(), "TOTAT POINT : " + std::to_string(c.balance));
    shop.seller->CollectCar();
    e.frame(0.1f);
    EXPECT_EQ(e.store().getInt("PointCount"), c.balanceAfter);
    EXPECT_EQ(shop.label->text(), "TOTAT POINT : " + std::to_string(c.balanceAfter));
    if (*c.keySet) {
        EXPECT_EQ(e.store().getInt(c.keySet), 1);
        EXPECT_EQ(unlockedCount(e.store()), 1);
    } else {
        EXPECT_EQ(unlockedCount(e.store()), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CollectSellBuy,
                         ::testing::Values(BuyCase{"199_is_refused", 199, 3, 199, ""},
                                           BuyCase{"exactly_200_is_refused", 200, 3, 200, ""},
                                           BuyCase{"first_run_has_nothing", 0, 1, 0, ""},
                                           BuyCase{"201_buys", 201, 3, 1, "Fill3"},
                                           BuyCase{"the_last_selection", 5000, 7, 4800, "Fill7"},
                                           // Selection 0 has no key: the points go all the same.
                                           BuyCase{"selection_0_costs_but_unlocks_nothing", 500, 0, 300, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CollectSellScript, OnePurchaseASecondAndThePauseHoldsTheLock) {
    Engine e;
    e.store().setInt("PointCount", 600);
    CarSellection::colorPoint = 2;
    Shop shop = openShop(e);  // t = 0.1
    shop.seller->CollectCar();
    for (int i = 0; i < 5; ++i) e.frame(0.1f);  // t = 0.6
    shop.seller->CollectCar();                  // 0.5 s later
    e.frame(0.1f);
    EXPECT_EQ(e.store().getInt("PointCount"), 400);

    e.setTimeScale(0);
    for (int i = 0; i < 30; ++i) e.frame(0.1f);
    shop.seller->CollectCar();
    EXPECT_EQ(e.store().getInt("PointCount"), 400) << "a paused game keeps the lock";
    e.setTimeScale(1);
    for (int i = 0; i < 5; ++i) e.frame(0.1f);  // t = 1.2: the lock ended at 1.1
    CarSellection::colorPoint = 4;
    shop.seller->CollectCar();
    e.frame(0.1f);
    EXPECT_EQ(e.store().getInt("PointCount"), 200);
    EXPECT_EQ(e.store().getInt("Fill4"), 1);
    EXPECT_EQ(shop.label->text(), "TOTAT POINT : 200");
}

// Frames of 0.05 s around the end of the lock: still locked 0.95 s after a
// purchase, open again at 1.0 s. A lock of 0.75 s or 1.25 s fails here.
TEST(CollectSellScript, TheLockLastsOneSecondOfGameTimeExactly) {
    Engine e;
    e.store().setInt("PointCount", 1000);
    CarSellection::colorPoint = 5;
    Shop shop = openShop(e);
    shop.seller->CollectCar();
    for (int i = 0; i < 19; ++i) e.frame(0.05f);  // 0.95 s
    shop.seller->CollectCar();
    e.frame(0.05f);  // 1.0 s: the lock ends in this frame
    EXPECT_EQ(e.store().getInt("PointCount"), 800) << "pressed 0.95 s after a purchase";
    shop.seller->CollectCar();
    e.frame(0.05f);
    EXPECT_EQ(e.store().getInt("PointCount"), 600) << "pressed 1.0 s after a purchase";
}

// The purchase in a child process that is killed: after the frame's end both
// keys are in the database, before it neither is.
class CollectSellCrash : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("lapline-shop-" + std::to_string(::getpid()) + "-" + std::to_string(GetParam()));
        fs::remove_all(dir);
        if (!lap::testing::seedStore(dir / "progress.db", {{"PointCount", 600}}))
            GTEST_SKIP() << "this build has no file store";
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_P(CollectSellCrash, TheUnlockAndTheDeductionLandTogetherOrNotAtAll) {
    const bool frameEnds = GetParam();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Store store;
        if (!store.open(dir / "progress.db")) _exit(3);
        Engine e;
        e.setStore(&store);
        CarSellection::colorPoint = 2;
        Shop shop = openShop(e);
        shop.seller->CollectCar();
        if (frameEnds) e.frame(0.1f);
        raise(SIGKILL);
        _exit(4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child exited with " << WEXITSTATUS(status);

    Store reopened;
    ASSERT_TRUE(reopened.open(dir / "progress.db"));
    EXPECT_EQ(reopened.getInt("PointCount"), frameEnds ? 400 : 600);
    EXPECT_EQ(reopened.getInt("Fill2"), frameEnds ? 1 : 0);
    EXPECT_EQ(unlockedCount(reopened), frameEnds ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, CollectSellCrash, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "frame_ended" : "mid_frame"); });

}  // namespace
}  // namespace lap
