// Laid in the first frame, once every start step (the road's too) has run;
// spawned copies start later and find the road already made.
#include "race/RoadsideScenery.h"

#include "platform/core/GameObject.h"
#include "race/RaceRoad.h"

#include <cmath>

namespace lap {
namespace {
constexpr float kAcross = 1;  // metres: children this near the middle stand across the road
}  // namespace

void RoadsideScenery::update() {
    if (laid_) return;
    laid_ = true;
    const RaceRoad* rr = RaceRoad::current();
    if (!rr || rr->road().empty()) return;
    const LapRoad& lap = rr->road();
    GameObject& root = gameObject();
    const Vec3 origin = root.transform().position();
    for (size_t i = 0; i < root.childCount(); ++i) {
        Transform& t = root.child(i)->transform();
        const Vec3 p = t.position();
        float side = p.z - origin.z;
        if (std::fabs(side) > kAcross && std::fabs(side) < clearance)
            side = std::copysign(clearance + std::fabs(side) * 0.3f, side);
        Vec3 at = lap.point(p.x) + lap.side(p.x) * side;
        at.y = p.y;
        t.setPosition(at);
        const Vec3 e = t.eulerAngles();
        t.setEulerAngles(Vec3(e.x, e.y + lap.headingDegrees(p.x) - 90, e.z));
    }
}

}  // namespace lap
