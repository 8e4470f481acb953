// A whole race scene of the shipped game, headless, the way the app runs it:
// content loader, physics, ten cars, the lap and placing rules, the progress
// store on disk, the computer driver at the player's wheel. Measures simulated
// frames per second, the time from an empty engine to the first frame of a
// race, the time a frame takes that switches from one race to another, and
// what the winding road (its walls, run-off and rivals' planning) costs
// against the same race on a straight road, and what the ghost of the best
// run costs a frame.
#include "app/App.h"
#include "platform/core/Engine.h"
#include "platform/core/Paths.h"
#include "platform/render/TexturePatterns.h"
#include "platform/scene/ContentLibrary.h"
#include "platform/store/Store.h"
#include "platform/vehicle/GamePhysics.h"
#include "race/GhostCar.h"
#include "track/RoadTile.h"
#include "state/SceneIndex.h"

#include "BenchGame.h"
#include "BenchTiming.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace lap;
namespace fs = std::filesystem;

constexpr float kDt = 1.0f / 60;
constexpr double kFrameBudgetMs = 1000.0 / 60;
constexpr int kFirstRace = 7;  // selection 0's race
constexpr int kRaceCount = 8;

using Clock = std::chrono::steady_clock;
double msSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

using lap::bench::median;

// The shipped game with the computer driver on the player's car.
struct Game : lap::bench::Game {
    explicit Game(const fs::path& dataDir) : lap::bench::Game(dataDir) { engine.input().autodrive = true; }
    bool load(int scene) {
        std::string error;
        if (engine.loadSceneNow(scene, error)) return true;
        std::fprintf(stderr, "race_bench: scene %d: %s\n", scene, error.c_str());
        return false;
    }
    int currentScene() const { return engine.sceneIndex(); }
};

// The same race on a straight road: every tile's centre line laid flat
// before the tiles start and build their road.
void straightenRoads(Engine& engine) {
    engine.forEach<RoadTile>([](RoadTile& t) {
        if (t.points.size() >= 2) t.points = {t.points.front(), Vec3(0), t.points.back()};
        for (Vec3& p : t.points) p.z = 0;
    });
}

// Mean milliseconds a frame over up to `frames` frames of the race that is loaded.
double meanFrameMs(Game& g, int frames, std::vector<double>* each = nullptr) {
    const auto r0 = Clock::now();
    int n = 0;
    for (; n < frames && g.currentScene() == kFirstRace; ++n) {
        const auto f0 = Clock::now();
        g.engine.frame(kDt);
        if (each) each->push_back(msSince(f0));
    }
    return n ? msSince(r0) / n : 0;
}

fs::path scratchDir(const std::string& name) {
    fs::path d = fs::temp_directory_path() / name;
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
}

Game& shared() {
    static Game g(scratchDir("lapline-race-bench-shared"));
    static bool loaded = g.load(kFirstRace);
    (void)loaded;
    return g;
}

