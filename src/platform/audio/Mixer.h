// The game's own small mixer: decoded clips played by voices with a gain, a
// pitch (playback speed) and a loop switch, mixed into 32-bit float stereo.
// The audio thread calls mix(); the game thread changes voices under the lock.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace lap {

struct Clip {
    int rate = 44100;
    std::vector<float> samples;  // interleaved stereo
    size_t frames() const { return samples.size() / 2; }
};

class Mixer {
public:
    static constexpr int kMaxVoices = 48;

    // A free voice playing `clip` from its start; -1 when every voice is busy.
    // Voice ids name one playing of a clip: once it ends, its id is dead for good.
    int start(std::shared_ptr<const Clip> clip, float gain, float pitch, bool loop);
    void stop(int voice);
    void set(int voice, float gain, float pitch, bool loop);
    bool playing(int voice) const;
    int playingCount() const;

    // Adds every playing voice into `out` (frames x 2 floats), at `rate` Hz.
    void mix(float* out, int frames, int rate);

    std::mutex& lock() { return mutex_; }

private:
    struct Voice {
        std::shared_ptr<const Clip> clip;
        double position = 0;  // in clip frames
        float gain = 1, pitch = 1;
        bool loop = false, active = false;
        uint32_t gen = 0;
    };
    Voice* find(int id);
    Voice voices_[kMaxVoices];
    mutable std::mutex mutex_;
};

// Writes 16-bit PCM WAV (the content tool's sounds); samples -1..1.
bool writeWav(const std::filesystem::path& file, const std::vector<float>& samples, int channels, int rate,
              std::string& error);

}  // namespace lap
