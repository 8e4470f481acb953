// The cars are gathered once on start: a race adds none later. The speed is
// taken off the ground plane only, so a car still falls and lands as before.
#include "race/RunOffDrag.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/RigidBody.h"
#include "platform/vehicle/VehicleController.h"
#include "race/RaceRoad.h"

#include <cmath>

namespace lap {
namespace {
constexpr float kGroundedBelow = 1.5f;  // metres: a car higher than this is in the air
}  // namespace

void RunOffDrag::start() {
    cars_.clear();
    engine().forEach<VehicleController>([&](VehicleController& vc) {
        if (auto* rb = vc.gameObject().getComponent<RigidBody>()) cars_.emplace_back(rb);
    });
}

void RunOffDrag::update() {
    const RaceRoad* rr = road ? road->getComponent<RaceRoad>() : nullptr;
    if (!rr || rr->road().empty()) return;
    const LapRoad& lap = rr->road();
    const float keep = std::exp(-std::max(drag, 0.0f) * engine().deltaTime());
    for (const Ref<RigidBody>& ref : cars_) {
        RigidBody* rb = ref.get();
        if (!rb || !rb->objectActive()) continue;
        const Vec3 p = rb->transform().position();
        if (p.y > lap.point(p.x).y + kGroundedBelow) continue;
        if (std::fabs(lap.lateral(p)) <= lap.halfWidth(p.x) + margin) continue;
        Vec3 v = rb->velocity();
        v.x *= keep;
        v.z *= keep;
        rb->setVelocity(v);
    }
}

}  // namespace lap
