// The ghost of race 0 on the shipped game. In this process: a win driven by
// the computer driver is kept as the race's ghost, and in the next race (run
// twice, side by side in a copy of the process) the ghost car drives that run
// within 0.3 m of where the car really was, with no collider, outside the
// standings, changing nothing the trace shows, and not at all when the
// settings row turned it off. Through the built game: each
// kind of ghost file that is not right is ignored with its one line, and the
// next win driven to the line replaces it.
#include "platform/core/Collider.h"
#include "platform/core/Paths.h"
#include "platform/physics/RigidBody.h"
#include "platform/store/Store.h"
#include "race/GhostCar.h"
#include "race/GhostRun.h"
#include "race/InfinityLoopAddScript.h"
#include "race/RaceRecord.h"
#include "state/StoreKeys.h"
#include "support/GameRun.h"
#include "support/InProcessGame.h"
#include "support/SeededStore.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using lap::GameObject;
using lap::GhostRun;
using lap::Vec3;
using lap::testing::GameRun;
using lap::testing::InProcessGame;
using lap::testing::quoted;
using lap::testing::TestDir;

constexpr int kRace0 = 7;

bool touchesNothing(const GameObject& o) {
    for (const auto& c : o.components())
        if (dynamic_cast<const lap::Collider*>(c.get()) || dynamic_cast<const lap::RigidBody*>(c.get())) return false;
    for (size_t i = 0; i < o.childCount(); ++i)
        if (!touchesNothing(*o.child(i))) return false;
    return true;
}

class Ghost : public lap::testing::ShippedGame {
protected:
    Ghost() : dir_("lapline-ghost") { lap::Paths::data = dir_.path(); }
    ~Ghost() override { lap::Paths::data.clear(); }

    // Frames of `g` until its race has an outcome (or `seconds` of it);
    // calls `each` after every frame with the race time.
    template <class F>
    static void race(InProcessGame& g, float seconds, F&& each) {
        auto* rr = g.engine.findComponent<lap::RaceRecord>();
        ASSERT_NE(rr, nullptr);
        for (long n = std::lround(seconds / kDt); n > 0 && !rr->ended(); --n) {
            g.engine.frame(kDt);
            each(rr->raceTime());
        }
    }

    // What the next race of race 0 showed, the player standing still: the
    // figures of its ghost car against `truth`, and its trace.
    struct NextRace {
        bool started = false, touchesNothing = false, amongRacers = false;
        size_t frames = 0, shown = 0;  // frames run, and those with the ghost on screen
        double worst = 0;              // metres off where the car was, at most
        std::string trace;

        std::string encode() const {
            std::ostringstream o;
            o.precision(17);
            o << started << ' ' << touchesNothing << ' ' << amongRacers << ' ' << frames << ' ' << shown << ' ' << worst
              << '\n'
              << trace;
            return o.str();
        }
        static NextRace decode(const std::string& s) {
            NextRace n;
            std::istringstream in(s);
            in >> n.started >> n.touchesNothing >> n.amongRacers >> n.frames >> n.shown >> n.worst;
            in.ignore(1);
            n.trace.assign(std::istreambuf_iterator<char>(in), {});
            return n;
        }
    };
    NextRace nextRace(const std::vector<Vec3>& truth, bool ghostsOff) {
        NextRace n;
        InProcessGame next{LAPLINE_CONTENT_DIR, reg};
        next.engine.setTraceSink([&](std::string_view line) { (n.trace += line) += '\n'; });
        next.engine.store().setInt(lap::keys::GhostsOff, ghostsOff ? 1 : 0);
        if (!start(next, kRace0, "")) return n;
        auto* ghost = next.engine.findComponent<lap::GhostCar>();
        GameObject* model = ghost ? ghost->model.get() : nullptr;
        auto* ranking = next.engine.findComponent<lap::InfinityLoopAddScript>();
        if (!model || !ranking) return n;
        n.started = true;
        n.touchesNothing = touchesNothing(*model);
        for (const auto& racer : ranking->racerCars) n.amongRacers = n.amongRacers || racer.get() == model;
        race(next, 400, [&](float) {
            if (n.frames < truth.size() && model->activeInHierarchy()) {
                ++n.shown;
                n.worst = std::max<double>(n.worst, glm::length(model->transform().position() - truth[n.frames]));
            }
            ++n.frames;
        });
        return n;
    }

    TestDir dir_;
};

