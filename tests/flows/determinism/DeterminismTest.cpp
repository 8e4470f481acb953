// A whole race and a whole chase run, driven by the computer driver from the
// same script at the same delta, must print the same trace byte for byte:
// run twice inside one process (class-wide state and pools carried over), and
// in a process of its own.
#include "app/App.h"
#include "support/GameRun.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <future>
#include <sstream>
#include <string>
#include <vector>

namespace {

using lap::testing::GameRun;
using lap::testing::TestDir;

// Runs the app's own entry point in this process, its stdout caught in a file.
std::string runInProcess(const std::vector<std::string>& args, const std::filesystem::path& out) {
    std::vector<const char*> argv = {"lapline"};
    for (auto& a : args) argv.push_back(a.c_str());
    std::fflush(stdout);
    int saved = dup(1);
    int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(fd, 1);
    close(fd);
    lap::runApp(static_cast<int>(argv.size()), argv.data());
    std::fflush(stdout);
    dup2(saved, 1);
    close(saved);
    return lap::testing::readFile(out);
}

struct WholeRun {
    const char* name;
    int scene;
    const char* seconds;
};
void PrintTo(const WholeRun& r, std::ostream* os) {
    *os << r.name << " (scene " << r.scene << ", " << r.seconds << " s)";
}

class Determinism : public ::testing::TestWithParam<WholeRun> {};

TEST_P(Determinism, TheSameScriptGivesTheSameTraceInOneProcessAndAcrossTwo) {
    const WholeRun& r = GetParam();
    TestDir dir("lapline-determinism");
    std::ofstream(dir / "s.txt") << "0 autodrive on\n";
    auto args = [&](const char* data) {
        return std::vector<std::string>{
            "--headless", "--trace",   "--scene",  std::to_string(r.scene),  "--seconds",  r.seconds,
            "--dt",       "0.0166666", "--script", (dir / "s.txt").string(), "--data-dir", (dir / data).string()};
    };
    auto joined = [](const std::vector<std::string>& a) {
        std::string s;
        for (auto& x : a) s += lap::testing::quoted(x) + " ";
        return s;
    };
    // The run of its own goes alongside the two in this one: three runs in the
    // time of two, since none of them shares anything with another.
    std::future<GameRun> child = std::async(
        std::launch::async, [cmd = joined(args("a"))] { return lap::testing::runProgram(LAPLINE_BINARY, cmd); });
    std::string c = runInProcess(args("c"), dir / "c.txt");
    std::string d = runInProcess(args("d"), dir / "d.txt");
    const GameRun a = child.get();
    ASSERT_EQ(a.code, 0) << a.out.substr(0, 2000);
    EXPECT_GT(a.out.size(), 1000u) << "a whole run says more than this: " << a.out;
    EXPECT_TRUE(c == a.out) << "two processes differ: a run in this process and a run of its own";
    EXPECT_TRUE(c == d) << "two runs in one process differ";
}

INSTANTIATE_TEST_SUITE_P(WholeRuns, Determinism,
                         ::testing::Values(WholeRun{"race", 7, "240"}, WholeRun{"chase", 2, "150"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
