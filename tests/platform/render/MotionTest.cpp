// Procedural motions driven by animator bools, and particle emitters, stepped
// in game time as the render step does.
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/Animator.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/RenderSystem.h"

#include <gtest/gtest.h>

namespace lap {
namespace {

// Steps procedural motion and particle emission by hand in fixed slices of time and compares the
// transforms and particle lists with values worked out beforehand. Every test builds its own
// engine with a single object, so nothing carries over. The animator tests go through
// stepSceneMotion, which is given the engine and the elapsed time, while the particle tests call
// step on the emitter itself.
TEST(AnimatorMotion, SpinRunsWhileItsBoolIsTrueAndReturnsToRestWhenOff) {
    Engine e;
    GameObject* o = e.createObject("Wheels");
    o->transform().setLocalEulerAngles({0, 30, 0});
    auto* a = o->addComponent<Animator>();
    a->spinParam = "Rota";
    a->spinAxis = {0, 1, 0};
    a->spinSpeed = 90;
    stepSceneMotion(e, 0.5f);
    EXPECT_NEAR(o->transform().localEulerAngles().y, 30, 1e-3);  // bool not set: still
    a->setBool("Rota", true);
    stepSceneMotion(e, 0.5f);
    // The turn is added to the authored angle: 30 + 90 * 0.5 = 75, and the next half second makes
    // it 120.
    EXPECT_NEAR(o->transform().localEulerAngles().y, 75, 1e-2);
    stepSceneMotion(e, 0.5f);
    EXPECT_NEAR(o->transform().localEulerAngles().y, 120, 1e-2);
    a->setBool("Rota", false);
    stepSceneMotion(e, 0.5f);
    // Switching off drops the whole turn in one step, back to the authored 30 and not frozen at
    // 120.
    EXPECT_NEAR(o->transform().localEulerAngles().y, 30, 1e-2);
    EXPECT_TRUE(a->getBool("Rota") == false);
}

TEST(AnimatorMotion, BobWithoutABoolRunsAlwaysAndStopsWithTheGameClock) {
    Engine e;
    GameObject* o = e.createObject("Coin");
    o->transform().setLocalPosition({0, 2, 0});
    auto* a = o->addComponent<Animator>();
    a->bobHeight = 0.5f;
    a->bobSpeed = 1;
    stepSceneMotion(e, 0.25f);  // a quarter cycle: the top
    EXPECT_NEAR(o->transform().localPosition().y, 2.5f, 1e-4);
    stepSceneMotion(e, 0.0f);  // paused game: no motion
    EXPECT_NEAR(o->transform().localPosition().y, 2.5f, 1e-4);
    stepSceneMotion(e, 0.5f);
    // The zero step added no phase, so the cycle stands at 0.25 + 0.5 = 0.75, the bottom: 2 - 0.5
    // = 1.5.
    EXPECT_NEAR(o->transform().localPosition().y, 1.5f, 1e-4);
    o->setActive(false);  // inactive objects are not animated
    stepSceneMotion(e, 0.25f);
    EXPECT_NEAR(o->transform().localPosition().y, 1.5f, 1e-4);
}

TEST(Particles, EmitAtTheirRateLiveTheirLifeAndVanishWhenInactive) {
    Engine e;
    GameObject* o = e.createObject("Exhaust");
    auto* p = o->addComponent<ParticleEmitter>();
    p->rate = 100;
    p->lifetime = 0.5f;
    p->maxParticles = 1000;
    for (int i = 0; i < 10; ++i) p->step(0.01f);
    // 100 a second over 0.01 s is one particle a step, and after 0.1 s none has reached its life
    // of about 0.5 s.
    EXPECT_EQ(p->particles().size(), 10u);
    for (const auto& q : p->particles()) {
        EXPECT_LT(q.velocity.z, 0);  // emitted backwards, along the local direction
        EXPECT_LE(q.age, q.life);
    }
    for (int i = 0; i < 100; ++i) p->step(0.01f);  // a second on: a steady population
    // Rate times lifetime gives about 50 alive; the bound of 64.5 leaves room for lives up to a
    // quarter longer.
    EXPECT_LE(p->particles().size(), 100u * 0.625f + 2);
    o->setActive(false);
    p->step(0.01f);
    EXPECT_TRUE(p->particles().empty());
}

TEST(Particles, AHugeRateIsBoundedByTheRoomLeft) {
    Engine e;
    auto* p = e.createObject("Fire")->addComponent<ParticleEmitter>();
    // One step asks for about 1e29 particles, more than an integer type holds, so the count has to
    // be bounded before it is converted.
    p->rate = 1e30f;
    p->maxParticles = 50;
    p->step(0.1f);
    p->step(0.1f);
    EXPECT_EQ(p->particles().size(), 50u);
}

}  // namespace
}  // namespace lap
