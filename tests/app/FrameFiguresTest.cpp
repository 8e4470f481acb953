// A window run measured from outside: --stats-every prints, after each
// "stats" line, the window's frame rate and frame-time median and 99th
// percentile, and when its first picture came, one "<name> <value>" line each.
#include "support/GameRun.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

TEST(FrameFigures, AWindowRunPrintsItsFrameFiguresWithEveryStatsLine) {
    namespace fs = std::filesystem;
    const fs::path data = fs::temp_directory_path() / ("lapline-frame-figures-" + std::to_string(::getpid()));
    fs::remove_all(data);
    // The offscreen video driver: a real window and GL context, without a display.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // A small window: the figures are under test, not the picture, which the
    // software GPU draws on every core.
    lap::testing::GameRun r =
        lap::testing::runProgram(LAPLINE_BINARY, "--seconds 1.2 --size 640x360 --stats-every 0.5 --data-dir " +
                                                     lap::testing::quoted(data.string()));
    fs::remove_all(data);
    ASSERT_EQ(r.code, 0) << r.out;
    std::istringstream lines(r.out);
    std::string line;
    int stats = 0, figures = 0;
    double lastFps = 0, lastMedian = 0, lastP99 = 0, firstFrame = 0;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string name;
        double value = -1;
        words >> name >> value;
        if (name == "stats") {
            ++stats;
            figures = 0;
        } else if (name == "fps" || name == "frame-ms-median" || name == "frame-ms-p99") {
            ++figures;
            (name == "fps" ? lastFps : name == "frame-ms-median" ? lastMedian : lastP99) = value;
        } else if (name == "first-frame-ms") {
            ++figures;
            firstFrame = value;
        }
    }
    EXPECT_GE(stats, 3) << r.out;
    EXPECT_EQ(figures, 4) << "each stats line is followed by the four figures\n" << r.out;
    EXPECT_GT(lastFps, 1) << r.out;
    EXPECT_GT(lastMedian, 0) << r.out;
    EXPECT_GE(lastP99, lastMedian) << r.out;
    EXPECT_GE(firstFrame, 1) << "milliseconds from the start of the process\n" << r.out;
}

}  // namespace
