// The endless run (scene 3) in this process: four minutes of computer driving
// down the looping road, over the ramp of each loop, paused twice and left by
// the menu button, watched for the road, the number of objects and the points.
#include "app/App.h"
#include "garage/GameManagerScript.h"
#include "platform/core/Engine.h"
#include "platform/physics/Colliders.h"
#include "platform/render/TexturePatterns.h"
#include "platform/store/Store.h"
#include "platform/ui/Text.h"
#include "support/InProcessGame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace lap::modes {
namespace {

constexpr int kEndless = 3;
// Run time, seconds: a pause from 100 to 105, another from 240 until the menu button at 242.
const std::string kScript =
    "0 autodrive on\n100 press PauseButton\n105 press ResumeButton\n240 press PauseButton\n242 press MenuButton\n"
    "243 quit\n";

// The endless road in this process, with the shared counters as a fresh launch has them.
using EndlessInProcess = lap::testing::ShippedGame;

// One run of the script to its quit: the road and the scenery watched frame by
// frame, and the points label, the store and the scene loads as the player sees them.
TEST_F(EndlessInProcess, TheRoadStaysUnderTheCarItsRampsEarnTenPointsALoopAndThePauseMenuLeadsToTheTitle) {
    ASSERT_TRUE(start(kEndless, kScript));
    Engine& e = game.engine;
    const size_t atStart = e.objectCount();
    ObjectRef car = e.findByName("PlayerCar");
    ASSERT_TRUE(car);
    GameObject* pointsLabel = e.findByName("Points");
    ASSERT_NE(pointsLabel, nullptr);
    const Text* points = pointsLabel->getComponent<Text>();
    ASSERT_NE(points, nullptr);

    struct Shown {
        long frame;
        std::string text;
    };
    std::vector<Shown> shown;  // each change of the points label
    std::string last = points->text();
    long titleFrame = -1;
    double titleGameTime = 0;
    size_t most = 0, mostCopies = 0;
    float lowest = 1e9f, furthestBehind = -1e9f;
    Vec3 end(0);
    for (long frame = 0; frame < 250 * 60 && !e.quitRequested(); ++frame) {
        e.frame(kDt);
        if (e.sceneIndex() != kEndless) {
            if (titleFrame < 0 && e.sceneIndex() == 0) {
                titleFrame = frame;
                titleGameTime = e.gameTime();
            }
            continue;
        }
        if (points->text() != last) {
            last = points->text();
            shown.push_back({frame, last});
        }
        if (frame >= 230 * 60) continue;  // the road is watched up to the second pause
        most = std::max(most, e.objectCount());
        const Vec3 at = car->transform().position();
        end = at;
        lowest = std::min(lowest, at.y);
        if (frame % 60) continue;
        // Spawned scenery copies are named after the template's root.
        size_t copies = 0;
        for (GameObject* o : e.roots()) {
            if (o->name != "Scenery") continue;
            ++copies;
            furthestBehind = std::max(furthestBehind, at.x - o->transform().position().x);
        }
        mostCopies = std::max(mostCopies, copies);
        for (const char* tile : {"Ground1", "Ground2", "Ground3", "Ground4", "Ground5"}) {
            const float x = e.findByName(tile)->transform().position().x;
            ASSERT_GT(x, at.x - 170) << tile << " stayed behind, frame " << frame;
            ASSERT_LT(x, at.x + 500) << tile << " ran ahead, frame " << frame;
        }
    }

    EXPECT_GT(end.x, 7000) << "four minutes at 120 km/h";
    EXPECT_GT(lowest, -1) << "the car never fell off the end of the road";
    // Each jumping tile spawns two copies of about 40 objects, and each copy
    // goes once it lies 300 m behind: long enough for its drums to collapse
    // and go on their own timing (5 s after the car left them, 170 m at
    // 120 km/h, 250 m at top speed), short enough that as many copies leave
    // as arrive, so the scene stays within a few copies of its starting size
    // however long the run.
    EXPECT_LE(mostCopies, 18u);
    EXPECT_GT(furthestBehind, 5 * 120 / 3.6f) << "metres a copy lay behind the car: its drums had their 5 s";
    EXPECT_LT(furthestBehind, 340) << "metres a copy lay behind the car";
    EXPECT_LE(most, atStart + 8 * 40) << "started with " << atStart;

    // Every launch adds ten, shown on the label and saved under PointCount.
    ASSERT_GE(shown.size(), 12u) << "one ramp a loop of about 500 m at 120 km/h";
    int expected = 0;
    for (const Shown& l : shown) {
        expected += 10;
        EXPECT_EQ(l.text, std::to_string(expected)) << "frame " << l.frame;
    }
    EXPECT_EQ(e.store().getInt("PointCount"), expected);
    // Nothing is earned while paused; the run goes on after the resume.
    for (const Shown& l : shown) {
        EXPECT_FALSE(l.frame > 100 * 60 + 1 && l.frame < 105 * 60) << "points while paused, frame " << l.frame;
    }
    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [](const Shown& l) { return l.frame > 106 * 60; }));
    // The menu button leads to the title; game time lags run time by both
    // pauses (5 s and 2 s) when it loads.
    ASSERT_GE(titleFrame, 0) << "the pause menu's button never led to the title";
    EXPECT_NEAR(titleFrame / 60.0, 242, 0.1);
    EXPECT_NEAR(titleFrame / 60.0 - titleGameTime, 7.0, 0.1);
}

