// The mixer's arithmetic, and audio sources driving voices through SDL's
// dummy audio driver: play on start, volume at once, stop with the object.
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/Mixer.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Paths.h"
#include "platform/physics/RigidBody.h"
#include "platform/vehicle/VehicleController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>

#include <unistd.h>

namespace lap {
namespace {

// Drives the mixer directly with small stereo ramps whose sample values tell which clip frame was
// played, then drives audio sources through a whole engine with a tone written to disk. The ramp
// puts i / 10 on both channels of frame i at 100 frames a second, so mixing at 100 moves one clip
// frame per output frame at pitch 1. In the engine cases a frame carries a component's state to
// its voice, so each one changes a source, runs a frame and only then asks voiceOf.
std::shared_ptr<Clip> ramp(size_t frames) {
    auto c = std::make_shared<Clip>();
    c->rate = 100;
    for (size_t i = 0; i < frames; ++i) c->samples.insert(c->samples.end(), {float(i) / 10, float(i) / 10});
    return c;
}

TEST(Mixer, GainScalesAndVoicesAddUp) {
    Mixer m;
    auto c = ramp(10);
    // Both voices share one clip, so each has to keep its own place in it. Output is interleaved:
    // index 2 * 3 is the first channel of frame 3, where 0.3 * (0.5 + 1.0) gives 0.45.
    m.start(c, 0.5f, 1, false);
    m.start(c, 1.0f, 1, false);
    float out[8] = {};
    m.mix(out, 4, 100);
    EXPECT_FLOAT_EQ(out[2 * 3], 0.3f * 1.5f);
    EXPECT_FLOAT_EQ(out[2 * 3 + 1], 0.3f * 1.5f);
}

TEST(Mixer, ALoopWrapsAndAOneShotEnds) {
    Mixer m;
    int once = m.start(ramp(4), 1, 1, false);
    float out[12] = {};
    m.mix(out, 6, 100);
    EXPECT_FALSE(m.playing(once));
    EXPECT_FLOAT_EQ(out[2 * 5], 0);  // silence after the end
    int loop = m.start(ramp(4), 1, 1, true);
    float l[12] = {};
    m.mix(l, 6, 100);
    EXPECT_TRUE(m.playing(loop));
    EXPECT_FLOAT_EQ(l[2 * 5], 0.1f);  // frame 5 is frame 1 again
}

TEST(Mixer, NonsenseGainOrPitchFromGameCodeStaysSafe) {
    Mixer m;
    int v = m.start(ramp(10), std::nanf(""), std::nanf(""), true);
    float out[8] = {};
    m.mix(out, 4, 100);
    // NaN compares equal to nothing, so this also fails if the bad gain reaches the samples.
    for (float x : out) EXPECT_EQ(x, 0.0f);
    // The infinite pitch counts as 1: output frames 0 to 3 read clip frames 4 to 7, and 7 / 10 is
    // the 0.7 expected below. The NaN pitch before it also moved the voice on by four frames,
    // silent as it was.
    m.set(v, 1, std::numeric_limits<float>::infinity(), true);
    m.mix(out, 4, 100);
    EXPECT_FLOAT_EQ(out[2 * 3], 0.7f);  // normal speed, carrying on from clip frame 4
}

TEST(Mixer, PitchPlaysFasterAndAStoppedVoiceIdStaysDead) {
    Mixer m;
    int v = m.start(ramp(10), 1, 2, false);
    float out[6] = {};
    m.mix(out, 3, 100);
    EXPECT_FLOAT_EQ(out[2 * 2], 0.4f);  // two clip frames per output frame
    m.stop(v);
    // The slot is reused but the id is not; otherwise whoever still held v could change or stop a
    // voice that is not theirs.
    int w = m.start(ramp(10), 1, 1, false);  // takes the same slot
    EXPECT_NE(v, w);
    EXPECT_FALSE(m.playing(v));
    m.set(v, 0, 1, false);  // a dead id changes nothing
    float o2[2] = {};
    m.mix(o2, 1, 100);
    EXPECT_TRUE(m.playing(w));
}

class AudioSystemTest : public ::testing::Test {
protected:
    // The clip has to be on disk and the content path set before a source asks for the tone by
    // name. The process id in the folder name keeps test runs in parallel apart.
    void SetUp() override {
        saved_ = Paths::content;
        dir_ = std::filesystem::temp_directory_path() / ("lapline-audio-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_ / "sounds");
        std::string error;
        ASSERT_TRUE(writeWav(dir_ / "sounds" / "tone.wav", std::vector<float>(22050, 0.25f), 1, 22050, error)) << error;
        Paths::content = dir_;
        ASSERT_TRUE(audio.open()) << "the dummy audio driver should open";
        engine.addSystem(&audio);
    }
    // Objects go while the audio system is still registered, then the system leaves the engine
    // before either is destroyed. The content path is shared by the whole program, so it is put
    // back for later tests.
    void TearDown() override {
        engine.clearScene();
        engine.removeSystem(&audio);
        Paths::content = saved_;
        std::filesystem::remove_all(dir_);
    }
    // Looping is the default here so that a voice found stopped was stopped on purpose and did not
    // just reach the end of its clip.
    AudioSource* source(bool playOnStart, bool loop = true) {
        auto* s = engine.createObject("Music")->addComponent<AudioSource>();
        s->clip = {"tone"};
        s->playOnStart = playOnStart;
        s->loop = loop;
        return s;
    }
    Engine engine;
    AudioSystem audio;
    std::filesystem::path saved_, dir_;
};

TEST_F(AudioSystemTest, PlayOnStartSoundsInTheFirstFrameAndVolumeAppliesAtOnce) {
    AudioSource* s = source(true);
    AudioSource* quiet = source(false);
    engine.frame(1.0f / 60);
    EXPECT_TRUE(audio.voiceOf(*s).playing);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_FALSE(audio.voiceOf(*quiet).playing);
    EXPECT_FLOAT_EQ(audio.voiceOf(*s).gain, 1.0f);
    s->volume = 0;
    engine.frame(1.0f / 60);
    EXPECT_FLOAT_EQ(audio.voiceOf(*s).gain, 0.0f);
    EXPECT_TRUE(audio.voiceOf(*s).playing);  // muted, not stopped
    s->volume = 7;                           // out of range: full
    engine.frame(1.0f / 60);
    EXPECT_FLOAT_EQ(audio.voiceOf(*s).gain, 1.0f);
}

TEST_F(AudioSystemTest, DeactivatingStopsAndReactivatingPlaysAgain) {
    AudioSource* s = source(true);
    engine.frame(1.0f / 60);
    // Reactivating counts as a fresh start for playOnStart: no call to play is needed for the
    // voice to come back.
    s->gameObject().setActive(false);
    engine.frame(1.0f / 60);
    EXPECT_FALSE(audio.voiceOf(*s).playing);
    s->gameObject().setActive(true);
    engine.frame(1.0f / 60);
    EXPECT_TRUE(audio.voiceOf(*s).playing);
}

TEST_F(AudioSystemTest, PlayAndStopOnRequestAndADestroyedSourceFallsSilent) {
    AudioSource* s = source(false, false);
    s->play();
    engine.frame(1.0f / 60);
    EXPECT_TRUE(audio.voiceOf(*s).playing);
    s->stop();
    engine.frame(1.0f / 60);
    EXPECT_FALSE(audio.voiceOf(*s).playing);
    s->play();
    engine.frame(1.0f / 60);
    EXPECT_EQ(audio.mixer().playingCount(), 1);
    engine.destroy(&s->gameObject());
    // The object is removed only at the end of the first frame, so the audio system may not find
    // it gone until the second. Its voice can no longer be looked up through the source, hence the
    // mixer's count.
    engine.frame(1.0f / 60);
    engine.frame(1.0f / 60);
    EXPECT_EQ(audio.mixer().playingCount(), 0);
}

TEST_F(AudioSystemTest, EngineSoundPitchFollowsTheCarsSpeed) {
    auto* e = engine.createObject("Car")->addComponent<EngineSound>();
    e->clip = {"tone"};
    engine.frame(1.0f / 60);
    auto v = audio.voiceOf(*e);
    EXPECT_TRUE(v.playing);
    EXPECT_TRUE(v.loop);
    EXPECT_FLOAT_EQ(v.pitch, e->idlePitch);  // no car moving: idle

    // The player's car at half its top speed: half-way up the pitch range.
    GameObject* player = engine.createObject("Player");
    player->tag = "Player";
    player->addComponent<VehicleController>();
    // topSpeed is in km/h and velocity in m/s: a top speed of 180 would give 180 / 3.6 / 2 = 25
    // m/s. Pitch rises in a straight line with speed, so half the speed lands midway between idle
    // and top pitch.
    player->addComponent<RigidBody>()->setVelocity({e->topSpeed / 3.6f / 2, 0, 0});
    engine.frame(1.0f / 60);
    EXPECT_NEAR(audio.voiceOf(*e).pitch, (e->idlePitch + e->topPitch) / 2, 1e-4);
    // The km/h figure taken as m/s is 3.6 times the top speed.
    player->getComponent<RigidBody>()->setVelocity({e->topSpeed, 0, 0});  // far past it: capped
    engine.frame(1.0f / 60);
    EXPECT_NEAR(audio.voiceOf(*e).pitch, e->topPitch, 1e-4);
}

TEST(AudioSilence, AMissingClipOrNoDeviceIsSilentAndHarmless) {
    Engine engine;
    AudioSystem audio;  // never opened: no device
    engine.addSystem(&audio);
    auto* s = engine.createObject("Music")->addComponent<AudioSource>();
    // Both causes of silence hold at once: no such clip and no open device. The frame must still
    // run through.
    s->clip = {"nothing_here"};
    s->playOnStart = true;
    engine.frame(1.0f / 60);
    EXPECT_FALSE(audio.voiceOf(*s).playing);
    engine.clearScene();
    engine.removeSystem(&audio);
}

}  // namespace
}  // namespace lap
