// A computer driver goes back to the route point it last passed, in its own
// lane; the player's car to the respawn point (the start line until a marker
// is touched). Everything a rescue moves lies on the road of lap 0 moved by
// whole laps, so a car is always put back where it was racing.
#include "race/CarRescue.h"

#include "car/RestartPosition.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/RigidBody.h"
#include "platform/vehicle/AiVehicleController.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleSystem.h"
#include "race/RaceRoad.h"
#include "state/Tags.h"

#include <algorithm>
#include <cmath>

namespace lap {
namespace {
constexpr float kTippedUp = 0.5f;    // the car's up below this (60 degrees over): on its roof or side
constexpr float kLift = 0.6f;        // metres above the road a car is put back at
constexpr float kBackOff = 6;        // metres behind where a car without a route point stood
constexpr float kStillSpeed = 1.5f;  // metres per second
constexpr float kTurnedAway = 0.9f;  // cosine of 25 degrees
}  // namespace

void CarRescue::start() {
    cars_.clear();
    rescues_ = 0;
    engine().forEach<VehicleController>([&](VehicleController& vc) {
        if (auto* rb = vc.gameObject().getComponent<RigidBody>()) cars_.push_back({Ref<RigidBody>(rb), 0});
    });
}

void CarRescue::update() {
    if (fieldHeld(engine())) {
        for (Watched& w : cars_) w.tipped = w.outside = w.wedged = 0;
        return;
    }
    const float dt = engine().deltaTime();
    const RaceRoad* rr = road ? road->getComponent<RaceRoad>() : nullptr;
    const LapRoad* lap = rr && !rr->road().empty() ? &rr->road() : nullptr;
    for (Watched& w : cars_) {
        RigidBody* rb = w.body.get();
        if (!rb || !rb->objectActive()) continue;
        const Transform& t = rb->transform();
        w.tipped = t.up().y < kTippedUp ? w.tipped + dt : 0;
        w.outside = lap && std::fabs(lap->lateral(t.position())) > outside ? w.outside + dt : 0;
        bool lost = t.position().y < floorY || w.tipped > tippedSeconds || w.outside > outsideSeconds;
        const auto* ai = rb->gameObject().getComponent<AiVehicleController>();
        const bool computer =
            (ai && ai->enabled) || (rb->gameObject().compareTag(tags::Player) && engine().input().autodrive);
        if (computer) {
            // Nose to a wall in a bend: standing, and turned more than 25 degrees off the road.
            const bool still = glm::length(rb->velocity()) < kStillSpeed;
            const bool turnedAway = lap && glm::dot(t.forward(), lap->direction(t.position().x)) < kTurnedAway;
            w.wedged = still && turnedAway ? w.wedged + dt : 0;
            lost = lost || w.wedged > wedgedSeconds || (ai && ai->enabled && ai->driver().troubleTime() > stuckSeconds);
        } else {
            w.wedged = 0;
        }
        if (!lost) continue;
        putBack(*rb);
        w.tipped = w.outside = w.wedged = 0;
    }
}

void CarRescue::putBack(RigidBody& rb) {
    GameObject& car = rb.gameObject();
    Transform& t = car.transform();
    const RaceRoad* rr = road ? road->getComponent<RaceRoad>() : nullptr;
    const RestartPosition* rp = restart ? restart->getComponent<RestartPosition>() : nullptr;
    if (car.compareTag(tags::Player) && rp && rp->rePos) {
        t.setPosition(rp->rePos->transform().position());
        t.setRotation(rp->rePos->transform().rotation());
    } else if (rr && !rr->road().empty()) {
        const LapRoad& lap = rr->road();
        float x = t.position().x - kBackOff;
        float lane = 0;
        auto* ai = car.getComponent<AiVehicleController>();
        if (ai && ai->enabled) {
            lane = std::clamp(ai->lane, -lap.halfWidth(x) + 2, lap.halfWidth(x) - 2);
            ai->restartDriver();
        }
        Vec3 p = lap.point(x) + lap.side(x) * lane;
        p.y += kLift;
        t.setPosition(p);
        t.setEulerAngles(Vec3(0, lap.headingDegrees(x), 0));
    } else {
        return;
    }
    rb.setVelocity(Vec3(0));
    rb.setAngularVelocity(Vec3(0));
    ++rescues_;
    traceRespawn(car, "rescue");
}

}  // namespace lap
