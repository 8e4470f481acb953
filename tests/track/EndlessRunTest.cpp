// A long endless run through the real scene loader: tiles leapfrog ahead of a
// car that never stops, every pass dresses a tile with scenery, and the scene
// still holds a bounded number of objects after 30 minutes of game time.
// Trigger contacts come from a small overlap pass over box bounds, so the run
// needs no physics engine and gives the same result every time.
#include "app/App.h"
#include "garage/GameManagerScript.h"
#include "platform/core/Engine.h"
#include "platform/physics/Colliders.h"
#include "platform/scene/ContentLibrary.h"
#include "track/Lifetime.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

namespace lap {
namespace {

uint64_t key(Handle h) { return (uint64_t(h.index) << 32) | h.gen; }

// Drives the car along +X at a steady speed, keeps the loop volume a fixed
// distance behind it, and reports box overlaps that began or ended, to the
// behaviours of both objects, when at least one of the pair is a trigger.
class OverlapTriggers : public EngineSystem {
public:
    GameObject* car = nullptr;
    GameObject* volume = nullptr;
    float speed = 30;      // metres per second
    float trailing = 150;  // metres behind the car
    int groundEntries = 0;
    std::set<uint64_t> sceneryEverSeen;

    void physics(Engine& e, float dt) override {
        Vec3 p = car->transform().position();
        p.x += speed * dt;
        car->transform().setPosition(p);
        Vec3 v = volume->transform().position();
        v.x = p.x - trailing;
        volume->transform().setPosition(v);

        boxes_.clear();
        e.forEach<BoxCollider>([&](BoxCollider& b) {
            if (b.objectActive()) boxes_.push_back({&b, b.bounds()});
        });
        e.forEach<Lifetime>([&](Lifetime& l) { sceneryEverSeen.insert(key(l.gameObject().handle())); });

        std::set<std::pair<uint64_t, uint64_t>> now;
        std::vector<std::pair<BoxCollider*, BoxCollider*>> began;
        for (size_t i = 0; i < boxes_.size(); ++i)
            for (size_t j = i + 1; j < boxes_.size(); ++j) {
                auto [a, ab] = boxes_[i];
                auto [b, bb] = boxes_[j];
                if (!a->isTrigger && !b->isTrigger) continue;
                if (glm::any(glm::lessThan(ab.max, bb.min)) || glm::any(glm::lessThan(bb.max, ab.min))) continue;
                std::pair<uint64_t, uint64_t> k{key(a->handle()), key(b->handle())};
                if (k.first > k.second) std::swap(k.first, k.second);
                now.insert(k);
                if (!touching_.count(k)) began.push_back({a, b});
            }
        for (auto& k : touching_) {
            if (now.count(k)) continue;
            auto* a = static_cast<Collider*>(
                static_cast<Component*>(HandleTable::get(Handle{uint32_t(k.first >> 32), uint32_t(k.first)})));
            auto* b = static_cast<Collider*>(
                static_cast<Component*>(HandleTable::get(Handle{uint32_t(k.second >> 32), uint32_t(k.second)})));
            if (!a || !b || !a->objectActive() || !b->objectActive()) continue;  // gone: dropped silently
            e.sendTriggerExit(a->gameObject(), *b);
            e.sendTriggerExit(b->gameObject(), *a);
        }
        touching_ = std::move(now);
        for (auto [a, b] : began) {
            if (&a->gameObject() == volume && b->gameObject().compareTag("Ground")) ++groundEntries;
            if (&b->gameObject() == volume && a->gameObject().compareTag("Ground")) ++groundEntries;
            e.sendTriggerEnter(a->gameObject(), *b);
            e.sendTriggerEnter(b->gameObject(), *a);
        }
    }

private:
    std::vector<std::pair<BoxCollider*, Bounds>> boxes_;
    std::set<std::pair<uint64_t, uint64_t>> touching_;
};

TEST(EndlessRun, ThirtyMinutesOfLeapfroggingTilesHoldABoundedScene) {
    GameManagerScript::sliderCount = 0;
    TypeRegistry reg;
    registerAllTypes(reg);
    if (!reg.find("BoxCollider"))
        reg.add<BoxCollider>("BoxCollider")
            .field("center", &BoxCollider::center)
            .field("size", &BoxCollider::size)
            .field("isTrigger", static_cast<bool BoxCollider::*>(&BoxCollider::isTrigger));
    ContentLibrary lib(LAPLINE_TEST_DATA "/endless", reg);
    std::vector<ContentError> errs;
    Engine e;
    ASSERT_TRUE(lib.buildSceneFile("scenes/endless.json", e, errs)) << (errs.empty() ? "" : errs[0].text());

    OverlapTriggers triggers;
    triggers.car = e.findByName("Car");
    triggers.volume = e.findByName("LoopVolume");
    e.addSystem(&triggers);

    const float dt = 0.1f;
    const int frames = static_cast<int>(30 * 60 / dt);
    size_t most = 0;
    for (int i = 0; i < frames; ++i) {
        e.frame(dt);
        most = std::max(most, e.objectCount());
    }
    e.removeSystem(&triggers);

    // 54 km at 30 m/s over tiles of 100 m: one jump per tile length driven.
    const float carX = triggers.car->transform().position().x;
    EXPECT_NEAR(carX, 54000, 1);
    EXPECT_GE(triggers.groundEntries, 535);
    EXPECT_GE(triggers.sceneryEverSeen.size(), size_t(2 * 535));
    for (const char* name : {"Ground1", "Ground2", "Ground3"}) {
        float x = e.findByName(name)->transform().position().x;
        EXPECT_GT(x, carX - 250) << name << " left behind";
        EXPECT_LT(x, carX + 350) << name << " too far ahead";
    }
    // Two tile jumps' worth of scenery (six objects a copy) plus the fixed scene
    // stays far below the thousands of copies the run made.
    EXPECT_LE(most, size_t(80)) << "objects pile up";
    EXPECT_GE(GameManagerScript::sliderCount, 0);
    EXPECT_LE(GameManagerScript::sliderCount, 2);
}

}  // namespace
}  // namespace lap
