// Ground tiles jumping ahead: only "Ground" box tiles move, by the row length
// less 3 % of the tile's own world length, forwards or (reversed) backwards.
#include "platform/core/Engine.h"
#include "platform/physics/Colliders.h"
#include "track/BGLooper.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cctype>
#include <string>

namespace lap {
namespace {

enum class Shape { Box, Sphere, SphereBesideBox };

struct JumpCase {
    const char* name;
    std::string tag;
    Shape shape;
    Vec3 size;         // box size, local
    Vec3 scale;        // the tile's scale
    float yawDegrees;  // the tile's rotation about Y
    float noOfGround;
    bool reversed;
    float expectedDx;
};

// Test names and failure messages show the case by its name.
void PrintTo(const JumpCase& c, std::ostream* os) { *os << c.name; }

class BGLooperTest : public ::testing::TestWithParam<JumpCase> {};

TEST_P(BGLooperTest, MovesOnlyGroundBoxTilesByTheRowLessTheOverlap) {
    const JumpCase& c = GetParam();
    Engine e;
    GameObject* volume = e.createObject("Volume");
    auto* looper = volume->addComponent<BGLooper>();
    looper->noOfGround = c.noOfGround;
    looper->reversed = c.reversed;

    GameObject* tile = e.createObject("Tile");
    tile->tag = c.tag;
    tile->transform().setPosition({10, 2, -5});
    tile->transform().setLocalScale(c.scale);
    tile->transform().setEulerAngles({0, c.yawDegrees, 0});
    const Quat before = tile->transform().rotation();
    Collider* entering = nullptr;
    if (c.shape != Shape::Sphere) {
        auto* box = tile->addComponent<BoxCollider>();
        box->size = c.size;
        if (c.shape == Shape::Box) entering = box;
    }
    if (c.shape != Shape::Box) entering = tile->addComponent<SphereCollider>();

    e.frame(0.1f);
    e.sendTriggerEnter(*volume, *entering);

    Vec3 p = tile->transform().position();
    EXPECT_NEAR(p.x, 10 + c.expectedDx, 1e-3f) << c.name;
    EXPECT_FLOAT_EQ(p.y, 2) << c.name;
    EXPECT_FLOAT_EQ(p.z, -5) << c.name;
    Quat after = tile->transform().rotation();
    EXPECT_NEAR(glm::abs(glm::dot(before, after)), 1.0f, 1e-6f) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BGLooperTest,
    ::testing::Values(
        JumpCase{"length 100, three tiles", "Ground", Shape::Box, {100, 1, 20}, {1, 1, 1}, 0, 3, false, 297},
        JumpCase{"reversed", "Ground", Shape::Box, {100, 1, 20}, {1, 1, 1}, 0, 3, true, -297},
        JumpCase{"four tiles of 50", "Ground", Shape::Box, {50, 1, 20}, {1, 1, 1}, 0, 4, false, 198.5f},
        JumpCase{"half a tile count", "Ground", Shape::Box, {40, 1, 20}, {1, 1, 1}, 0, 2.5f, false, 98.8f},
        // The world length counts: scale and rotation, not the local size.
        JumpCase{"scaled tile", "Ground", Shape::Box, {50, 1, 20}, {2, 1, 1}, 0, 3, false, 297},
        JumpCase{"tile turned a quarter", "Ground", Shape::Box, {20, 1, 100}, {1, 1, 1}, 90, 3, false, 297},
        JumpCase{"another tag", "Player", Shape::Box, {100, 1, 20}, {1, 1, 1}, 0, 3, false, 0},
        JumpCase{"tag differs in case", "ground", Shape::Box, {100, 1, 20}, {1, 1, 1}, 0, 3, false, 0},
        JumpCase{"no tag", "", Shape::Box, {100, 1, 20}, {1, 1, 1}, 0, 3, false, 0},
        JumpCase{"sphere tile", "Ground", Shape::Sphere, {100, 1, 20}, {1, 1, 1}, 0, 3, false, 0},
        // The entering collider decides, even when the tile also has a box.
        JumpCase{"sphere beside a box", "Ground", Shape::SphereBesideBox, {100, 1, 20}, {1, 1, 1}, 0, 3, false, 0}),
    [](const auto& info) {
        std::string n;
        for (char ch : std::string(info.param.name)) n += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return n;
    });

TEST(BGLooper, ATileThatEntersTwiceJumpsTwiceWhereverTheVolumeIs) {
    Engine e;
    GameObject* volume = e.createObject("Volume");
    volume->addComponent<BGLooper>();
    volume->transform().setPosition({-1000, 0, 0});  // far from the tile: only the tile's length counts
    GameObject* tile = e.createObject("Tile");
    tile->tag = "Ground";
    auto* box = tile->addComponent<BoxCollider>();
    box->size = {100, 1, 20};
    e.frame(0.1f);
    e.queueTrigger(true, *volume, *box);
    e.queueTrigger(true, *volume, *box);
    e.frame(0.1f);
    EXPECT_NEAR(tile->transform().position().x, 594, 1e-3f);
    // Exits do nothing.
    e.queueTrigger(false, *volume, *box);
    e.frame(0.1f);
    EXPECT_NEAR(tile->transform().position().x, 594, 1e-3f);
}

}  // namespace
}  // namespace lap
