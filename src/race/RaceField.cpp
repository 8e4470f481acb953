// The draw uses a splitmix generator of its own, so it gives the same field on
// every CPU and library. The grid is laid in the first frame, once the race's
// road is in place, and never in pace order: a draw that comes out sorted has
// its first two rivals swapped.
#include "race/RaceField.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/RigidBody.h"
#include "platform/store/Store.h"
#include "platform/vehicle/AiVehicleController.h"
#include "platform/vehicle/VehicleController.h"
#include "race/RaceRoad.h"
#include "state/StoreKeys.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace lap {
namespace {

uint64_t splitmix(uint64_t& state) {
    uint64_t z = (state += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

// -1..1
float signedUnit(uint64_t& state) {
    return static_cast<float>(splitmix(state) >> 40) / static_cast<float>(1u << 23) - 1.0f;
}

constexpr float kGatherSpeed = 4;  // m/s² a car gathers speed at from a standstill, for the pace of the field

float share(const std::vector<float>& shares, size_t i) { return i < shares.size() ? shares[i] : 1.0f; }

}  // namespace

uint64_t RaceField::seedOf(int attempt, int scene) {
    uint64_t s = (static_cast<uint64_t>(static_cast<uint32_t>(attempt)) << 32) ^ static_cast<uint32_t>(scene);
    return splitmix(s);
}

void RaceField::start() {
    Store& store = engine().store();
    attempt_ = std::max(0, store.getInt(keys::RaceAttempts));
    store.setInt(keys::RaceAttempts, attempt_ + 1);
    seed_ = seedOf(attempt_, engine().sceneIndex());
    rng_ = seed_;

    for (size_t i = 0; i < rivals.size(); ++i) {
        const float top = share(topShare, i) * (1 + spread * signedUnit(rng_));
        const float grip = share(gripShare, i) * (1 + spread * signedUnit(rng_));
        GameObject* o = rivals[i].get();
        auto* ai = o ? o->getComponent<AiVehicleController>() : nullptr;
        if (!ai) continue;
        ai->topSpeed = topSpeed * top;
        ai->cornerGrip = cornerGrip * grip;
        ai->brakeDecel = brakeDecel * share(brakeShare, i);
        ai->seed = static_cast<int>(splitmix(rng_) & 0x7fffffff);
    }
    slots_.clear();
    placed_ = false;
}

void RaceField::update() {
    if (placed_) return;
    placed_ = true;
    drawGrid();
    placeOnGrid();
}

void RaceField::drawGrid() {
    // Each rival's pace: how much quicker than the race's own pace it would
    // lap the road alone, with its strengths, its lapses and its car.
    const RaceRoad* rr = RaceRoad::current();
    const GameObject* route = rr ? rr->route.get() : nullptr;
    auto goalOf = [&](float top, float grip, float brake, float consistency, const VehicleController* vc) {
        AiGoal g;
        aimAtRoute(g, route);
        g.topSpeed = top;
        g.cornerGrip = grip;
        g.brakeDecel = brake;
        g.consistency = consistency;
        if (vc) {
            g.topSpeed = std::min(top, vc->topSpeed);
            g.carTop = vc->topSpeed;
            g.turnYaw = std::max(vc->turnGrip, 0.1f);
            g.turnFalloff = std::max(vc->steerFalloffSpeed, 0.0f) / 3.6f;
        }
        return g;
    };
    const VehicleController* anyCar = nullptr;
    for (const ObjectRef& r : rivals)
        if (r && !anyCar) anyCar = r->getComponent<VehicleController>();
    const float base = lapEstimate(goalOf(topSpeed, cornerGrip, brakeDecel, 1, anyCar), kGatherSpeed);
    pace_.assign(rivals.size(), 0);
    for (size_t i = 0; i < rivals.size(); ++i) {
        GameObject* o = rivals[i].get();
        auto* ai = o ? o->getComponent<AiVehicleController>() : nullptr;
        if (!ai) continue;
        const float t = lapEstimate(
            goalOf(ai->topSpeed, ai->cornerGrip, ai->brakeDecel, ai->consistency, o->getComponent<VehicleController>()),
            kGatherSpeed);
        pace_[i] = t > 0 && base > 0 ? base / t : 1;
    }

    // Slots: the player's in the back half, the rivals shuffled into the rest.
    uint64_t& rng = rng_;
    const int cars = static_cast<int>(rivals.size()) + 1;
    const int from = std::clamp(playerFrom, 0, cars - 1);
    const int mine = from + static_cast<int>(splitmix(rng) % static_cast<uint64_t>(cars - from));
    std::vector<int> free;
    for (int s = 0; s < cars; ++s)
        if (s != mine) free.push_back(s);
    // The quicker a rival is, the farther back it tends to start, so the
    // quick ones have to come through the field; the shake keeps it a mix.
    std::vector<float> key(rivals.size());
    for (size_t i = 0; i < rivals.size(); ++i) key[i] = pace_[i] + gridShake * signedUnit(rng);
    std::vector<size_t> order(rivals.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return key[a] < key[b]; });
    std::vector<int> slotOf(rivals.size());
    for (size_t k = 0; k < order.size(); ++k) slotOf[order[k]] = free[k];
    // Never the fastest in front and the slowest at the back in order.
    std::vector<size_t> byPace(rivals.size());
    std::iota(byPace.begin(), byPace.end(), size_t{0});
    std::stable_sort(byPace.begin(), byPace.end(), [&](size_t a, size_t b) { return pace_[a] > pace_[b]; });
    bool inOrder = byPace.size() > 1;
    for (size_t k = 0; k < byPace.size() && inOrder; ++k) inOrder = slotOf[byPace[k]] == free[k];
    if (inOrder) std::swap(slotOf[byPace[0]], slotOf[byPace[1]]);
    slots_.assign(1, mine);
    slots_.insert(slots_.end(), slotOf.begin(), slotOf.end());
}

void RaceField::placeOnGrid() {
    const RaceRoad* rr = RaceRoad::current();
    const LapRoad* road = rr && !rr->road().empty() ? &rr->road() : nullptr;
    for (size_t i = 0; i < slots_.size(); ++i) {
        GameObject* car = i == 0 ? player.get() : (i - 1 < rivals.size() ? rivals[i - 1].get() : nullptr);
        if (!car) continue;
        const int slot = slots_[i];
        const int column = slot % 2;
        const float x = gridFront - rowSpacing * static_cast<float>(slot / 2) - stagger * static_cast<float>(column);
        const float side = column == 0 ? columnOffset : -columnOffset;
        Transform& t = car->transform();
        const float y = t.position().y;
        Vec3 p = road ? road->point(x) + road->side(x) * side : Vec3(x, 0, side);
        p.y = y;
        t.setPosition(p);
        t.setEulerAngles(Vec3(0, road ? road->headingDegrees(x) : 90.0f, 0));
        if (auto* rb = car->getComponent<RigidBody>()) {
            rb->setVelocity(Vec3(0));
            rb->setAngularVelocity(Vec3(0));
        }
    }
}

}  // namespace lap
