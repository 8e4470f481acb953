// Poses are kept in race time, so the ghost starts at GO with the field and
// keeps the pace it had; it waits at its start pose before GO and leaves the
// road once its run is over. Its messages go to stderr, never to the trace: a
// ghost changes nothing that a replay or a test compares.
#include "race/GhostCar.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Paths.h"
#include "platform/render/MeshRenderer.h"
#include "platform/store/Store.h"
#include "race/RaceRecord.h"
#include "state/StoreKeys.h"
#include "state/Tags.h"

#include <algorithm>
#include <cstdio>

namespace lap {
namespace {
void collect(GameObject* o, std::vector<MeshRenderer*>& out) {
    if (o->name == "Shadow") {
        o->setActive(false);  // a blob under a ghost would say it is there
        return;
    }
    if (auto* r = o->getComponent<MeshRenderer>()) out.push_back(r);
    for (size_t i = 0; i < o->childCount(); ++i) collect(o->child(i), out);
}

void say(int race, const std::string& what) {
    std::fprintf(stderr, "lapline: the ghost of race %d (%s) %s\n", race, GhostRun::file(race).c_str(), what.c_str());
}
}  // namespace

void GhostCar::start() {
    race_ = RaceRecord::raceIndex(engine());
    player_ = ObjectRef(engine().findWithTag(tags::Player));
    camera_ = ObjectRef(engine().findWithTag(tags::MainCamera));
    renderers_.clear();
    if (model) {
        collect(model.get(), renderers_);
        for (MeshRenderer* r : renderers_) {
            // Lit by nothing, one colour: it reads as a ghost, not as another car in the field.
            r->material.color = Color{tint.r, tint.g, tint.b, alpha};
            r->material.mainTexture = TextureRef();
            r->material.unlit = true;
        }
        model->setActive(false);
    }
    if (race_ < 0) return;
    std::string why;
    usable_ = shown_.load(GhostRun::file(race_), race_, why);
    if (!usable_ && !why.empty()) say(race_, "is ignored: " + why + "; the next win driven to the line replaces it");
    showing_ = usable_ && engine().store().getInt(keys::GhostsOff) == 0;
    kept_ = GhostRun{};
    kept_.race = race_;
    kept_.poses.reserve(4096);  // ten minutes of racing without a reallocation
    recentCount_ = 0;
    saved_ = false;
}

void GhostCar::update() {
    const RaceRecord* rr = record ? record->getComponent<RaceRecord>() : nullptr;
    if (!rr || race_ < 0) return;
    const float t = rr->raceTime();
    if (!rr->ended()) {
        keepPose(t);
    } else if (!saved_) {
        saved_ = true;
        saveRun(t);
    }
    if (showing_) place(t);
}

// Five poses a second, and one more wherever the straight line between two of
// them would pass a frame of the run by more than kTolerance (a ramp's kick, a
// bump): drawn interpolated, the ghost stays that close to the run it keeps.
void GhostCar::keepPose(float t) {
    const GameObject* p = player_.get();
    if (!p) return;
    const GhostPose now{t, p->transform().position(), p->transform().rotation()};
    std::vector<GhostPose>& poses = kept_.poses;
    if (poses.empty()) {
        poses.push_back(now);
        return;
    }
    // Before GO the race time stands still: one pose on the grid, the car as it stands at GO.
    if (t <= poses.back().t) {
        poses.back() = now;
        recentCount_ = 0;
        return;
    }
    if (poses.size() >= GhostRun::kMaxPoses) return;
    const GhostPose& from = poses.back();
    bool fits = t - from.t <= GhostRun::kInterval + 1e-4f && recentCount_ < recent_.size();
    for (size_t i = 0; fits && i < recentCount_; ++i) {
        const float k = (recent_[i].t - from.t) / (t - from.t);
        fits = glm::length(from.position + (now.position - from.position) * k - recent_[i].position) <= kTolerance;
    }
    if (!fits && recentCount_ > 0) {
        poses.push_back(recent_[recentCount_ - 1]);  // the last frame the line still held
        recentCount_ = 0;
        if (t - poses.back().t > GhostRun::kInterval) {
            poses.push_back(now);
            return;
        }
    }
    recent_[recentCount_++] = now;
}

void GhostCar::saveRun(float t) {
    const RaceSummaryData& r = RaceRecord::last;
    if (!r.drivenWin() || (!r.newRecord && usable_) || Paths::dataReadOnly) return;
    const GameObject* p = player_.get();
    if (p && !kept_.poses.empty() && t > kept_.poses.back().t)
        kept_.poses.push_back({t, p->transform().position(), p->transform().rotation()});  // the pose at the line
    kept_.finishMs = r.timeMs;
    std::string why;
    if (!kept_.save(GhostRun::file(race_), why)) say(race_, "cannot be saved: " + why);
}

void GhostCar::place(float t) {
    GameObject* m = model.get();
    if (!m) return;
    Vec3 at;
    Quat turn;
    if (!shown_.poseAt(t, cursor_, at, turn)) {
        m->setActive(false);  // its run is over
        return;
    }
    if (!m->activeSelf()) m->setActive(true);
    m->transform().setPosition(at);
    m->transform().setRotation(turn);
    // Close to the camera, or over the player's own car, it fades away, so it
    // never fills the screen from behind nor hides the car or the road just ahead.
    const float fade = std::max(fadeMetres, 0.01f);
    float a = alpha;
    if (const GameObject* c = camera_.get())
        a *= std::clamp((glm::length(c->transform().position() - at) - hideMetres) / fade, 0.0f, 1.0f);
    if (const GameObject* p = player_.get())
        a *= std::clamp((glm::length(p->transform().position() - at) - kCarLength) / fade, 0.0f, 1.0f);
    if (a == shownAlpha_) return;
    shownAlpha_ = a;
    for (MeshRenderer* r : renderers_) r->material.color.a = a;
}

}  // namespace lap
