// A recording keeps what the game saw, to the bit: analog drive values from a
// pad (which the file holds in thousandths, so the game is given those), keys
// tapped down and up within one frame, and uneven frame deltas.
#include "app/Replay.h"
#include "platform/core/Engine.h"
#include "platform/store/Store.h"
#include "support/GameRun.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

using namespace lap;

// A pad and a keyboard: drive values no thousandth can hold, R tapped within a frame now and then.
struct Hands : EngineSystem {
    int n = 0;
    void input(Engine& e) override {
        e.input().extraDrive = {0.3f + static_cast<float>(n) * 0.0001234f, n % 7 == 0 ? 0.5f : 0.0f,
                                std::sin(static_cast<float>(n) * 0.1f) * 0.777777f};
        if (n % 5 == 0) {
            e.input().setKey(Key::R, true);
            e.input().setKey(Key::R, false);
        }
        e.input().setKey(Key::Up, n % 40 < 25);
        ++n;
    }
};

// What the game's rules read in a frame, after every input system.
struct Seen : EngineSystem {
    struct Frame {
        float delta, throttle, brake, steer;
        bool rDown, upHeld, upDown;
        bool operator==(const Frame& o) const {
            return std::bit_cast<uint32_t>(delta) == std::bit_cast<uint32_t>(o.delta) &&
                   std::bit_cast<uint32_t>(throttle) == std::bit_cast<uint32_t>(o.throttle) &&
                   std::bit_cast<uint32_t>(brake) == std::bit_cast<uint32_t>(o.brake) &&
                   std::bit_cast<uint32_t>(steer) == std::bit_cast<uint32_t>(o.steer) && rDown == o.rDown &&
                   upHeld == o.upHeld && upDown == o.upDown;
        }
    };
    std::vector<Frame> frames;
    void input(Engine& e) override {
        const DriveInput d = e.input().drive();
        frames.push_back({e.time().unscaledDeltaTime, d.throttle, d.brake, d.steer, e.input().keyDown(Key::R),
                          e.input().keyHeld(Key::Up), e.input().keyDown(Key::Up)});
    }
};

TEST(Recording, PlaysBackWhatTheGameSawToTheBit) {
    lap::testing::TestDir dir("lapline-recording");
    const auto file = dir / "hands.replay";
    Seen recorded;
    {
        Engine engine;
        Store progress;
        progress.setInt("PointCount", 120);
        progress.setFloat("TimerCount", 61.25f);
        Hands hands;
        Recorder recorder;
        std::string why;
        ASSERT_TRUE(recorder.open(file, why)) << why;
        engine.addSystem(&hands);
        recorder.begin(engine, progress, "0123456789abcdef", 0, true);
        engine.addSystem(&recorder);
        engine.addSystem(&recorded);
        for (int i = 0; i < 200; ++i) engine.frame(0.015f + static_cast<float>(i % 9) * 0.000731f);
        ASSERT_TRUE(recorder.finish(why)) << why;
    }
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    Recording rec;
    std::string why;
    const std::string all = text.str();
    const size_t game = all.find("\ngame ") + 6;
    const std::string version =
        all.substr(game, all.find('\n', game) - game);  // this build's, as the recorder wrote it
    ASSERT_TRUE(parseRecording(all, version, rec, why)) << why;
    ASSERT_EQ(rec.store.size(), 2u);
    EXPECT_EQ(rec.store[0].key, "PointCount");
    EXPECT_EQ(rec.store[0].i, 120);
    EXPECT_EQ(rec.store[1].f, 61.25f);

    Seen played;
    Engine engine;
    ReplayPlayer player(rec);
    engine.addSystem(&player);
    engine.addSystem(&played);
    while (!player.done()) engine.frame(player.delta());
    ASSERT_EQ(played.frames.size(), recorded.frames.size());
    for (size_t i = 0; i < played.frames.size(); ++i)
        EXPECT_TRUE(played.frames[i] == recorded.frames[i]) << "frame " << i;
    EXPECT_TRUE(player.wentAstray().empty()) << player.wentAstray();
}

}  // namespace