// One frame of a race under way; a race that ends is started again off the clock.
void BM_RaceFrame(benchmark::State& state) {
    Game& g = shared();
    for (auto _ : state) {
        g.engine.frame(kDt);
        if (g.currentScene() != kFirstRace) {
            state.PauseTiming();
            g.load(kFirstRace);
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_RaceFrame)->Unit(benchmark::kMicrosecond);

// The frame that applies a switch from one race to the next one.
void BM_RaceSwitch(benchmark::State& state) {
    Game& g = shared();
    int next = kFirstRace;
    for (auto _ : state) {
        next = kFirstRace + (next - kFirstRace + 1) % kRaceCount;
        g.engine.loadScene(next);
        g.engine.frame(kDt);
        state.PauseTiming();
        for (int i = 0; i < 30; ++i) g.engine.frame(kDt);
        state.ResumeTiming();
    }
    g.load(kFirstRace);
}
BENCHMARK(BM_RaceSwitch)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // Cold start: a fresh library reads and checks every file the race needs.
    const fs::path dir = scratchDir("lapline-race-bench");
    const auto t0 = Clock::now();
    auto game = std::make_unique<Game>(dir);
    if (!game->load(kFirstRace)) return 1;
    game->engine.frame(kDt);
    const double firstFrameMs = msSince(t0);

    // Three minutes of racing, most of a race, frame by frame.
    std::vector<double> frames;
    const int kFrames = 3 * 60 * 60;
    const double meanMs = meanFrameMs(*game, kFrames, &frames);
    const double fps = 1000.0 / meanMs;
    const double worstMs = *std::max_element(frames.begin(), frames.end());

    // Switches race to race, each measured over the frame that applies it.
    std::vector<double> switches;
    for (int i = 1; i <= 2 * kRaceCount; ++i) {
        game->engine.loadScene(kFirstRace + i % kRaceCount);
        const auto s0 = Clock::now();
        game->engine.frame(kDt);
        switches.push_back(msSince(s0));
        for (int k = 0; k < 30; ++k) game->engine.frame(kDt);
    }
    game.reset();
    fs::remove_all(dir);

    // The same three minutes on a straight road.
    double straightMs = 0;
    {
        Game straight(scratchDir("lapline-race-bench-straight"));
        if (!straight.load(kFirstRace)) return 1;
        straightenRoads(straight.engine);
        straightMs = meanFrameMs(straight, kFrames);
    }

    // The ghost: a race won by the computer driver leaves one, and the next race
    // drives it. Its own step is timed once more after every frame of that race.
    std::vector<double> ghostSteps;
    {
        const fs::path ghostDir = scratchDir("lapline-race-bench-ghost");
        Game ghost(ghostDir);
        if (!ghost.load(kFirstRace)) return 1;
        while (ghost.currentScene() == kFirstRace) ghost.engine.frame(kDt);
        if (!ghost.load(kFirstRace)) return 1;
        ghost.engine.frame(kDt);  // the ghost reads its file as the race starts
        GhostCar* car = ghost.engine.findComponent<GhostCar>();
        for (int i = 0; car && car->showing() && i < kFrames && ghost.currentScene() == kFirstRace; ++i) {
            ghost.engine.frame(kDt);
            if (ghost.currentScene() != kFirstRace) break;  // the race is over and its ghost gone
            const auto g0 = Clock::now();
            car->update();
            ghostSteps.push_back(msSince(g0));
        }
        fs::remove_all(ghostDir);
    }
    double ghostMean = 0;
    for (double v : ghostSteps) ghostMean += v / static_cast<double>(ghostSteps.size());

    std::printf("race: %zu frames simulated at %.0f frames/s (mean %.3f ms, median %.3f ms, worst %.2f ms)\n",
                frames.size(), fps, meanMs, median(frames), worstMs);
    std::printf("race: first frame %.1f ms after an empty engine (goal < 200 ms)\n", firstFrameMs);
    std::printf("race: scene switch %.1f ms median, %.1f ms worst of %zu (goal < 50 ms)\n", median(switches),
                *std::max_element(switches.begin(), switches.end()), switches.size());
    std::printf("race: the winding road costs %.3f ms a frame against %.3f ms on a straight one (%+.0f%%)\n", meanMs,
                straightMs, straightMs > 0 ? 100.0 * (meanMs / straightMs - 1) : 0.0);
    if (ghostSteps.empty()) {
        std::printf("race: the ghost was not driven, so its cost is not measured\n");
    } else {
        std::printf("race: the ghost costs %.4f ms a frame (mean of %zu frames, worst %.4f ms; goal < 0.1 ms)\n",
                    ghostMean, ghostSteps.size(), *std::max_element(ghostSteps.begin(), ghostSteps.end()));
    }
    std::printf("ratio race-frame/frame-budget: %.4f\n", meanMs / kFrameBudgetMs);
    return 0;
}
