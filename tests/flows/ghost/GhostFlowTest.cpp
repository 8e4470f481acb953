// The ghost of race 0 on the shipped game. In this process: a win driven by
// the computer driver is kept as the race's ghost, and in the next race the
// ghost car drives that run within 0.3 m of where the car really was, with no
// collider, outside the standings, changing nothing the trace shows, and not
// at all when the settings row turned it off. Through the built game: each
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

#include <filesystem>
#include <fstream>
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

    TestDir dir_;
};

bool touchesNothing(const GameObject& o) {
    for (const auto& c : o.components())
        if (dynamic_cast<const lap::Collider*>(c.get()) || dynamic_cast<const lap::RigidBody*>(c.get())) return false;
    for (size_t i = 0; i < o.childCount(); ++i)
        if (!touchesNothing(*o.child(i))) return false;
    return true;
}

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

    // The next race, twice: the player stands still while the ghost drives, and with the ghost off.
    std::vector<std::string> traces;
    for (int off : {0, 1}) {
        SCOPED_TRACE(off ? "ghost off" : "ghost on");
        InProcessGame next{LAPLINE_CONTENT_DIR, reg};
        std::string trace;
        next.engine.setTraceSink([&](std::string_view line) { (trace += line) += '\n'; });
        next.engine.store().setInt(lap::keys::GhostsOff, off);
        ASSERT_TRUE(start(next, kRace0, ""));
        auto* ghost = next.engine.findComponent<lap::GhostCar>();
        ASSERT_NE(ghost, nullptr);
        GameObject* model = ghost->model.get();
        ASSERT_NE(model, nullptr);
        EXPECT_TRUE(touchesNothing(*model));
        auto* ranking = next.engine.findComponent<lap::InfinityLoopAddScript>();
        ASSERT_NE(ranking, nullptr);
        for (const auto& racer : ranking->racerCars) EXPECT_NE(racer.get(), model) << "the ghost is among the racers";
        size_t frame = 0, shown = 0;
        double worst = 0;
        race(next, 400, [&](float) {
            if (frame < truth.size() && model->activeInHierarchy()) {
                ++shown;
                const double d = glm::length(model->transform().position() - truth[frame]);
                worst = std::max<double>(worst, d);
            }
            ++frame;
        });
        if (off) {
            EXPECT_EQ(shown, 0u) << "the settings row turned the ghost off";
        } else {
            EXPECT_GT(shown, std::min(frame, truth.size()) * 9 / 10) << "the ghost drove for most of its run";
            EXPECT_LT(worst, 0.3) << "metres between the ghost and where the car was";
        }
        RecordProperty(off ? "frames_shown_off" : "worst_metres_on", std::to_string(off ? double(shown) : worst));
        traces.push_back(trace);
    }
    EXPECT_TRUE(traces[0] == traces[1]) << "the ghost changed something the trace shows";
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
