// The built game run as a player's shell would run it: flags, scripts, the
// trace, and what a mistake on the command line does (and does not) touch.
#include <gtest/gtest.h>
#include "support/GameRun.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace {

namespace fs = std::filesystem;

using lap::testing::GameRun;
GameRun run(const std::string& args) { return lap::testing::runProgram(LAPLINE_BINARY, args); }

class AppRun : public ::testing::Test {
protected:
    void SetUp() override {
        dir =
            fs::temp_directory_path() / ("lapline-app-" + std::to_string(::getpid()) + "-" +
                                         std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        std::error_code ec;
        fs::permissions(dir, fs::perms::owner_all, ec);
        fs::remove_all(dir, ec);
    }
    std::string data() const { return "--data-dir " + (dir / "data").string(); }
    fs::path dir;
};

TEST_F(AppRun, TheSameScriptGivesTheSameTraceByteForByte) {
    std::ofstream(dir / "s.txt") << "0.1 key Escape\n0.2 hold Up 0.3\n0.5 quit\n";
    std::string args = "--headless --trace --frames 100 --script " + (dir / "s.txt").string() + " " + data();
    GameRun a = run(args), b = run(args);
    EXPECT_EQ(a.code, 0) << a.out;
    EXPECT_NE(a.out.find("scene 0 title"), std::string::npos) << a.out;
    EXPECT_NE(a.out.find(" quit"), std::string::npos) << a.out;
    EXPECT_EQ(a.out, b.out);
}

TEST_F(AppRun, MistakesOnTheCommandLineStopWithOneLineAndCodeTwoAndTouchNoProgress) {
    std::ofstream(dir / "bad.txt") << "0 press A\n1 fly away\n";
    const std::string cases[] = {
        "--bogus",
        "--frames many",
        "--dt 0",
        "--scene 99",
        "--size 12by3",
        "--render-scale nan",
        "--render-scale 0.3",
        "--render-scale 1.5",
        "--render-scale fast",
        "--script " + (dir / "missing.txt").string(),
        "--script " + (dir / "bad.txt").string(),
        "--content " + (dir / "nowhere").string(),
        // Numbers from outside are finite, and frames no longer than physics can step.
        "--seconds nan",
        "--seconds -inf",
        "--seconds 1e400",
        "--dt nan",
        "--dt inf",
        "--dt 1",
        "--dt 0.11",
        "--dt 1e-300",  // would never add up to a --seconds limit
        "--dt 0.00005",
        "--stats-every nan",
        "--at nan --screenshot shot.png",
    };
    for (const std::string& c : cases) {
        GameRun r = run("--headless --frames 1 " + data() + " " + c);
        EXPECT_EQ(r.code, 2) << c << ": " << r.out;
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << c << ": " << r.out;
        EXPECT_FALSE(fs::exists(dir / "data" / "progress.db")) << c;
    }
    // A screenshot after the end of the run would never be taken.
    GameRun late = run("--screenshot " + (dir / "shot.png").string() + " --at 5 --seconds 2 " + data());
    EXPECT_EQ(late.code, 2) << late.out;
    EXPECT_NE(late.out.find("--at is after the end of the run"), std::string::npos) << late.out;
    GameRun bad = run("--headless --script " + (dir / "bad.txt").string() + " " + data());
    EXPECT_NE(bad.out.find("script line 2: unknown command \"fly\""), std::string::npos) << bad.out;
}

TEST_F(AppRun, CheckContentPassesOnTheShippedContentAndNamesTheFaultInABrokenCopy) {
    GameRun ok = run("--check-content");
    EXPECT_EQ(ok.code, 0) << ok.out;
    fs::copy(LAPLINE_CONTENT_DIR, dir / "content", fs::copy_options::recursive);
    std::ofstream(dir / "content" / "scenes" / "title.json")
        << R"({"objects": [{"name": "Canvas", "children": [{"name": "Hint", "components": [{"type": "Text", "fontSize": "big"}]}]}]})";
    GameRun broken = run("--check-content --content " + (dir / "content").string());
    EXPECT_EQ(broken.code, 1);
    EXPECT_NE(broken.out.find("scenes/title.json: object \"Canvas/Hint\": field \"Text.fontSize\": expected a number"),
              std::string::npos)
        << broken.out;
}

TEST_F(AppRun, AStoreThatIsNoStoreIsMovedAsideAndAReadOnlyDataFolderDoesNotStopTheGame) {
    // A FIFO would keep SQLite waiting for bytes forever: the run is given a minute.
    const std::pair<const char*, std::function<void(const fs::path&)>> cases[] = {
        {"garbage", [](const fs::path& f) { std::ofstream(f) << "this is not a database"; }},
        {"fifo", [](const fs::path& f) { ASSERT_EQ(mkfifo(f.c_str(), 0644), 0); }},
    };
    for (const auto& [name, make] : cases) {
        SCOPED_TRACE(name);
        const fs::path folder = dir / name;
        fs::create_directories(folder);
        make(folder / "progress.db");
        GameRun r = lap::testing::runProgram("timeout", "60 " + lap::testing::quoted(LAPLINE_BINARY) +
                                                            " --headless --frames 5 --data-dir " +
                                                            lap::testing::quoted(folder.string()));
        EXPECT_EQ(r.code, 0) << r.out;
        EXPECT_TRUE(fs::exists(folder / "progress.db.broken"));
        EXPECT_NE(r.out.find("moved"), std::string::npos) << r.out;
    }

    fs::create_directories(dir / "ro");
    fs::permissions(dir / "ro", fs::perms::owner_read | fs::perms::owner_exec);
    GameRun ro = run("--headless --frames 5 --data-dir " + (dir / "ro" / "sub").string());
    EXPECT_EQ(ro.code, 0) << ro.out;
}

// A race scene that cannot be loaded during play: the game says so in one line
// and goes back to the title, never to an empty world with no way out.
TEST_F(AppRun, AMissingRaceSceneLeadsBackToTheTitle) {
    fs::copy(LAPLINE_CONTENT_DIR, dir / "content", fs::copy_options::recursive);
    fs::remove(dir / "content" / "scenes" / "race0.json");
    const std::string content = "--content " + (dir / "content").string() + " " + data();
    GameRun check = run("--check-content " + content);
    EXPECT_EQ(check.code, 1);
    EXPECT_NE(check.out.find("scenes/race0.json: cannot be read"), std::string::npos) << check.out;

    // The loading screen leads to the race of selection 0 (scene 7) after two seconds.
    GameRun r = run("--headless --trace --scene 4 --seconds 6 " + content);
    EXPECT_EQ(r.code, 0) << r.out;
    const size_t failed = r.out.find("log Scene 7 could not be loaded");
    ASSERT_NE(failed, std::string::npos) << r.out;
    EXPECT_NE(r.out.find("so the game goes back to the title"), failed);
    EXPECT_NE(r.out.find("scene 0 title", failed), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("scene 7 "), std::string::npos) << r.out;
}

// XDG_DATA_HOME must be absolute; a relative one is ignored rather than
// resolved against whatever folder the game was started from.
TEST_F(AppRun, ARelativeXdgDataHomeIsIgnored) {
    const std::string relative = "lapline-relative-xdg-" + std::to_string(::getpid());
    GameRun r = lap::testing::runProgram("env", "XDG_DATA_HOME=" + relative + " HOME=" + (dir / "home").string() + " " +
                                                    LAPLINE_BINARY + " --headless --frames 3");
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_TRUE(fs::exists(dir / "home" / ".local" / "share" / "lapline" / "progress.db"));
    EXPECT_FALSE(fs::exists(relative));
}

}  // namespace
