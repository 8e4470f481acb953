// The sound switch applied to the audio source of the "AudioManager" object,
// looked up again every frame, and to every other sound through the mixer.
#include "menus/AudioManagerScript.h"
#include "menus/VolumeScripts.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"

#include <gtest/gtest.h>

namespace lap {
namespace {

class AudioManagerScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        VolumeScripts::volumePoint = 0;
        e.createObject("applier")->addComponent<AudioManagerScript>();
    }
    AudioSource* addManager(const char* name) {
        GameObject* o = e.createObject(name);
        o->tag = "AudioManager";
        return o->addComponent<AudioSource>();
    }
    Engine e;
};

TEST_F(AudioManagerScriptTest, OnlyTheValueOneSilencesTheSource) {
    AudioSource* music = addManager("Music");
    const struct {
        int volumePoint;
        float volume;
    } cases[] = {{1, 0.0f}, {0, 1.0f}, {2, 1.0f}, {-1, 1.0f}, {1, 0.0f}};
    for (auto c : cases) {
        VolumeScripts::volumePoint = c.volumePoint;
        e.frame(0.1f);
        EXPECT_EQ(music->volume, c.volume) << c.volumePoint;
    }
}

// The engine of the player's car and any other sound go quiet with the switch,
// and come back as authored when it is on again; a scene after it (with no
// switch of its own) stays as the switch was left.
TEST_F(AudioManagerScriptTest, TheSwitchSilencesTheEngineAndEverySoundNotJustTheMusic) {
    AudioSystem audio;  // no device: the voices' levels are still worked out
    e.addSystem(&audio);
    addManager("Music");
    GameObject* car = e.createObject("Car");
    auto* engineSound = car->addComponent<EngineSound>();
    engineSound->volume = 0.25f;
    auto* horn = e.createObject("Horn")->addComponent<AudioSource>();
    horn->volume = 0.6f;
    const struct {
        int volumePoint;
        float engine, horn;
    } cases[] = {{0, 0.25f, 0.6f}, {1, 0, 0}, {0, 0.25f, 0.6f}};
    for (auto c : cases) {
        VolumeScripts::volumePoint = c.volumePoint;
        e.frame(0.1f);
        e.frame(0.1f);  // applied during a frame, heard from the end of the next at the latest
        EXPECT_FLOAT_EQ(audio.voiceOf(*engineSound).gain, c.engine) << c.volumePoint;
        EXPECT_FLOAT_EQ(audio.voiceOf(*horn).gain, c.horn) << c.volumePoint;
    }
    e.removeSystem(&audio);
}

TEST_F(AudioManagerScriptTest, TheFirstActiveTaggedObjectIsFoundAgainEveryFrame) {
    AudioSource* first = addManager("First");
    AudioSource* second = addManager("Second");
    VolumeScripts::volumePoint = 1;
    first->gameObject().setActive(false);
    e.frame(0.1f);
    EXPECT_EQ(second->volume, 0.0f);
    EXPECT_EQ(first->volume, 1.0f) << "an inactive object is not looked up";

    first->gameObject().setActive(true);
    e.frame(0.1f);
    EXPECT_EQ(first->volume, 0.0f) << "the next frame finds the first one again";
}

TEST_F(AudioManagerScriptTest, ASceneWithoutAnAudioManagerOrItsSourceIsLeftAlone) {
    VolumeScripts::volumePoint = 1;
    e.frame(0.1f);
    e.createObject("Bare")->tag = "AudioManager";
    e.frame(0.1f);
    SUCCEED();
}

}  // namespace
}  // namespace lap
