// Billboards face the first active object tagged "MainCamera", looked up in
// every frame; with none they stay as they are.
#include "CarTestKit.h"
#include "car/LookAtCamera.h"

namespace lap {
namespace {

TEST(LookAtCamera, FacesTheMainCameraFoundEveryFrameAndStaysPutWithoutOne) {
    Engine e;
    GameObject* board = e.createObject("Board");
    board->transform().setEulerAngles({0, 45, 0});
    board->addComponent<LookAtCamera>();
    e.frame(0.1f);
    testkit::expectVecNear(board->transform().eulerAngles(), {0, 45, 0});

    GameObject* first = e.createObject("CamA");
    first->tag = "MainCamera";
    first->transform().setPosition({-5, 0, 0});
    e.setTimeScale(0);  // turning goes on during a pause
    e.frame(0.1f);
    testkit::expectVecNear(board->transform().forward(), {-1, 0, 0});

    GameObject* second = e.createObject("CamB");
    second->tag = "MainCamera";
    second->transform().setPosition({0, 0, 5});
    first->setActive(false);
    e.frame(0.1f);
    testkit::expectVecNear(board->transform().forward(), {0, 0, 1});

    second->transform().setPosition({0, 3, 3});
    e.frame(0.1f);
    testkit::expectVecNear(board->transform().forward(), glm::normalize(Vec3(0, 3, 3)));
    testkit::expectVecNear(board->transform().right(), {1, 0, 0});  // world up stays up

    second->setActive(false);
    e.frame(0.1f);
    testkit::expectVecNear(board->transform().forward(), glm::normalize(Vec3(0, 3, 3)));
}

}  // namespace
}  // namespace lap
