// A ray that meets nothing leaves the warning as it was.
#include "car/WrongWayIndictorScript.h"

#include "platform/core/Collider.h"
#include "platform/core/Engine.h"
#include "platform/physics/Raycast.h"
#include "platform/ui/Image.h"

namespace lap {

namespace {
// Each frame a ray along the object's own forward axis picks the warning's state, which is kept
// solely in the image's enabled flag.
constexpr float kRayLength = 100.0f;  // metres
}

void WrongWayIndictorScript::start() {
    // Starts dark, since update() may not touch the flag until the first hit.
    if (crossWay) crossWay->enabled = false;
}

void WrongWayIndictorScript::update() {
    const Vec3 origin = transform().position();
    const Vec3 ahead = transform().transformDirection(kForward);  // unit length
    RaycastHit hit;
    if (!raycast(engine(), origin, ahead, kRayLength, hit) || !hit.collider) return;
    engine().drawLine(origin, origin + ahead * kRayLength, Color::green());
    if (!backRefPos) return;
    // Compared by name, not identity, so several objects sharing that name all light the warning.
    if (hit.collider->gameObject().name == backRefPos->name) {
        engine().log("There is something in front of the object!");
        if (crossWay) crossWay->enabled = true;
    } else if (crossWay) {
        crossWay->enabled = false;
    }
}

}  // namespace lap
