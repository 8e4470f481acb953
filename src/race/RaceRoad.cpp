// Tiles are read where they stand when the race starts, which is lap 0. The
// solid road is laid a tile at a time from a little behind the last car to
// well ahead of the first, early enough that it has joined the physics world
// long before a car gets there, and taken up again once every car is past.
#include "race/RaceRoad.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/RigidBody.h"
#include "platform/vehicle/AiVehicleController.h"
#include "platform/vehicle/VehicleController.h"
#include "track/RoadTile.h"

#include <algorithm>
#include <cmath>

namespace lap {

namespace {
Ref<RaceRoad> running;
constexpr float kLayBehind = 150;  // metres behind the last car that still have walls
constexpr float kLayAhead = 450;   // metres ahead of the first car
constexpr float kKeepSlack = 250;  // metres more before a stretch is taken up again
}  // namespace

const RaceRoad* RaceRoad::current() { return running.get(); }

void RaceRoad::onDetach() {
    if (running.get() == this) running = Ref<RaceRoad>();
}

void RaceRoad::place(GameObject& o) const {
    Transform& t = o.transform();
    const Vec3 p = t.position();
    Vec3 on = road_.point(p.x) + road_.side(p.x) * p.z;
    on.y = p.y;
    t.setPosition(on);
    const Vec3 e = t.eulerAngles();
    t.setEulerAngles(Vec3(e.x, e.y + road_.headingDegrees(p.x) - 90, e.z));
}

void RaceRoad::start() {
    running = Ref<RaceRoad>(this);
    road_ = LapRoad();
    road_.setPeriod(period);
    solid_.clear();
    laid_.clear();
    for (const ObjectRef& t : tiles)
        if (GameObject* o = t.get())
            if (auto* rt = o->getComponent<RoadTile>()) {
                const RoadLine line = rt->line();
                const Vec3 origin = o->transform().position();
                road_.add(line, origin, rt->halfWidth);
                if (line.empty()) continue;
                Solid s{origin, origin.x + line.startX(), origin.x + line.endX(), Vec3(0), Vec3(0),
                        rt->solidWalls(), rt->solidWallHeight(), rt->wallThickness};
                if (auto* ground = o->getComponent<BoxCollider>()) {
                    s.groundCentre = ground->center;
                    s.groundSize = ground->size;
                }
                solid_.push_back(std::move(s));
            }
    cars_.clear();
    engine().forEach<VehicleController>([&](VehicleController& vc) {
        if (auto* rb = vc.gameObject().getComponent<RigidBody>()) cars_.emplace_back(rb);
    });
    if (road_.empty()) return;

    for (const ObjectRef& ref : placed)
        if (GameObject* o = ref.get()) place(*o);
    for (const ObjectRef& ref : placedGroups)
        if (GameObject* g = ref.get())
            for (size_t i = 0; i < g->childCount(); ++i) place(*g->child(i));

    if (GameObject* r = route.get())
        if (auto* ar = r->getComponent<AiRoute>()) {
            ar->points.clear();
            const float x0 = road_.startX();
            const int n = std::max(2, static_cast<int>(std::floor(period / std::max(routeStep, 0.5f))));
            for (int i = 0; i < n; ++i) {
                const float x = x0 + period * static_cast<float>(i) / static_cast<float>(n);
                Vec3 p = road_.point(x);
                p.y += 0.55f;
                ar->points.push_back(p);
            }
            ar->repeat = Vec3(period, 0, 0);
        }
    update();
}

void RaceRoad::lay(int tile, long lap) {
    const Solid& s = solid_[static_cast<size_t>(tile)];
    Engine& e = engine();
    GameObject* o = e.createObject("SolidRoad", &gameObject());
    o->transform().setPosition(s.origin + Vec3(period * static_cast<float>(lap), 0, 0));
    if (s.groundSize.x > 0) {
        auto* ground = o->addComponent<BoxCollider>();
        ground->center = s.groundCentre;
        ground->size = s.groundSize;
    }
    for (const WallBox& b : s.walls) {
        GameObject* w = e.createObject("WallBox", o);
        w->transform().setLocalPosition(b.centre);
        w->transform().setLocalEulerAngles(Vec3(0, b.yawDegrees, 0));
        auto* box = w->addComponent<BoxCollider>();
        box->center = Vec3(0, s.wallHeight * 0.5f, 0);
        box->size = Vec3(s.wallThickness, s.wallHeight, b.length);
    }
    laid_.push_back({tile, lap, o->ref()});
}

void RaceRoad::update() {
    if (solid_.empty() || period <= 0) return;
    float lo = 1e30f, hi = -1e30f;
    for (const Ref<RigidBody>& c : cars_)
        if (const RigidBody* rb = c.get(); rb && rb->objectActive()) {
            const float x = rb->transform().position().x;
            lo = std::min(lo, x);
            hi = std::max(hi, x);
        }
    if (lo > hi) return;

    // Take up what every car has left well behind (or is still far from).
    const float keepLo = lo - kLayBehind - kKeepSlack, keepHi = hi + kLayAhead + kKeepSlack;
    for (size_t i = laid_.size(); i-- > 0;) {
        const Laid& l = laid_[i];
        const Solid& s = solid_[static_cast<size_t>(l.tile)];
        const float shift = period * static_cast<float>(l.lap);
        if (s.x1 + shift >= keepLo && s.x0 + shift <= keepHi) continue;
        if (GameObject* o = l.object.get()) engine().destroy(o);
        laid_.erase(laid_.begin() + static_cast<long>(i));
    }
    // Lay every tile's stretch, in every lap, that overlaps the field.
    const float needLo = lo - kLayBehind, needHi = hi + kLayAhead;
    for (int t = 0; t < static_cast<int>(solid_.size()); ++t) {
        const Solid& s = solid_[static_cast<size_t>(t)];
        const long first = static_cast<long>(std::floor((needLo - s.x1) / period)) + 1;
        const long last = static_cast<long>(std::floor((needHi - s.x0) / period));
        for (long lap = first; lap <= last; ++lap) {
            const bool there =
                std::any_of(laid_.begin(), laid_.end(), [&](const Laid& l) { return l.tile == t && l.lap == lap; });
            if (!there) lay(t, lap);
        }
    }
}

}  // namespace lap
