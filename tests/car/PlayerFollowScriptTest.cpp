// Riding with the player's car at an offset along world X.
#include "CarTestKit.h"
#include "car/PlayerFollowScript.h"

namespace lap {
namespace {

TEST(PlayerFollow, TakesThePlayersPositionWithXShiftedByTheOffsetAndKeepsItsRotation) {
    struct Case {
        float offsetX;
        bool reversed;
        float x;  // the player stands at x = 100
    } cases[] = {{0, false, 100},  {0, true, 100}, {3, false, 97},    {3, true, 103},
                 {-3, false, 103}, {-3, true, 97}, {250, false, -150}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "offset " << c.offsetX << ", reversed " << c.reversed);
        Engine e;
        testkit::Car car = testkit::makeCar(e);
        car.object->transform().setPosition({100, 2, -7});
        car.object->transform().setEulerAngles({0, 90, 0});
        GameObject* rider = e.createObject("Rider");
        rider->transform().setEulerAngles({0, 45, 0});
        auto* s = rider->addComponent<PlayerFollowScript>();
        s->offsetX = c.offsetX;
        s->reversed = c.reversed;
        e.setTimeScale(0);  // follows during a pause too
        e.frame(0.1f);
        EXPECT_EQ(rider->transform().position(), Vec3(c.x, 2, -7));
        testkit::expectVecNear(rider->transform().eulerAngles(), {0, 45, 0});
    }
}

}  // namespace
}  // namespace lap
