// Sound in a window: opens the audio device through SDL2_mixer (which also
// decodes WAV and OGG clips from content/sounds/), mixes with our own Mixer,
// and at the end of every frame brings the scene's audio sources and engine
// sounds up to date. Without a device it stays silent and says nothing.
#pragma once

#include "platform/audio/Mixer.h"
#include "platform/core/Engine.h"
#include "platform/core/Handle.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace lap {

class AudioSource;
class EngineSound;

class AudioSystem : public EngineSystem {
public:
    AudioSystem();
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // Opens the default device; false (and silence) when there is none.
    bool open();
    bool deviceOpen() const { return open_; }

    void render(Engine& engine) override;
    void sceneUnloading(Engine& engine) override;

    // What a source's voice is doing, for tests and tools.
    struct VoiceState {
        bool playing = false;
        float gain = 0, pitch = 1;
        bool loop = false;
    };
    VoiceState voiceOf(const Component& source) const;

    // Scales every sound the game makes (0 silent .. 1 as authored): the sound switch.
    void setMasterVolume(float volume);
    float masterVolume() const { return master_; }

    Mixer& mixer() { return mixer_; }
    // The decoded clip by content name (cached); null when it cannot be read.
    std::shared_ptr<const Clip> clip(const std::string& name);

private:
    struct Track {
        int voice = -1;
        uint32_t plays = 0, stops = 0;
        bool wasActive = false;
        bool seen = false;
        float gain = 0, pitch = 1;
        bool loop = false;
        uint32_t frame = 0;
    };
    void sync(AudioSource& s, Track& t, bool active);
    void syncEngine(Engine& engine, EngineSound& s, Track& t, bool active);
    static void postMix(void* self, uint8_t* stream, int bytes);

    Mixer mixer_;
    bool open_ = false;
    int rate_ = 44100;
    std::map<uint64_t, Track> tracks_;
    std::map<std::string, std::shared_ptr<const Clip>> clips_;
    std::vector<std::string> missing_;
    uint32_t frame_ = 0;
    float master_ = 1.0f;
};

}  // namespace lap
