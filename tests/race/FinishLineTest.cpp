// Photo finishes: the player's car and a rival cross the one finish line in
// the same frame, and the race goes to whichever crossed earlier within it,
// found back from how far past the line each front is and how fast it goes;
// an exact tie is the player's, and the order the triggers report in does
// not matter.
#include "platform/core/Engine.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/RigidBody.h"
#include "platform/ui/Text.h"
#include "race/EnemyCanvas.h"
#include "race/FinishLine.h"
#include "race/LapCollider.h"
#include "race/LapColliderEnemy.h"
#include "race/LapManagerScript.h"
#include "race/WinLooseScript.h"

#include <gtest/gtest.h>

#include <string>

namespace lap {
namespace {

constexpr float kDt = 1.0f / 60;
constexpr float kLineX = 100;  // the line's box centre; 3 m deep, so its near face is at 98.5
constexpr float kFace = kLineX - 1.5f;

GameObject* carAt(Engine& e, const char* name, float frontPast, float speed) {
    GameObject* car = e.createObject(name);
    auto* box = car->addComponent<BoxCollider>();  // the cars' box: 4.2 m long, facing +X
    box->center = Vec3(0, 0.75f, 0);
    box->size = Vec3(1.8f, 0.8f, 4.2f);
    car->transform().setPosition({kFace - 2.1f + frontPast, 0.6f, 0});
    car->transform().setEulerAngles({0, 90, 0});
    car->addComponent<RigidBody>()->setVelocity({speed, 0, 0});
    return car;
}

GameObject* line(Engine& e, const char* name, const char* tag) {
    GameObject* o = e.createObject(name);
    o->tag = tag;
    o->transform().setPosition({kLineX, 0, 0});
    auto* box = o->addComponent<BoxCollider>();
    box->isTrigger = true;
    box->center = Vec3(0, 5, 0);
    box->size = Vec3(3, 12, 30);
    return o;
}

struct Photo {
    const char* what;
    float playerPast, playerSpeed;  // metres past the line's near face, m/s
    float rivalPast, rivalSpeed;
    const char* result;
};

TEST(FinishLineTest, APhotoFinishGoesToWhoCrossedFirstWithinTheFrame) {
    const Photo photos[] = {
        // 0.30 m at 40 m/s crossed 7.5 ms ago; 0.40 m at 60 m/s only 6.7 ms ago.
        {"the rival is farther past the line but crossed later", 0.30f, 40, 0.40f, 60, "WINNER"},
        {"the player is farther past the line but crossed later", 0.40f, 60, 0.30f, 40, "LOOSER"},
        {"the rival crossed 2 ms earlier", 0.20f, 40, 0.35f, 50, "LOOSER"},
        {"the player crossed just after the frame began, the rival just before it ended", 0.60f, 40, 0.02f, 40,
         "WINNER"},
        {"a dead heat", 0.25f, 50, 0.25f, 50, "WINNER"},
        {"level at the end of the frame, the slower car crossed first", 0.30f, 30, 0.30f, 31, "WINNER"},
    };
    for (const Photo& p : photos) {
        for (bool rivalReportedFirst : {false, true}) {
            SCOPED_TRACE(std::string(p.what) + (rivalReportedFirst ? ", rival reported first" : ""));
            Engine e;
            WinLooseScript::winPoint = WinLooseScript::loosePoint = 0;
            auto* outcome = e.createObject("Outcome")->addComponent<WinLooseScript>();
            GameObject* panel = e.createObject("Panel");
            Text* label = e.createObject("Result", panel)->addComponent<Text>();
            outcome->winLoosePanel = panel;
            e.createObject("Laps")->addComponent<LapManagerScript>();
            GameObject* finish = line(e, "LapBox5", "Untagged");
            finish->addComponent<LapCollider>();
            GameObject* rivalsFinish = line(e, "LapBoxEnemy", "LapBoxEnemy");
            GameObject* player = carAt(e, "PlayerCar", p.playerPast, p.playerSpeed);
            player->tag = "Player";
            GameObject* rival = carAt(e, "Rival", p.rivalPast, p.rivalSpeed);
            rival->transform().setPosition(rival->transform().position() + Vec3(0, 0, 4));
            rival->addComponent<LapColliderEnemy>();
            e.createObject("Badge", rival)->addComponent<EnemyCanvas>();
            e.frame(kDt);
            // On the last lap, four boxes passed: the next box ends the race.
            LapManagerScript::lapPoint = 2;
            LapManagerScript::lapBoxPoint = 4;

            auto playerEnters = [&] { e.sendTriggerEnter(*finish, *player->getComponent<BoxCollider>()); };
            auto rivalEnters = [&] { e.sendTriggerEnter(*rival, *rivalsFinish->getComponent<BoxCollider>()); };
            if (rivalReportedFirst) {
                rivalEnters();
                playerEnters();
            } else {
                playerEnters();
                rivalEnters();
            }
            e.frame(kDt);
            EXPECT_EQ(label->text(), p.result);
            EXPECT_EQ(outcome->outcome(), std::string(p.result) == "WINNER" ? 1 : 2);
        }
    }
    WinLooseScript::winPoint = WinLooseScript::loosePoint = 0;
    LapManagerScript::lapPoint = LapManagerScript::lapBoxPoint = 0;
}

TEST(FinishLineTest, TheCrossingIsFoundBackWithinTheFrameAndNoFurther) {
    Engine e;
    const BoxCollider* box = line(e, "Line", "Untagged")->getComponent<BoxCollider>();
    struct Case {
        float past, speed, seconds;
    };
    const Case cases[] = {
        {0.5f, 50, 0.01f},       // half a metre at 50 m/s
        {0.0f, 50, 0},           // just touching
        {3.0f, 50, kDt},         // farther than a frame's travel: no earlier than the frame began
        {0.4f, 0, 0},            // standing: now
        {0.4f, -10, 0},          // backing over it: now
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.past);
        GameObject* car = carAt(e, "Car", c.past, c.speed);
        EXPECT_NEAR(FinishLine::secondsAgo(*box, *car, {c.speed, 0, 0}, kDt), c.seconds, 1e-5f);
    }
    // Turned with the road: the same half metre along a line that faces 30 degrees off +X.
    GameObject* turned = e.createObject("Turned");
    auto* tb = turned->addComponent<BoxCollider>();
    tb->size = Vec3(3, 12, 30);
    turned->transform().setEulerAngles({0, -30, 0});
    GameObject* car = e.createObject("Car");
    const Vec3 axis = turned->transform().transformDirection({1, 0, 0});
    car->transform().setPosition(axis * (-1.5f + 0.5f));
    EXPECT_NEAR(FinishLine::secondsAgo(*tb, *car, axis * 50.0f, kDt), 0.01f, 1e-4f);
}

}  // namespace
}  // namespace lap
