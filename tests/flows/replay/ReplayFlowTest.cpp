// A recorded session plays back to the same trace, byte for byte: a headless
// one, and a window one (real, uneven frame deltas) played back headless; the
// replay runs on a copy of the progress it began from and never writes the
// player's; a damaged recording, or one of another game, is refused with one
// line before any frame runs.
#include "platform/store/Store.h"
#include "support/GameRun.h"
#include "support/SeededStore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using lap::testing::GameRun;
using lap::testing::quoted;
using lap::testing::TestDir;

std::string slurp(const fs::path& p) { return lap::testing::readFile(p); }

// Runs the game with `args`, its trace (stdout) into `trace`; what it says on
// stderr comes back. A window draws through SDL's offscreen driver.
GameRun game(const std::string& args, const fs::path& trace) {
    return lap::testing::runProgram(
        "/bin/sh", "-c " + quoted("SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " + quoted(LAPLINE_BINARY) + " " +
                                  args + " > " + quoted(trace.string())));
}

// Race 0 driven by hand for a while (throttle, steering, a pause and back),
// then by the computer driver: keys, a button and the drive switch all recorded.
constexpr const char* kDriving =
    "0 hold Up 12\n1 hold Left 0.7\n3 hold Right 0.4\n5 key Escape\n6 press ResumeButton\n7 key R\n"
    "9 autodrive on\n";
// The same inputs within two and a half seconds, for a window session, which
// runs in real time.
constexpr const char* kDrivingSoon =
    "0 hold Up 3\n0.4 hold Left 0.4\n0.9 hold Right 0.3\n1.3 key Escape\n1.7 press ResumeButton\n2.1 key R\n"
    "2.4 autodrive on\n";

struct Session {
    fs::path recording, trace;
};

Session record(const TestDir& dir, const std::string& name, const std::string& how, int seconds,
               const char* script = kDriving) {
    std::ofstream(dir / "drive.txt") << script;
    Session s{dir / (name + ".replay"), dir / (name + ".trace")};
    GameRun r = game(how + " --trace --scene 7 --seconds " + std::to_string(seconds) + " --script " +
                         quoted((dir / "drive.txt").string()) + " --data-dir " + quoted((dir / "data").string()) +
                         " --record " + quoted(s.recording.string()),
                     s.trace);
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_TRUE(r.refused().empty()) << "every press of the script found its button: " << r.out;
    return s;
}

GameRun replay(const fs::path& recording, const fs::path& trace, const fs::path& data) {
    return game("--headless --trace --replay " + quoted(recording.string()) + " --data-dir " + quoted(data.string()),
                trace);
}

// A headless session and a window one (real, uneven frame deltas), each from
// saved progress and holding every input of its script.
struct SessionKind {
    const char* name;
    const char* how;
    int seconds;
    const char* script;
};
void PrintTo(const SessionKind& k, std::ostream* os) { *os << k.name; }

class ARecordedSession : public ::testing::TestWithParam<SessionKind> {};

TEST_P(ARecordedSession, PlaysBackHeadlessToTheSameTraceFromTheProgressItBeganFrom) {
    const SessionKind& k = GetParam();
    TestDir dir("lapline-replay");
    // Progress that shows in the run: the attempt count picks the field's start.
    ASSERT_TRUE(lap::testing::seedStore(dir / "data" / "progress.db", {{"PointCount", 320}, {"RaceAttempts", 5}}));
    Session s = record(dir, k.name, k.how, k.seconds, k.script);
    const std::string recording = slurp(s.recording);
    EXPECT_NE(recording.find(std::string("\nmade ") + k.name + "\n"), std::string::npos);
    EXPECT_NE(recording.find("\nstore int RaceAttempts 5\n"), std::string::npos) << "the progress it began from";
    const std::string recorded = slurp(s.trace);
    ASSERT_GT(recorded.size(), 2000u) << s.trace;
    EXPECT_NE(recorded.find("\"0/3\""), std::string::npos);
    EXPECT_NE(recorded.find("store TimerCount"), std::string::npos);
    GameRun r = replay(s.recording, dir / "played.trace", dir / "elsewhere");
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_TRUE(slurp(dir / "played.trace") == recorded) << s.recording << " played back to another trace";
}

