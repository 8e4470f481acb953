// Voice mixing with linear interpolation, and the WAV writer.
#include "platform/audio/Mixer.h"

#include <algorithm>
#include <cmath>
#include <fstream>

namespace lap {

// Clips are played through a fixed array of voices, which mix resamples and adds into the caller's
// buffer. An id packs a slot and its generation as gen * 48 + slot: generation 1 in slot 3 is 51,
// and find takes it apart again. Reusing a slot raises the generation, so an old id no longer
// reaches it. Voice state is shared between threads, so the public methods hold mutex_ while
// touching it. Separately, writeWav saves samples as a 16-bit file.
int Mixer::start(std::shared_ptr<const Clip> clip, float gain, float pitch, bool loop) {
    if (!clip || clip->frames() == 0) return -1;
    std::lock_guard<std::mutex> g(mutex_);
    for (int i = 0; i < kMaxVoices; ++i)
        if (!voices_[i].active) {
            uint32_t gen = (voices_[i].gen + 1) % 1000000u;
            voices_[i] = Voice{std::move(clip), 0.0, gain, pitch, loop, true, gen};
            return static_cast<int>(gen) * kMaxVoices + i;
        }
    return -1;
}

// Call with mutex_ held; it takes no lock itself because the mutex is not recursive. A voice that
// has ended is still found until its slot is reused, so playing() also tests active.
Mixer::Voice* Mixer::find(int id) {
    if (id < 0) return nullptr;
    Voice& v = voices_[id % kMaxVoices];
    return v.gen == static_cast<uint32_t>(id / kMaxVoices) ? &v : nullptr;
}

void Mixer::stop(int id) {
    std::lock_guard<std::mutex> g(mutex_);
    if (Voice* v = find(id)) {
        v->active = false;
        v->clip.reset();
    }
}

void Mixer::set(int id, float gain, float pitch, bool loop) {
    std::lock_guard<std::mutex> g(mutex_);
    if (Voice* v = find(id)) {
        v->gain = gain;
        v->pitch = pitch;
        v->loop = loop;
    }
}

bool Mixer::playing(int id) const {
    std::lock_guard<std::mutex> g(mutex_);
    const Voice* v = const_cast<Mixer*>(this)->find(id);
    return v && v->active;
}

int Mixer::playingCount() const {
    std::lock_guard<std::mutex> g(mutex_);
    int n = 0;
    for (auto& v : voices_) n += v.active ? 1 : 0;
    return n;
}

void Mixer::mix(float* out, int frames, int rate) {
    std::lock_guard<std::mutex> g(mutex_);
    for (Voice& v : voices_) {
        if (!v.active) continue;
        const Clip& c = *v.clip;
        const double n = static_cast<double>(c.frames());
        // Values from game code: anything not a number plays at normal speed, silently.
        const double pitch = std::isfinite(v.pitch) ? std::clamp(static_cast<double>(v.pitch), 0.05, 8.0) : 1.0;
        // Clip frames per output frame: a 22050 Hz clip at pitch 1 on a 44100 Hz device advances
        // 0.5, so it keeps its speed.
        const double step = pitch * c.rate / rate;
        const float gain = std::isfinite(v.gain) ? std::clamp(v.gain, 0.0f, 1.0f) : 0.0f;
        for (int i = 0; i < frames; ++i) {
            if (v.position >= n) {
                if (!v.loop) {
                    v.active = false;
                    v.clip.reset();
                    break;
                }
                // Keeps the fraction past the end, so the loop does not drift: 100.5 in a
                // 100-frame clip becomes 0.5.
                v.position = std::fmod(v.position, n);
            }
            size_t i0 = static_cast<size_t>(v.position);
            // The last frame blends into the first when looping, and otherwise into itself, so
            // nothing is read past the end.
            size_t i1 = i0 + 1 < c.frames() ? i0 + 1 : (v.loop ? 0 : i0);
            float t = static_cast<float>(v.position - static_cast<double>(i0));
            for (int ch = 0; ch < 2; ++ch) {
                float a = c.samples[i0 * 2 + ch], b = c.samples[i1 * 2 + ch];
                // Added, not assigned, so voices sum with each other and with what the buffer
                // already held.
                out[i * 2 + ch] += (a + (b - a) * t) * gain;
            }
            v.position += step;
        }
    }
}

bool writeWav(const std::filesystem::path& file, const std::vector<float>& samples, int channels, int rate,
              std::string& error) {
    std::ofstream o(file, std::ios::binary | std::ios::trunc);
    if (!o) {
        error = "cannot write " + file.string();
        return false;
    }
    // Bytes go out low first by shifting, as WAV needs, whatever the host's byte order.
    auto u32 = [&](uint32_t v) {
        char b[4] = {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                     static_cast<char>(v >> 24)};
        o.write(b, 4);
    };
    auto u16 = [&](uint16_t v) {
        char b[2] = {static_cast<char>(v), static_cast<char>(v >> 8)};
        o.write(b, 2);
    };
    uint32_t bytes = static_cast<uint32_t>(samples.size() * 2);
    o.write("RIFF", 4);
    // The RIFF size leaves out its own 8-byte header: 4 for WAVE, 24 for the format chunk and 8
    // for the data header make 36.
    u32(36 + bytes);
    o.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(static_cast<uint16_t>(channels));
    u32(static_cast<uint32_t>(rate));
    u32(static_cast<uint32_t>(rate * channels * 2));
    u16(static_cast<uint16_t>(channels * 2));
    u16(16);
    o.write("data", 4);
    u32(bytes);
    for (float s : samples)
        u16(static_cast<uint16_t>(static_cast<int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767))));
    if (!o) {
        error = "cannot write " + file.string();
        return false;
    }
    return true;
}

}  // namespace lap
