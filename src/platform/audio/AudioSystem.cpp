// Audio sources and engine sounds to mixer voices, once a frame.
#include "platform/audio/AudioSystem.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Paths.h"
#include "platform/render/ComponentIndex.h"
#include "platform/render/QuietStderr.h"
#include "platform/vehicle/VehicleController.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

namespace lap {

// Once a frame, render compares the attached audio sources and engine sounds with the tracks kept
// from earlier frames and turns the differences into starts, stops and setting changes on the
// mixer. The components enter and leave ComponentIndex as they attach and detach, and render finds
// them there. SDL_mixer supplies the device and the decoding, while postMix has mixer_ add the
// voices to the device's buffer. A source's play and stop calls only raise counters, so they take
// effect at the next render.
void AudioSource::onAttach() { ComponentIndex<AudioSource>::add(engine(), this); }
void AudioSource::onDetach() { ComponentIndex<AudioSource>::remove(engine(), this); }
void EngineSound::onAttach() { ComponentIndex<EngineSound>::add(engine(), this); }
void EngineSound::onDetach() { ComponentIndex<EngineSound>::remove(engine(), this); }

namespace {
// Generation in the high half, index in the low: gen 2 with index 5 gives 0x200000005. A reused
// index with a new generation therefore gets a fresh track.
uint64_t key(Handle h) { return (static_cast<uint64_t>(h.gen) << 32) | h.index; }
}  // namespace

AudioSystem::AudioSystem() = default;

AudioSystem::~AudioSystem() {
    if (open_) {
        // The callback holds a raw pointer to this object, so it is unhooked before the device
        // closes; mixer_ is destroyed only after this body has run.
        Mix_SetPostMix(nullptr, nullptr);
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

bool AudioSystem::open() {
    if (open_) return true;
    QuietStderr quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    // Float stereo exactly, so decoded clips come out in the mixer's format.
    if (Mix_OpenAudioDevice(rate_, AUDIO_F32SYS, 2, 1024, nullptr, 0) != 0) {
        // Undone here because the destructor cleans up only when open_ is set.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_SetPostMix(&AudioSystem::postMix, this);
    open_ = true;
    return true;
}

void AudioSystem::postMix(void* self, uint8_t* stream, int bytes) {
    auto* a = static_cast<AudioSystem*>(self);
    // A stereo frame is two floats, 8 bytes, so an 8192-byte buffer holds 1024 frames.
    a->mixer_.mix(reinterpret_cast<float*>(stream), bytes / static_cast<int>(2 * sizeof(float)), a->rate_);
}

std::shared_ptr<const Clip> AudioSystem::clip(const std::string& name) {
    auto it = clips_.find(name);
    // A null entry counts as found, so a name that failed is not looked up on disk again.
    if (it != clips_.end()) return it->second;
    std::shared_ptr<Clip> c;
    if (open_ && isSafeContentName(name)) {
        // The first file that exists decides: when the .ogg is there but fails to decode, the .wav
        // is not tried.
        for (const char* ext : {".ogg", ".wav"}) {
            std::filesystem::path p = Paths::content / "sounds" / (name + ext);
            std::error_code ec;
            if (!std::filesystem::is_regular_file(p, ec)) continue;
            if (Mix_Chunk* chunk = Mix_LoadWAV(p.string().c_str())) {
                c = std::make_shared<Clip>();
                c->rate = rate_;
                // Mix_LoadWAV has already converted the clip to the device's format, so alen
                // counts bytes of float stereo at rate_.
                c->samples.resize(chunk->alen / sizeof(float));
                std::memcpy(c->samples.data(), chunk->abuf, c->samples.size() * sizeof(float));
                Mix_FreeChunk(chunk);
            }
            break;
        }
        if (!c && std::find(missing_.begin(), missing_.end(), name) == missing_.end()) {
            missing_.push_back(name);
            SDL_Log("lapline: the sound \"%s\" cannot be played", name.c_str());
        }
    }
    return clips_[name] = c;
}

void AudioSystem::setMasterVolume(float volume) {
    // NaN and infinities become silence. The value is multiplied into the gains during render, so
    // voices already playing follow at the next one.
    master_ = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
}

void AudioSystem::sceneUnloading(Engine&) {
    for (auto& [k, t] : tracks_) mixer_.stop(t.voice);
    tracks_.clear();
}

void AudioSystem::sync(AudioSource& s, Track& t, bool active) {
    bool start = false;
    if (active && s.playOnStart && (!t.seen || !t.wasActive)) start = true;
    // Several play() calls in one frame make one start. A request made while inactive is dropped,
    // because the counter is recorded below either way.
    if (s.playRequests_ != t.plays) start = active;
    bool stop = (!active && t.wasActive) || s.stopRequests_ != t.stops;
    t.plays = s.playRequests_;
    t.stops = s.stopRequests_;
    t.seen = true;
    t.wasActive = active;
    t.gain = (std::isfinite(s.volume) ? std::clamp(s.volume, 0.0f, 1.0f) : 0.0f) * master_;
    t.pitch = s.pitch;
    t.loop = s.loop;
    // A start also ends the old voice, so play() restarts the clip instead of layering it. With
    // play() and stop() in the same frame, the start wins whatever their order.
    if (stop || start) {
        mixer_.stop(t.voice);
        t.voice = -1;
    }
    if (start && !s.clip.empty())
        if (auto c = clip(s.clip.name)) t.voice = mixer_.start(c, t.gain, t.pitch, t.loop);
    if (t.voice >= 0) {
        // A clip that does not loop can end on the audio thread between frames; forgetting its id
        // here is what turns isPlaying() false.
        if (mixer_.playing(t.voice))
            mixer_.set(t.voice, t.gain, t.pitch, t.loop);
        else
            t.voice = -1;
    }
    s.playing_ = t.voice >= 0;
}

void AudioSystem::syncEngine(Engine& engine, EngineSound& s, Track& t, bool active) {
    float speed = 0;
    if (auto* vc = s.gameObject().getComponent<VehicleController>())
        speed = vc->currentSpeed();
    else if (GameObject* p = engine.findWithTag("Player"))
        if (auto* pvc = p->getComponent<VehicleController>()) speed = pvc->currentSpeed();
    // At 90 of 180 km/h k is 0.5, and the default pitches give 0.7 + 1.3 * 0.5 = 1.35. A topSpeed
    // of zero or less stays at idle pitch.
    float k = s.topSpeed > 0 ? std::clamp(speed / s.topSpeed, 0.0f, 1.0f) : 0.0f;
    t.pitch = s.idlePitch + (s.topPitch - s.idlePitch) * k;
    t.gain = (std::isfinite(s.volume) ? std::clamp(s.volume, 0.0f, 1.0f) : 0.0f) * master_;
    t.loop = true;
    t.seen = true;
    if (!active) {
        mixer_.stop(t.voice);
        t.voice = -1;
    } else if (t.voice < 0 || !mixer_.playing(t.voice)) {
        // The loop is started on the first active frame and tried again on later ones if no voice
        // was free.
        t.voice = -1;
        if (!s.clip.empty())
            if (auto c = clip(s.clip.name)) t.voice = mixer_.start(c, t.gain, t.pitch, true);
    } else {
        mixer_.set(t.voice, t.gain, t.pitch, true);
    }
    t.wasActive = active;
}

void AudioSystem::render(Engine& engine) {
    ++frame_;
    for (AudioSource* s : ComponentIndex<AudioSource>::of(engine)) {
        Track& t = tracks_[key(s->handle())];
        t.frame = frame_;
        sync(*s, t, s->enabled && s->objectActive());
    }
    for (EngineSound* s : ComponentIndex<EngineSound>::of(engine)) {
        Track& t = tracks_[key(s->handle())];
        t.frame = frame_;
        syncEngine(engine, *s, t, s->enabled && s->objectActive());
    }
    // Sources that went away this frame stop with them.
    for (auto it = tracks_.begin(); it != tracks_.end();) {
        // Both loops above stamp the tracks they visit, so an old stamp means the component is no
        // longer in the index.
        if (it->second.frame != frame_) {
            mixer_.stop(it->second.voice);
            it = tracks_.erase(it);
        } else {
            ++it;
        }
    }
}

AudioSystem::VoiceState AudioSystem::voiceOf(const Component& source) const {
    VoiceState v;
    auto it = tracks_.find(key(source.handle()));
    if (it == tracks_.end()) return v;
    // Asks the mixer now, so a voice that ended since the last render reads as not playing; gain,
    // with the master volume in it, and pitch are from that render.
    v.playing = it->second.voice >= 0 && mixer_.playing(it->second.voice);
    v.gain = it->second.gain;
    v.pitch = it->second.pitch;
    v.loop = it->second.loop;
    return v;
}

}  // namespace lap
