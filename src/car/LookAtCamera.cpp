// The camera is looked up every frame, so a camera switch is followed at once.
#include "car/LookAtCamera.h"

#include "platform/core/Engine.h"
#include "state/Tags.h"

namespace lap {

void LookAtCamera::update() {
    if (GameObject* cam = engine().findWithTag(tags::MainCamera)) transform().lookAt(cam->transform().position(), kUp);
}

}  // namespace lap
