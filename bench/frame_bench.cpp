// The frame loop with 10,000 trivial behaviours against a bare loop of virtual
// calls over the same behaviours: what the engine's bookkeeping costs a frame.
#include "platform/core/Engine.h"

#include "BenchTiming.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using namespace lap;

struct Counter : Behaviour {
    int n = 0;
    void update() override { ++n; }
};

struct World {
    Engine engine;
    std::vector<Behaviour*> all;
    explicit World(int count) {
        for (int i = 0; i < count; ++i) all.push_back(engine.createObject("o")->addComponent<Counter>());
        engine.frame(1.0f / 60);  // starts everyone
    }
};

void BM_FrameLoop(benchmark::State& state) {
    World w(static_cast<int>(state.range(0)));
    for (auto _ : state) w.engine.frame(1.0f / 60);
}

void BM_BareVirtualLoop(benchmark::State& state) {
    World w(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        for (Behaviour* b : w.all) b->update();
        benchmark::ClobberMemory();
    }
}

BENCHMARK(BM_FrameLoop)->Arg(10000);
BENCHMARK(BM_BareVirtualLoop)->Arg(10000);

using lap::bench::median;
using lap::bench::micros;

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Alternating the two keeps a busy machine from favouring either side.
    World w(10000);
    std::vector<double> ours, bare;
    for (int i = 0; i < 3000; ++i) {
        ours.push_back(micros([&] { w.engine.frame(1.0f / 60); }));
        bare.push_back(micros([&] {
            for (Behaviour* b : w.all) b->update();
            benchmark::ClobberMemory();
        }));
    }
    double o = median(ours), r = median(bare);
    std::printf("frame loop %.1f us, bare loop %.1f us (10000 behaviours)\n", o, r);
    std::printf("ratio frame-loop/bare-virtual-loop: %.3f\n", o / r);
    return 0;
}
