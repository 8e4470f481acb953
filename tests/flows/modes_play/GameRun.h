// Runs the built game headless on the shipped content with a script and reads
// back its trace, one event a line: "<frame> <game time> <event>".
#pragma once

#include "support/GameRun.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace lap::modes {

struct TraceLine {
    long frame = 0;
    double time = 0;  // game time, seconds
    std::string event;
};

struct GameRun {
    int code = -1;
    std::string out;
    std::vector<TraceLine> lines;

    // Events that start with `prefix`, in order.
    std::vector<TraceLine> events(const std::string& prefix) const {
        std::vector<TraceLine> r;
        for (const TraceLine& l : lines)
            if (l.event.starts_with(prefix)) r.push_back(l);
        return r;
    }
    // The first `n` scene lines ("scene 2 chase" and so on): what happens in
    // the scene reached last is that scene's own business.
    std::vector<std::string> scenes(size_t n = 2) const {
        std::vector<std::string> r;
        for (const TraceLine& l : events("scene "))
            if (r.size() < n) r.push_back(l.event);
        return r;
    }
};

// The quoted text of a label event: `label Distance "350 mtr"` gives 350 mtr.
inline std::string labelText(const TraceLine& l) {
    const size_t a = l.event.find('"'), b = l.event.rfind('"');
    return a == std::string::npos || b <= a ? std::string() : l.event.substr(a + 1, b - a - 1);
}

// A fresh data folder per test, so every run starts from an empty store.
inline std::filesystem::path freshDataDir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("lapline-modes-" + std::to_string(::getpid()) + "-" + info->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// Plays scene `scene` headless at 1/60 s for at most `seconds` of run time.
inline GameRun playScene(int scene, const std::string& script, double seconds) {
    const std::filesystem::path dir = freshDataDir();
    const std::filesystem::path scriptFile = dir / "run.script";
    std::ofstream(scriptFile) << script;
    using lap::testing::quoted;
    const lap::testing::GameRun run = lap::testing::runProgram(
        LAPLINE_BINARY, "--headless --trace --content " + quoted(LAPLINE_CONTENT_DIR) + " --scene " +
                            std::to_string(scene) + " --seconds " + std::to_string(seconds) + " --script " +
                            quoted(scriptFile.string()) + " --data-dir " + quoted((dir / "data").string()));
    GameRun r;
    r.code = run.code;
    r.out = run.out;
    std::istringstream in(r.out);
    for (std::string line; std::getline(in, line);) {
        TraceLine t;
        std::istringstream words(line);
        if (!(words >> t.frame >> t.time)) continue;
        std::getline(words >> std::ws, t.event);
        r.lines.push_back(std::move(t));
    }
    std::filesystem::remove_all(dir);
    return r;
}

}  // namespace lap::modes