TEST_F(Ghost, TheNextRaceDrivesTheBestRunWithinThirtyCentimetresAndTouchesNothing) {
    // The run to beat: the computer driver wins race 0; where its car was, frame by frame.
    ASSERT_TRUE(start(kRace0, "0 autodrive on\n"));
    std::vector<Vec3> truth;
    GameObject* car = game.engine.findWithTag("Player");
    ASSERT_NE(car, nullptr);
    race(game, 400, [&](float) { truth.push_back(car->transform().position()); });
    ASSERT_TRUE(lap::RaceRecord::last.drivenWin());
    run(0.1f);
    GhostRun kept;
    std::string why;
    ASSERT_TRUE(kept.load(GhostRun::file(0), 0, why)) << why;
    EXPECT_EQ(kept.finishMs, lap::RaceRecord::last.timeMs);
    EXPECT_LT(kept.poses.size(), truth.size() / 8) << "a few poses a second, not one a frame";

    // The next race, twice and side by side (the ghost off in a copy of this
    // process): the player stands still while the ghost drives, or is off.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::ofstream(dir_ / "off.txt", std::ios::binary) << nextRace(truth, true).encode();
        std::_Exit(0);
    }
    const NextRace on = nextRace(truth, false);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the race with the ghost off did not end";
    const NextRace off = NextRace::decode(lap::testing::readFile(dir_ / "off.txt"));
    for (const NextRace* n : {&on, &off}) {
        SCOPED_TRACE(n == &off ? "ghost off" : "ghost on");
        ASSERT_TRUE(n->started) << "the next race did not start, or has no ghost car";
        EXPECT_TRUE(n->touchesNothing);
        EXPECT_FALSE(n->amongRacers) << "the ghost is among the racers";
    }
    EXPECT_GT(on.shown, std::min(on.frames, truth.size()) * 9 / 10) << "the ghost drove for most of its run";
    EXPECT_LT(on.worst, 0.3) << "metres between the ghost and where the car was";
    EXPECT_EQ(off.shown, 0u) << "the settings row turned the ghost off";
    RecordProperty("worst_metres_on", std::to_string(on.worst));
    RecordProperty("frames_shown_off", std::to_string(off.shown));
    EXPECT_TRUE(on.trace == off.trace) << "the ghost changed something the trace shows";
}

// Each kind of ghost file that cannot be used: its line, then the race runs without a ghost.
TEST(GhostFile, AFileThatIsNotRightIsIgnoredWithItsLineAndTheNextDrivenWinReplacesIt) {
    GhostRun good;
    good.race = 0;
    good.finishMs = 170000;
    for (int i = 0; i < 50; ++i) good.poses.push_back({i * 0.2f, Vec3(i * 5.0f, 0.5f, 0), lap::Quat(1, 0, 0, 0)});
    const std::string bytes = good.encode();
    GhostRun other = good;
    other.race = 3;
    struct Bad {
        const char* name;
        std::string bytes;
        const char* says;
    };
    std::string flipped = bytes;
    flipped[200] = static_cast<char>(flipped[200] ^ 0x10);
    std::string versioned = bytes;
    versioned[8] = 2;
    const Bad cases[] = {
        {"damaged", flipped, "it is damaged (its checksum does not match)"},
        {"truncated", bytes.substr(0, bytes.size() - 37), "it is cut short"},
        {"foreign", std::string("\x89PNG\r\n\x1a\n and so on", 19), "it is not a ghost file of this game"},
        {"of another race", other.encode(), "it is the ghost of another race (3)"},
        {"of another version", versioned, "it is of version 2, and this game reads version 1"},
    };
    for (const Bad& b : cases) {
        SCOPED_TRACE(b.name);
        TestDir dir("lapline-ghost-file");
        fs::create_directories(dir / "data");
        std::ofstream(dir / "data" / "ghost-race0.bin", std::ios::binary) << b.bytes;
        GameRun r = lap::testing::runProgram(
            LAPLINE_BINARY, "--headless --scene 7 --frames 10 --data-dir " + quoted((dir / "data").string()));
        EXPECT_EQ(r.code, 0) << r.out;
        const std::string line = "the ghost of race 0 (" + (dir / "data" / "ghost-race0.bin").string() +
                                 ") is ignored: " + b.says + "; the next win driven to the line replaces it\n";
        EXPECT_TRUE(r.has("lapline: " + line)) << r.out;
        EXPECT_EQ(r.other.size(), 1u) << r.out;
    }

    // A damaged ghost and a record the run cannot beat: the win is no record, but it is the ghost now.
    TestDir dir("lapline-ghost-file");
    ASSERT_TRUE(lap::testing::seedStore(dir / "data" / "progress.db", {{"BestTime0", 100000}}));
    std::ofstream(dir / "data" / "ghost-race0.bin", std::ios::binary) << flipped;
    std::ofstream(dir / "drive.txt") << "0 autodrive on\n";
    GameRun r = lap::testing::runUntil(LAPLINE_BINARY,
                                       "--headless --trace --scene 7 --seconds 400 --script " +
                                           quoted((dir / "drive.txt").string()) + " --data-dir " +
                                           quoted((dir / "data").string()),
                                       [](const GameRun& g) { return g.hasEvent("scene 6 won"); });
    ASSERT_TRUE(r.stopped) << r.out.substr(0, 2000);
    EXPECT_EQ(r.storedInt("BestTime0", -1), -1) << "no record";
    GhostRun now;
    std::string why;
    EXPECT_TRUE(now.load(dir / "data" / "ghost-race0.bin", 0, why)) << why;
    EXPECT_GT(now.finishMs, 100000);
}

}  // namespace
