// Tiles are read where they stand when the race starts, which is lap 0.
#include "race/RaceRoad.h"

#include "platform/core/GameObject.h"
#include "platform/vehicle/AiVehicleController.h"
#include "track/RoadTile.h"

#include <cmath>

namespace lap {

namespace {
Ref<RaceRoad> running;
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
    for (const ObjectRef& t : tiles)
        if (GameObject* o = t.get())
            if (auto* rt = o->getComponent<RoadTile>()) road_.add(rt->line(), o->transform().position(), rt->halfWidth);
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
}

}  // namespace lap
