// One world with 10 cars driving circles over 40 ground tiles and through 20
// trigger volumes: our physics frame (taking in changes, the step, trigger
// diffing and dispatch, writing bodies and wheels back, driving the cars)
// against Bullet's stepSimulation alone, taking turns on the same world so
// that both see the same cars in the same places.
#include "platform/core/Engine.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/RigidBody.h"
#include "platform/vehicle/GamePhysics.h"
#include "platform/vehicle/VehicleController.h"

#include "BenchTiming.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using namespace lap;

constexpr float kDt = 1.0f / 60;

struct Counter : Behaviour {
    int entries = 0;
    void onTriggerEnter(Collider&) override { ++entries; }
};

struct World {
    Engine engine;
    GamePhysics physics;
    std::vector<Counter*> counters;

    World() {
        physics.install(engine);
        // 8 x 5 tiles of 25 m: a 200 m x 125 m field.
        for (int i = 0; i < 40; ++i) {
            GameObject* tile = engine.createObject("Tile");
            tile->tag = "Ground";
            tile->transform().setPosition({(i % 8) * 25.0f - 87.5f, -0.5f, (i / 8) * 25.0f - 50});
            tile->addComponent<BoxCollider>()->size = {25, 1, 25};
        }
        for (int i = 0; i < 20; ++i) {
            GameObject* gate = engine.createObject("Gate");
            gate->transform().setPosition({(i % 5) * 36.0f - 72, 1, (i / 5) * 28.0f - 42});
            auto* box = gate->addComponent<BoxCollider>();
            box->size = {8, 3, 8};
            box->isTrigger = true;
            counters.push_back(gate->addComponent<Counter>());
        }
        // Every car reads the held keys: full throttle and right lock, so each
        // drives a steady circle of about 14 m through the gates near it.
        for (int i = 0; i < 10; ++i) {
            GameObject* car = engine.createObject("Car");
            car->tag = "Player";
            car->transform().setPosition({(i % 5) * 36.0f - 72, 0.6f, (i / 5) * 56.0f - 28});
            car->addComponent<RigidBody>()->mass = 1200;
            auto* chassis = car->addComponent<BoxCollider>();
            chassis->center = {0, 0.35f, 0};
            chassis->size = {1.8f, 0.7f, 4.2f};
            car->addComponent<VehicleController>()->topSpeed = 60;
            for (const char* w : {"WheelFL", "WheelFR", "WheelRL", "WheelRR"}) engine.createObject(w, car);
        }
        engine.input().setKey(Key::Up, true);
        engine.input().setKey(Key::Right, true);
        for (int i = 0; i < 300; ++i) engine.frame(kDt);  // up to speed, circling
    }
    void ours() { physics.world().physics(engine, kDt); }
    void raw() { physics.world().stepBulletOnly(kDt); }
    int entries() const {
        int n = 0;
        for (const Counter* c : counters) n += c->entries;
        return n;
    }
};

World& shared() {
    static World w;
    return w;
}

void BM_PhysicsFrame(benchmark::State& state) {
    World& w = shared();
    for (auto _ : state) w.ours();
}

// The cars keep the engine force and steering of the last full frame.
void BM_RawBulletStep(benchmark::State& state) {
    World& w = shared();
    for (auto _ : state) w.raw();
}

BENCHMARK(BM_PhysicsFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawBulletStep)->Unit(benchmark::kMicrosecond);

using lap::bench::median;
using lap::bench::micros;

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Taking turns on one world also keeps a busy machine from favouring either side.
    World w;
    const int before = w.entries();
    std::vector<double> ours, raw;
    for (int i = 0; i < 3000; ++i) {
        ours.push_back(micros([&] { w.ours(); }));
        raw.push_back(micros([&] { w.raw(); }));
    }
    const double o = median(ours), r = median(raw);
    std::printf(
        "physics frame %.1f us, raw bullet step %.1f us, medians of 3000 (10 cars, 40 tiles, 20 triggers; %d trigger "
        "entries)\n",
        o, r, w.entries() - before);
    std::printf("ratio physics-frame/raw-bullet: %.3f\n", o / r);
    return 0;
}
