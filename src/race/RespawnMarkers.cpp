// A bend is a stretch where the centre line curves tighter than
// `bendCurvature`; its marker stands `past` metres beyond it (or halfway to
// the next bend, if that comes sooner). A touch zone is one box turned with
// the road at its marker, wall to wall across and a little way ahead of it.
#include "race/RespawnMarkers.h"

#include "platform/core/GameObject.h"
#include "platform/physics/Colliders.h"
#include "race/RaceRoad.h"

#include <algorithm>
#include <cmath>

namespace lap {
namespace {
constexpr float kSample = 1;         // metres between looks at the road's curvature
constexpr float kZoneHeight = 5.4f;  // metres: from just clear of the road up, as the markers' own volumes
constexpr float kZoneDepth = 2;      // metres along the road
constexpr float kStartClear = 10;    // metres: the start line has a marker of its own
// Metres ahead of a marker where its touch zone begins: a car whose nose, or
// the corner of a car turned across the road, reaches the zone has its middle
// past the marker.
constexpr float kZoneAhead = 3.5f;
}  // namespace

std::vector<RespawnMarkers::Spot> RespawnMarkers::layout(const LapRoad& road, float bendCurvature, float past,
                                                         float spacing, float fill) {
    struct Bend {
        float from, to;  // x where it begins and ends
    };
    std::vector<Bend> bends;
    const float x0 = road.startX(), x1 = x0 + road.period();
    for (float x = x0; x < x1; x += kSample) {
        const bool bending = std::fabs(road.curvature(x)) > bendCurvature;
        const bool inBend = !bends.empty() && bends.back().to < 0;
        if (bending && !inBend)
            bends.push_back({x, -1});
        else if (!bending && inBend)
            bends.back().to = x;
    }
    if (!bends.empty() && bends.back().to < 0) bends.back().to = x1;

    // Evenly between `from` and `to`, no two further apart than `step`.
    auto between = [](std::vector<Spot>& out, float from, float to, float step, bool seen) {
        const int n = static_cast<int>(std::ceil((to - from) / step)) - 1;
        for (int k = 1; k <= n; ++k)
            out.push_back({from + (to - from) * static_cast<float>(k) / static_cast<float>(n + 1), seen});
    };
    // The markers one sees: past every bend, and along the straights from there to the next bend (round the lap).
    std::vector<Spot> seen;
    const float straight = std::max(spacing, 10.0f);
    for (size_t i = 0; i < bends.size(); ++i) {
        const float next = i + 1 < bends.size() ? bends[i + 1].from : bends[0].from + road.period();
        const float x = std::min(bends[i].to + past, 0.5f * (bends[i].to + next));
        seen.push_back({x, true});
        between(seen, x, next, straight, true);
    }
    if (seen.empty()) between(seen, x0, x1, straight, true);
    if (seen.empty()) seen.push_back({x0, true});
    // Back onto lap 0 where a spot ran over the lap's end, then in order along the road.
    auto intoLap = [&](std::vector<Spot>& spots) {
        for (Spot& s : spots)
            if (s.x >= x1) s.x -= road.period();
        std::sort(spots.begin(), spots.end(), [](const Spot& a, const Spot& b) { return a.x < b.x; });
    };
    intoLap(seen);

    // The quiet ones in every gap, the last gap running over the lap's end to the first marker.
    std::vector<Spot> all = seen;
    const float gap = std::max(fill, 5.0f);
    for (size_t i = 0; i < seen.size(); ++i)
        between(all, seen[i].x, i + 1 < seen.size() ? seen[i + 1].x : seen[0].x + road.period(), gap, false);
    intoLap(all);
    return all;
}

void RespawnMarkers::update() {
    if (laid_) return;
    const RaceRoad* rr = road ? road->getComponent<RaceRoad>() : nullptr;
    if (!rr || rr->road().empty() || !marker) return;
    lay(rr->road());
    laid_ = true;
}

void RespawnMarkers::lay(const LapRoad& lap) {
    const std::vector<Spot> spots = layout(lap, bendCurvature, past, spacing, fill);
    const Quat none{1, 0, 0, 0};
    for (int k = 0; k < laps; ++k) {
        const float shift = static_cast<float>(k) * lap.period();
        for (const Spot& s : spots) {
            const float x = s.x + shift;
            if (x < kStartClear) continue;  // behind the start line, or on it
            const Template& look = s.seen || !quietMarker ? *marker : *quietMarker;
            GameObject* m = engine().spawn(look, lap.point(x) + Vec3(0, height, 0), none, &gameObject());
            if (!m) continue;
            m->transform().setEulerAngles(Vec3(0, lap.headingDegrees(x), 0));
            if (auto* zone = m->getComponent<BoxCollider>()) {
                // In the marker's own frame +Z runs along the road.
                zone->center = Vec3(0, zone->center.y, kZoneAhead + 0.5f * kZoneDepth);
                zone->size = Vec3(zoneWidth, kZoneHeight, kZoneDepth);
            }
        }
    }
}

}  // namespace lap
