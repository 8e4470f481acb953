// The car behaviours as scene files write them: every field and the respawn
// handler load by their game names, and the content check names exactly the
// references a scene must set.
#include "app/App.h"
#include "car/ExhaustsOnScript.h"
#include "car/FindPlayerRaycast.h"
#include "car/FollowTargetScript.h"
#include "car/PlayerFlyingScript.h"
#include "car/PlayerFollowRayScript.h"
#include "car/PlayerFollowScript.h"
#include "car/RestartPosition.h"
#include "car/RotateObject.h"
#include "car/WrongWayIndictorScript.h"
#include "platform/scene/ContentLibrary.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace lap {
namespace {

// Builds scenes from fixture files through the type registry, then inspects the objects that
// result. SetUp fills the registry before a test body builds a ContentLibrary on it;
// buildSceneFile puts the objects into the engine and reports problems in errs. The first two
// tests use a fully set scene and a bare one, while the last asks the registry alone which fields
// a file can name. The test framework makes a new fixture object for each test, so no registry,
// engine or error list carries over.
class CarTypes : public ::testing::Test {
protected:
    void SetUp() override { registerAllTypes(reg); }
    TypeRegistry reg;
    Engine e;
    std::vector<ContentError> errs;
};

TEST_F(CarTypes, EveryFieldAndTheRespawnHandlerLoadFromASceneFile) {
    ContentLibrary lib(LAPLINE_TEST_DATA, reg);
    ASSERT_TRUE(lib.buildSceneFile("fixtures/car_types.json", e, errs)) << (errs.empty() ? "" : errs[0].text());
    GameObject* car = e.findByName("Car");
    auto* fly = car->getComponent<PlayerFlyingScript>();
    // The expected object is looked up separately by path or name, so a field bound to a different
    // object fails.
    EXPECT_EQ(fly->wheelOriginal, ObjectRef(e.findByPath("Car/Wheels")));
    EXPECT_EQ(fly->wheelfake, ObjectRef(e.findByPath("Car/FakeWheels")));
    EXPECT_EQ(fly->rot, ObjectRef(e.findByPath("Car/Body")));
    EXPECT_EQ(fly->pointUpObj, ObjectRef(e.findByName("PointUp")));
    EXPECT_EQ(fly->lpol, ObjectRef(e.findByName("Aim")));
    auto* ex = car->getComponent<ExhaustsOnScript>();
    EXPECT_EQ(ex->exhaust, ObjectRef(e.findByPath("Car/Exhaust")));
    EXPECT_TRUE(ex->playerMark);
    EXPECT_EQ(e.findByName("Rider")->getComponent<PlayerFollowRayScript>()->followObj,
              ObjectRef(e.findByPath("Rider/Fast")));
    auto* restart = e.findByName("Restart")->getComponent<RestartPosition>();
    EXPECT_EQ(restart->rePos, ObjectRef(e.findByName("Aim")));
    EXPECT_EQ(restart->playerSpwan, ObjectRef(car));
    EXPECT_EQ(restart->rePosButton, ObjectRef(e.findByPath("Canvas/Respawn")));
    // The file sets the flag itself, so the marker counts as touched from the start without a
    // trigger contact. The respawn at the end of this test relies on that.
    EXPECT_TRUE(e.findByName("Marker")->getComponent<FindPlayerRaycast>()->once);
    auto* sign = e.findByName("Sign")->getComponent<WrongWayIndictorScript>();
    EXPECT_EQ(sign->backRefPos, ObjectRef(e.findByName("Aim")));
    // This reference holds a component, so it is compared with the Image on the object and not
    // with the object.
    EXPECT_EQ(sign->crossWay.get(), e.findByPath("Canvas/Cross")->getComponent<Image>());
    auto* drone = e.findByName("Drone")->getComponent<FollowTargetScript>();
    EXPECT_EQ(drone->target, ObjectRef(e.findByName("Aim")));
    // Exact comparison works here because 2.5 has an exact float value, as do -4 and -2 below.
    EXPECT_EQ(drone->speed, 2.5f);
    EXPECT_TRUE(drone->TargetLookOn);
    auto* shadow = e.findByName("Shadow")->getComponent<PlayerFollowScript>();
    EXPECT_TRUE(shadow->reversed);
    EXPECT_EQ(shadow->offsetX, -4.0f);
    auto* fan = e.findByName("Fan")->getComponent<RotateObject>();
    EXPECT_EQ(fan->rotateAngle, Vec3(0, 90, 0));
    EXPECT_EQ(fan->speed, -2.0f);

    // The touched marker takes over the preset point, and the button the
    // file bound to the handler puts the car there.
    e.frame(0.1f);
    // The second frame gives RestartPosition time to act on a marker that registered late in the
    // first, so the test does not depend on their order within a frame.
    e.frame(0.1f);
    ASSERT_TRUE(e.findByPath("Canvas/Respawn")->activeSelf());
    ASSERT_TRUE(e.findByPath("Canvas/Respawn")->getComponent<Button>()->click());
    // No frame runs between the click and this check, so the handler must move the car during the
    // click itself.
    EXPECT_EQ(car->transform().position(), Vec3(5, 0, 0));
}

TEST_F(CarTypes, TheContentCheckNamesTheNeededReferencesOnly) {
    ContentLibrary lib(LAPLINE_TEST_DATA, reg);
    ASSERT_TRUE(lib.buildSceneFile("fixtures/car_types_bare.json", e, errs)) << (errs.empty() ? "" : errs[0].text());
    // A scene with unset references still builds; they are found by this separate pass over the
    // built objects, which adds to errs.
    checkNeededFields(e, reg, "fixtures/car_types_bare.json", errs);
    // A set ignores the order of the errors and repeats of one field. Comparing it whole also
    // catches a field reported needlessly: PlayerFlyingScript.lpol and RestartPosition.rePos can
    // be loaded but are not expected here.
    std::set<std::string> fields;
    for (auto& err : errs) fields.insert(err.field);
    EXPECT_EQ(fields, (std::set<std::string>{"PlayerFlyingScript.wheelOriginal", "PlayerFlyingScript.wheelfake",
                                             "PlayerFlyingScript.rot", "PlayerFlyingScript.pointUpObj",
                                             "ExhaustsOnScript.exhaust", "PlayerFollowRayScript.followObj",
                                             "RestartPosition.playerSpwan", "RestartPosition.rePosButton",
                                             "WrongWayIndictorScript.crossWay", "FollowTargetScript.target"}));
}

TEST_F(CarTypes, RunTimeStateCannotBeSetFromAFile) {
    // Only the first entry spells out std::pair; it fixes the element type that the plain braces
    // after it convert to.
    for (auto [type, field] : {std::pair{"PlayerFlyingScript", "timer"},
                               {"PlayerFlyingScript", "tak"},
                               {"RestartPosition", "timmer"},
                               {"RestartPosition", "once"},
                               {"MotionEffectLiteScript", "cam"},
                               {"PlayerFollowScript", "player"}}) {
        const TypeInfo* t = reg.find(type);
        // The type must be found first: it is dereferenced below, and a misspelt type name has to
        // fail instead of passing as a missing field.
        ASSERT_NE(t, nullptr) << type;
        EXPECT_EQ(t->field(field), nullptr) << type << "." << field;
    }
    for (const char* type : {"LookAtCamera", "PlayerFeulScript", "AbP"}) ASSERT_NE(reg.find(type), nullptr) << type;
}

}  // namespace
}  // namespace lap