// The drums of every scenery copy stand on the road, so the car meets them:
// each one it has passed goes soft 3 s after the car left it and removes
// itself 5 s after, while its scenery copy is still there to show it, and
// every third drum to start puts up its warning sign where it can be seen.
TEST_F(EndlessInProcess, TheDrumsOnTheRoadCollapseAndGoOnTheirOwnTiming) {
    std::string error;
    ASSERT_TRUE(game.start(kEndless, "0 autodrive on\n", error)) << error;
    Engine& e = game.engine;
    size_t copiesSeen = 0, withDrums = 0, collapsedSeen = 0, goneWhileCopyLives = 0, signsShown = 0, signsOffRoad = 0;
    for (int frame = 0; frame < 60 * 60; ++frame) {
        e.frame(1.0f / 60);
        if (frame % 30) continue;
        for (GameObject* copy : e.roots()) {
            if (copy->name != "Scenery") continue;
            ++copiesSeen;
            GameObject* drums = nullptr;
            for (size_t c = 0; c < copy->childCount(); ++c)
                if (copy->child(c)->name == "Drums") drums = copy->child(c);
            if (!drums) {
                ++goneWhileCopyLives;
                continue;
            }
            ++withDrums;
            for (size_t c = 0; c < drums->childCount(); ++c) {
                GameObject* part = drums->child(c);
                if (part->name == "Hint" && part->activeInHierarchy()) {
                    ++signsShown;
                    if (std::abs(part->transform().position().z) > 7.5f) ++signsOffRoad;
                }
                if (part->name.rfind("Drum", 0) != 0) continue;
                ASSERT_LT(std::abs(part->transform().position().z), 7.5f) << "a drum off the 15 m road";
                const BoxCollider* box = part->getComponent<BoxCollider>();
                if (box && box->isTrigger) ++collapsedSeen;
            }
        }
    }
    EXPECT_GT(copiesSeen, 0u);
    EXPECT_GT(collapsedSeen, 0u) << "no drum ever went soft while it stood";
    EXPECT_GT(goneWhileCopyLives, 0u) << "no drum ever removed itself before its scenery went";
    // One drum in three: between a fifth and a half of the sightings, allowing for the sampling.
    EXPECT_GT(signsShown * 5, withDrums) << signsShown << " signs up in " << withDrums << " drum sightings";
    EXPECT_LT(signsShown * 2, withDrums) << signsShown << " signs up in " << withDrums << " drum sightings";
    EXPECT_EQ(signsOffRoad, 0u);
}

}  // namespace
}  // namespace lap::modes
