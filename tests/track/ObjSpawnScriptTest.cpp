// Scenery copies: two per entry of a "Ground" tile, on the tile's first two
// children, unparented and with no rotation whatever the tile's own rotation.
#include "platform/core/Engine.h"
#include "platform/physics/Colliders.h"
#include "track/ObjSpawnScript.h"

#include <gtest/gtest.h>

#include <memory>

namespace lap {
namespace {

// Trigger contacts are sent straight to a volume carrying the spawner, so no physics step or
// movement is needed to enter a tile. Each test then looks for objects named "Tree" among the
// engine's roots, the name the template below gives its copies. The fixture's tile is turned and
// has three children, one more than the spawner uses.
struct TreeTemplate : Template {
    std::string n = "Tree";
    const std::string& name() const override { return n; }
    GameObject* instantiate(Engine& engine, GameObject* parent) const override {
        return engine.createObject("Tree", parent);
    }
};

// Looks at roots only, so a copy parented to the tile would not be counted.
size_t countNamed(const Engine& e, const std::string& name) {
    size_t n = 0;
    for (GameObject* r : e.roots()) n += r->name == name;
    return n;
}

class ObjSpawnScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        volume = e.createObject("Volume");
        spawner = volume->addComponent<ObjSpawnScript>();
        spawner->envrObj = std::make_shared<TreeTemplate>();
        tile = e.createObject("Tile");
        tile->tag = "Ground";
        tile->transform().setPosition({200, 1, 0});
        // Turned on two axes, so a copy that took over the tile's rotation would fail the rotation
        // check.
        tile->transform().setEulerAngles({0, 30, 10});
        e.createObject("Left", tile)->transform().setLocalPosition({-20, 0, 6});
        e.createObject("Right", tile)->transform().setLocalPosition({20, 0, -6});
        e.createObject("Third", tile)->transform().setLocalPosition({0, 0, 0});
        box = tile->addComponent<BoxCollider>();
        box->size = {100, 1, 20};
        e.frame(0.1f);
    }
    Engine e;
    GameObject* volume = nullptr;
    ObjSpawnScript* spawner = nullptr;
    GameObject* tile = nullptr;
    BoxCollider* box = nullptr;
};

TEST_F(ObjSpawnScriptTest, PutsOneUnrotatedRootCopyOnEachOfTheFirstTwoChildren) {
    e.sendTriggerEnter(*volume, *box);
    std::vector<GameObject*> trees;
    for (GameObject* r : e.roots())
        if (r->name == "Tree") trees.push_back(r);
    ASSERT_EQ(trees.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        // World positions, because the tile's turn also swings its children around; copy i must
        // lie on child i.
        Vec3 want = tile->child(i)->transform().position();
        Vec3 got = trees[i]->transform().position();
        EXPECT_NEAR(glm::distance(want, got), 0, 1e-4f) << i;
        EXPECT_EQ(trees[i]->parent(), nullptr);
        // A quaternion and its negative are the same rotation, hence the abs. The tile's 30 degree
        // turn alone would give cos(15°), about 0.966.
        EXPECT_NEAR(glm::abs(trees[i]->transform().rotation().w), 1.0f, 1e-6f) << i;
    }
}

TEST_F(ObjSpawnScriptTest, EveryEntryAddsTwoAndOtherTagsAddNone) {
    e.sendTriggerEnter(*volume, *box);
    // No exit in between: the same tile entering again still adds two, 2 + 2 = 4.
    e.sendTriggerEnter(*volume, *box);
    EXPECT_EQ(countNamed(e, "Tree"), 4u);
    tile->tag = "Player";
    e.sendTriggerEnter(*volume, *box);
    e.sendTriggerExit(*volume, *box);
    EXPECT_EQ(countNamed(e, "Tree"), 4u);
}

TEST_F(ObjSpawnScriptTest, AMisbuiltTileOrAMissingTemplateSpawnsWhatItCanAndNeverCrashes) {
    spawner->envrObj.reset();
    e.sendTriggerEnter(*volume, *box);
    EXPECT_EQ(countNamed(e, "Tree"), 0u);

    spawner->envrObj = std::make_shared<TreeTemplate>();
    GameObject* bare = e.createObject("Bare");
    bare->tag = "Ground";
    // With one child there is one place to fill, so one copy is expected, not two.
    e.createObject("Only", bare);
    auto* bareBox = bare->addComponent<BoxCollider>();
    e.sendTriggerEnter(*volume, *bareBox);
    EXPECT_EQ(countNamed(e, "Tree"), 1u);
}

}  // namespace
}  // namespace lap
