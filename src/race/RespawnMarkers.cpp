// A bend is a stretch where the centre line curves tighter than
// `bendCurvature`; its marker stands `past` metres beyond it (or halfway to
// the next bend, if that comes sooner). A touch zone is one box turned with
// the road at its marker, made long enough to reach back to the bend's first
// tightest point (where cars start to run wide) and wide enough for the road
// to stay inside it, wall to wall, all the way.
#include "race/RespawnMarkers.h"

#include "platform/core/GameObject.h"
#include "platform/physics/Colliders.h"
#include "race/RaceRoad.h"

#include <algorithm>
#include <cmath>

namespace lap {
namespace {
constexpr float kSample = 1;       // metres between looks at the road's curvature
constexpr float kZoneHeight = 6;   // metres, as the markers' own volumes
constexpr float kZoneDepth = 2;    // metres along the road at the marker itself
constexpr float kStartClear = 10;  // metres: the start line has a marker of its own
}  // namespace

std::vector<RespawnMarkers::Spot> RespawnMarkers::layout(const LapRoad& road, float bendCurvature, float past,
                                                         float spacing) {
    struct Bend {
        float from, to, tightest;  // x where it begins, ends, and first curves tightest
    };
    std::vector<Bend> bends;
    const float x0 = road.startX(), x1 = x0 + road.period();
    bool rising = false;  // still tightening towards the bend's first tightest point
    float last = 0;
    for (float x = x0; x < x1; x += kSample) {
        const float c = std::fabs(road.curvature(x));
        const bool bending = c > bendCurvature;
        const bool inBend = !bends.empty() && bends.back().to < 0;
        if (bending && !inBend) {
            bends.push_back({x, -1, x});
            rising = true;
        } else if (bending && rising && c >= last) {
            bends.back().tightest = x;
        } else if (bending) {
            rising = false;
        } else if (inBend) {
            bends.back().to = x;
        }
        last = c;
    }
    if (!bends.empty() && bends.back().to < 0) bends.back().to = x1;

    std::vector<Spot> spots;
    for (size_t i = 0; i < bends.size(); ++i) {
        const float next = i + 1 < bends.size() ? bends[i + 1].from : x1 + (bends.empty() ? 0 : bends[0].from - x0);
        const float x = std::min(bends[i].to + past, 0.5f * (bends[i].to + next));
        spots.push_back({x, bends[i].tightest});
    }
    // The straights: from each marker to the next bend (round the lap), none longer than `spacing`.
    std::vector<Spot> all;
    const float step = std::max(spacing, 10.0f);
    auto fill = [&](float from, float to) {
        const int n = static_cast<int>(std::ceil((to - from) / step)) - 1;
        for (int k = 1; k <= n; ++k) {
            const float x = from + (to - from) * static_cast<float>(k) / static_cast<float>(n + 1);
            all.push_back({x, x});
        }
    };
    if (spots.empty()) {
        fill(x0, x1);
        return all;
    }
    for (size_t i = 0; i < spots.size(); ++i) {
        all.push_back(spots[i]);
        // The last straight runs on over the lap's end to the next lap's first bend.
        fill(spots[i].x, i + 1 < spots.size() ? bends[i + 1].from : bends[0].from + road.period());
    }
    for (Spot& s : all)
        if (s.x >= x1) s.x = s.zoneFrom = s.x - road.period();
    std::sort(all.begin(), all.end(), [](const Spot& a, const Spot& b) { return a.x < b.x; });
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
    const std::vector<Spot> spots = layout(lap, bendCurvature, past, spacing);
    const Quat none{1, 0, 0, 0};
    for (int k = 0; k < laps; ++k) {
        const float shift = static_cast<float>(k) * lap.period();
        for (const Spot& s : spots) {
            const float x = s.x + shift;
            if (x < kStartClear) continue;  // behind the start line, or on it
            GameObject* m = engine().spawn(*marker, lap.point(x) + Vec3(0, height, 0), none, &gameObject());
            if (!m) continue;
            m->transform().setEulerAngles(Vec3(0, lap.headingDegrees(x), 0));
            auto* zone = m->getComponent<BoxCollider>();
            if (!zone) continue;
            // The road from the zone's start to the marker, wall to wall, in the marker's own frame (+Z along the
            // road).
            const Vec3 at = m->transform().position();
            const Quat back = glm::conjugate(m->transform().rotation());
            float nearest = -0.5f * kZoneDepth, left = 0, right = 0;
            for (float b = s.zoneFrom + shift; b <= x; b += kSample)
                for (float across : {-0.5f * zoneWidth, 0.5f * zoneWidth}) {
                    const Vec3 p = back * (lap.point(b) + lap.side(b) * across + Vec3(0, height, 0) - at);
                    nearest = std::min(nearest, p.z);
                    left = std::min(left, p.x);
                    right = std::max(right, p.x);
                }
            const float far = 0.5f * kZoneDepth;
            zone->center = Vec3(0.5f * (left + right), zone->center.y, 0.5f * (nearest + far));
            zone->size = Vec3(right - left, kZoneHeight, far - nearest);
        }
    }
}

}  // namespace lap