INSTANTIATE_TEST_SUITE_P(Sessions, ARecordedSession,
                         ::testing::Values(SessionKind{"headless", "--headless", 40, kDriving},
                                           SessionKind{"window", "--windowed --size 640x360", 3, kDrivingSoon}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Replay, APlaybackNeverWritesThePlayersProgress) {
    TestDir dir("lapline-replay");
    ASSERT_TRUE(lap::testing::seedStore(dir / "data" / "progress.db", {{"PointCount", 320}}));
    // A race won: the session saved a best time and the race's ghost.
    Session s = record(dir, "s", "--headless", 230, "0 autodrive on\n");
    ASSERT_NE(slurp(s.trace).find("store BestTime0 "), std::string::npos);
    ASSERT_TRUE(fs::exists(dir / "data" / "ghost-race0.bin"));
    // The player went on playing since, and has no ghost of that race any more.
    ASSERT_TRUE(lap::testing::seedStore(dir / "data" / "progress.db", {{"PointCount", 5}}));
    fs::remove(dir / "data" / "ghost-race0.bin");
    auto files = [&] {
        std::vector<std::string> f;
        for (auto& e : fs::directory_iterator(dir / "data"))
            f.push_back(e.path().filename().string() + slurp(e.path()));
        std::sort(f.begin(), f.end());
        return f;
    };
    const auto before = files();
    GameRun r = replay(s.recording, dir / "played.trace", dir / "data");
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_TRUE(slurp(dir / "played.trace") == slurp(s.trace)) << "it plays from the progress it recorded";
    EXPECT_TRUE(files() == before) << "the replay wrote into the player's data folder";
    lap::Store now;
    ASSERT_TRUE(now.open(dir / "data" / "progress.db"));
    EXPECT_EQ(now.getInt("PointCount"), 5);
}

// A damaged recording is refused at the line where it goes wrong, with exit
// code 2, before a frame runs (no trace at all).
struct Damage {
    const char* name;
    std::string (*apply)(const std::string& good);
    const char* says;
};

std::string replaceFirst(std::string s, const std::string& what, const std::string& with) {
    size_t at = s.find(what);
    return at == std::string::npos ? s : s.replace(at, what.size(), with);
}

TEST(Replay, ADamagedRecordingIsRefusedAtItsLineBeforeAnyFrameRuns) {
    TestDir dir("lapline-replay");
    Session s = record(dir, "good", "--headless", 12);
    const std::string good = slurp(s.recording);
    const Damage cases[] = {
        {"another file", [](const std::string&) { return std::string("hello\n"); },
         "line 1: this is not a Lapline replay"},
        {"a newer format", [](const std::string& g) { return replaceFirst(g, "lapline-replay 1", "lapline-replay 2"); },
         "line 1: this replay is written in format 2"},
        {"a changed delta", [](const std::string& g) { return replaceFirst(g, "\n0.016666668", "\n0.016666669"); },
         "the check does not match lines 1 to"},
        {"a word no frame holds", [](const std::string& g) { return replaceFirst(g, "\n=\n", "\n= jump\n"); },
         "\"jump\" is not something a frame holds"},
        {"a key the game does not have", [](const std::string& g) { return replaceFirst(g, " +Up", " +Jump"); },
         "\"Jump\" is not a key of this game"},
        {"cut in a line", [](const std::string& g) { return g.substr(0, g.size() / 2 - 1) + "0.01"; },
         "the file is cut short in the middle of this line"},
        {"cut between checks", [](const std::string& g) { return g.substr(0, g.find("\nsum ", g.size() / 2) + 1); },
         "the recording stops here"},
        {"an end that miscounts", [](const std::string& g) { return replaceFirst(g, "\nend ", "\nend 1"); },
         "the end line counts"},
    };
    for (const Damage& d : cases) {
        SCOPED_TRACE(d.name);
        std::ofstream(dir / "bad.replay", std::ios::binary) << d.apply(good);
        GameRun r = replay(dir / "bad.replay", dir / "bad.trace", dir / "untouched");
        EXPECT_EQ(r.code, 2) << r.out;
        EXPECT_TRUE(r.has("lapline: ")) << r.out;
        EXPECT_TRUE(r.has(d.says)) << r.out;
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
        EXPECT_EQ(slurp(dir / "bad.trace"), "") << "a frame ran";
        EXPECT_FALSE(fs::exists(dir / "untouched")) << "the data folder was made";
    }
}

TEST(Replay, ARecordingOfAnotherGameIsRefusedWithOneLine) {
    TestDir dir("lapline-replay");
    Session s = record(dir, "good", "--headless", 3);
    // Another version of the game, and the same game on other content.
    std::ofstream(dir / "other.replay", std::ios::binary)
        << replaceFirst(slurp(s.recording), "\ngame ", "\ngame 0.0.9-");
    fs::copy(LAPLINE_CONTENT_DIR, dir / "content", fs::copy_options::recursive);
    std::ofstream(dir / "content" / "scenes" / "index.json", std::ios::app) << "\n";
    struct Other {
        fs::path recording;
        std::string flags;
        const char* says;
    };
    const Other cases[] = {
        {dir / "other.replay", "", "was recorded by lapline 0.0.9-"},
        {s.recording, " --content " + quoted((dir / "content").string()),
         "other scenes and templates than this game's"},
    };
    for (const Other& o : cases) {
        GameRun r = game("--headless --trace --replay " + quoted(o.recording.string()) + o.flags, dir / "other.trace");
        EXPECT_EQ(r.code, 2) << r.out;
        EXPECT_TRUE(r.has(o.says)) << r.out;
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
        EXPECT_EQ(slurp(dir / "other.trace"), "");
    }
}

TEST(Replay, ASessionThatStoppedWithoutClosingItsRecordingPlaysUpToItsLastCheck) {
    TestDir dir("lapline-replay");
    Session s = record(dir, "whole", "--headless", 10);
    const std::string good = slurp(s.recording);
    // As a killed session leaves it: the file ends after a check line.
    const size_t cut = good.find('\n', good.find("\nsum ", good.size() / 2) + 1) + 1;
    std::ofstream(dir / "cut.replay", std::ios::binary) << good.substr(0, cut);
    GameRun r = replay(dir / "cut.replay", dir / "cut.trace", dir / "untouched");
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_TRUE(r.has("has no end line")) << r.out;
    const std::string played = slurp(dir / "cut.trace"), whole = slurp(s.trace);
    ASSERT_GT(played.size(), 100u);
    EXPECT_EQ(whole.compare(0, played.size(), played), 0) << "it plays the beginning of the same session";
}

}  // namespace
