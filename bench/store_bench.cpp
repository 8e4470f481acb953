// Cost of the progress store's end-of-frame commit with one and with ten changed
// keys, on a real file in a temp folder. Ends with the median of each against a
// 100 µs frame budget, and the bytes a minute of racing writes against 512 KiB.
#include "platform/store/Store.h"

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

fs::path benchDir;

const std::vector<std::string>& keys() {
    static const std::vector<std::string> names = {"PointCount", "TimerCount", "Fill1", "Fill2", "Fill3",
                                                   "Fill4",      "Fill5",      "Fill6", "Fill7", "Extra"};
    return names;
}

// One frame: change `changed` keys (the first is the float play time), then commit.
void frame(lap::Store& store, int changed, int n) {
    for (int k = 0; k < changed; ++k) {
        if (k == 1)
            store.setFloat(keys()[1], static_cast<float>(n) / 60.0f);
        else
            store.setInt(keys()[static_cast<std::size_t>(k)], n + k);
    }
    store.commit();
}

void openStore(lap::Store& store, int changed) {
    const fs::path file = benchDir / ("commit-" + std::to_string(changed)) / "progress.db";
    if (!store.open(file)) std::fprintf(stderr, "store_bench: cannot open %s\n", file.c_str());
    frame(store, changed, 0);
}

void BM_StoreCommit(benchmark::State& state) {
    const int changed = static_cast<int>(state.range(0));
    lap::Store store;
    openStore(store, changed);
    int n = 1;
    for (auto _ : state) frame(store, changed, n++);
}
BENCHMARK(BM_StoreCommit)->Arg(1)->Arg(10)->Unit(benchmark::kMicrosecond);

double medianMicros(int changed, int frames) {
    lap::Store store;
    openStore(store, changed);
    std::vector<double> micros;
    micros.reserve(static_cast<std::size_t>(frames));
    for (int n = 1; n <= frames; ++n) {
        const auto start = std::chrono::steady_clock::now();
        frame(store, changed, n);
        micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    std::nth_element(micros.begin(), micros.begin() + frames / 2, micros.end());
    return micros[static_cast<std::size_t>(frames / 2)];
}

// Bytes this process has handed to write calls so far (Linux); -1 elsewhere.
long long bytesWritten() {
    FILE* f = std::fopen("/proc/self/io", "r");
    if (f == nullptr) return -1;
    long long value = -1;
    char name[32];
    long long v = 0;
    while (std::fscanf(f, "%31s %lld", name, &v) == 2)
        if (std::string(name) == "wchar:") value = v;
    std::fclose(f);
    return value;
}

// A minute of racing as the game drives the store: the balance stored every
// frame (a ramp flight adds 10 every 12 s), play time counted every frame.
long long minuteOfRacingBytes() {
    lap::Store store;
    if (!store.open(benchDir / "minute" / "progress.db")) return -1;
    store.setInt(keys()[0], 500);
    store.commit();
    const long long before = bytesWritten();
    double now = 0;
    int points = 500;
    float timer = 0;
    for (int frame = 1; frame <= 3600; ++frame) {
        now += 1.0 / 60.0;
        if (frame % 720 == 0) points += 10;
        timer += 0.5f / 60.0f;
        store.setInt(keys()[0], points);
        store.setFloat(keys()[1], timer);
        store.endFrame(now);
    }
    return before < 0 ? -1 : bytesWritten() - before;
}

}  // namespace

int main(int argc, char** argv) {
    std::string dir = (fs::temp_directory_path() / "lapline-store-bench-XXXXXX").string();
    if (mkdtemp(dir.data()) == nullptr) {
        std::perror("store_bench: mkdtemp");
        return 1;
    }
    benchDir = dir;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    constexpr int kFrames = 5000;
    const double ten = medianMicros(10, kFrames);
    const double one = medianMicros(1, kFrames);
    const long long minute = minuteOfRacingBytes();
    std::error_code ec;
    fs::remove_all(benchDir, ec);
    if (minute >= 0)
        std::printf("ratio store-bytes-per-minute/budget-512KiB: %.3f\n", static_cast<double>(minute) / (512.0 * 1024));
    std::printf("ratio store-commit-10/budget-100us: %.3f\n", ten / 100.0);
    std::printf("ratio store-commit-1/budget-100us: %.3f\n", one / 100.0);
    return 0;
}
