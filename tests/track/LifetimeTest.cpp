// Spawned scenery clears itself away: after its lifetime, or once it lies
// farther behind the player than its distance, along the way the run goes.
#include "platform/core/Engine.h"
#include "track/Lifetime.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cctype>
#include <string>

namespace lap {
namespace {

class LifetimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        player = e.createObject("Car");
        player->tag = "Player";
    }
    ObjectRef place(Vec3 at, float seconds, float behind, Vec3 direction = {1, 0, 0}) {
        GameObject* o = e.createObject("Tree");
        o->transform().setPosition(at);
        e.createObject("Leaves", o);
        auto* life = o->addComponent<Lifetime>();
        life->lifeSeconds = seconds;
        life->behindDistance = behind;
        life->runDirection = direction;
        return o;
    }
    Engine e;
    GameObject* player = nullptr;
};

TEST_F(LifetimeTest, GoesWithItsChildrenOnceItsTimeIsUp) {
    ObjectRef tree = place({0, 0, 0}, 2, 0);
    ObjectRef leaves = tree->child(0);
    e.frame(0.5f);  // starts at t = 0.5, so it goes at t = 2.5
    for (int i = 0; i < 3; ++i) e.frame(0.5f);
    ASSERT_TRUE(tree);
    e.frame(0.5f);
    EXPECT_FALSE(tree);
    EXPECT_FALSE(leaves);
}

struct BehindCase {
    const char* name;
    Vec3 tree;
    Vec3 direction;
    Vec3 player;
    bool gone;
};

// Test names and failure messages show the case by its name.
void PrintTo(const BehindCase& c, std::ostream* os) { *os << c.name; }

class LifetimeBehind : public LifetimeTest, public ::testing::WithParamInterface<BehindCase> {};

TEST_P(LifetimeBehind, GoesOnlyWhenFartherBehindThanItsDistance) {
    const BehindCase& c = GetParam();
    ObjectRef tree = place(c.tree, 0, 50, c.direction);
    e.frame(0.1f);
    player->transform().setPosition(c.player);
    e.frame(0.1f);
    EXPECT_EQ(!tree, c.gone) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LifetimeBehind,
    ::testing::Values(BehindCase{"ahead", {100, 0, 0}, {1, 0, 0}, {0, 0, 0}, false},
                      BehindCase{"exactly at the distance", {0, 0, 0}, {1, 0, 0}, {50, 0, 0}, false},
                      BehindCase{"past the distance", {0, 0, 0}, {1, 0, 0}, {50.5f, 0, 0}, true},
                      // Only the way the run goes counts, not how far off to the side.
                      BehindCase{"far to the side", {0, 0, 300}, {1, 0, 0}, {10, 0, 0}, false},
                      BehindCase{"reversed run, behind", {0, 0, 0}, {-1, 0, 0}, {-60, 0, 0}, true},
                      BehindCase{"reversed run, ahead", {0, 0, 0}, {-1, 0, 0}, {60, 0, 0}, false},
                      BehindCase{"direction not unit length", {0, 0, 0}, {4, 0, 0}, {45, 0, 0}, false},
                      BehindCase{"no direction: any way", {0, 0, 0}, {0, 0, 0}, {0, 0, -60}, true}),
    [](const auto& info) {
        std::string n;
        for (char ch : std::string(info.param.name)) n += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return n;
    });

TEST_F(LifetimeTest, WithoutLimitsOrWithoutAPlayerItStays) {
    ObjectRef forever = place({0, 0, 0}, 0, 0);
    ObjectRef waiting = place({0, 0, 0}, 0, 10);
    player->tag = "";
    player->transform().setPosition({1000, 0, 0});
    for (int i = 0; i < 100; ++i) e.frame(1.0f);
    EXPECT_TRUE(forever);
    EXPECT_TRUE(waiting);
    // A player that shows up later is found.
    GameObject* late = e.createObject("Late");
    late->tag = "Player";
    late->transform().setPosition({500, 0, 0});
    e.frame(1.0f);
    EXPECT_TRUE(forever);
    EXPECT_FALSE(waiting);
}

}  // namespace
}  // namespace lap
