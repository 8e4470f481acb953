// Additive and noise synthesis. Loops hold whole periods of every partial, so
// they repeat without a click.
#include "platform/audio/SoundPatterns.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace lap {

namespace {
constexpr float kTau = 6.2831853f;

struct Noise {
    uint32_t s = 12345;
    float next() {
        s = s * 1664525u + 1013904223u;
        return static_cast<float>((s >> 8) & 0xffff) / 32768.0f - 1.0f;
    }
};

SoundPattern engineLoop() {
    // One second: a 50 Hz firing pulse train with harmonics and a little
    // rumble; every partial is a whole number of hertz, so the loop is seamless.
    SoundPattern p;
    const int n = p.rate;
    p.samples.resize(static_cast<size_t>(n));
    Noise rnd;
    std::vector<float> noise(static_cast<size_t>(n));
    for (auto& v : noise) v = rnd.next();
    float lp = 0;
    for (int i = 0; i < n; ++i) {  // a gentle low-pass over the noise, wrapped round
        lp += (noise[static_cast<size_t>(i)] - lp) * 0.08f;
        noise[static_cast<size_t>(i)] = lp;
    }
    for (int i = 0; i < n; ++i) {
        float t = static_cast<float>(i) / p.rate;
        float s = 0;
        for (int h = 1; h <= 12; ++h) s += std::sin(kTau * 50.0f * h * t + h * 0.7f) / (h * 0.9f + 0.3f);
        s *= 0.75f + 0.25f * std::sin(kTau * 25.0f * t);  // uneven firing
        s += 0.9f * noise[static_cast<size_t>(i)] * (0.6f + 0.4f * std::sin(kTau * 100.0f * t));
        p.samples[static_cast<size_t>(i)] = s * 0.22f;
    }
    return p;
}

SoundPattern click() {
    SoundPattern p;
    const int n = p.rate / 25;
    Noise rnd;
    for (int i = 0; i < n; ++i) {
        float t = static_cast<float>(i) / p.rate;
        float env = std::exp(-t * 90.0f);
        p.samples.push_back((0.6f * std::sin(kTau * 1800.0f * t) + 0.25f * rnd.next()) * env * 0.7f);
    }
    return p;
}

float note(int semitonesFromA4) { return 440.0f * std::pow(2.0f, semitonesFromA4 / 12.0f); }

SoundPattern music() {
    // Eight bars at 120 bpm (16 s would do too; 8 s keeps the file small):
    // bass, a plucked arpeggio over I-V-vi-IV in C, and a soft hi-hat.
    SoundPattern p;
    const float bpm = 120, beat = 60 / bpm;
    const int bars = 4, beatsPerBar = 4;
    const int n = static_cast<int>(bars * beatsPerBar * beat * p.rate);
    p.samples.assign(static_cast<size_t>(n), 0.0f);
    const int roots[4] = {-21, -14, -12, -16};  // C3, G3, A3, F3 below A4
    const int chord[4][3] = {{0, 4, 7}, {0, 4, 7}, {0, 3, 7}, {0, 4, 7}};
    Noise rnd;
    auto add = [&](float start, float dur, float freq, float amp, float decay, bool square) {
        int a = static_cast<int>(start * p.rate), b = std::min(n, static_cast<int>((start + dur) * p.rate));
        for (int i = a; i < b; ++i) {
            float t = static_cast<float>(i - a) / p.rate;
            float ph = std::fmod(freq * t, 1.0f);
            float w = square ? (ph < 0.5f ? 1.0f : -1.0f) * 0.5f + std::sin(kTau * ph) * 0.5f : std::sin(kTau * ph);
            float env = std::exp(-t * decay) * std::min(1.0f, t * 400.0f) * std::min(1.0f, (dur - t) * 200.0f);
            p.samples[static_cast<size_t>(i)] += w * amp * env;
        }
    };
    for (int bar = 0; bar < bars; ++bar) {
        float t0 = bar * beatsPerBar * beat;
        int r = roots[bar];
        for (int q = 0; q < 8; ++q) add(t0 + q * beat / 2, beat / 2, note(r - 12), 0.32f, 3.0f, false);
        for (int s = 0; s < 16; ++s) {
            int k = chord[bar][s % 3] + (s % 6 >= 3 ? 12 : 0);
            add(t0 + s * beat / 4, beat / 4, note(r + k + 12), 0.10f, 9.0f, true);
        }
        for (int h = 0; h < 8; ++h) {
            int a = static_cast<int>((t0 + h * beat / 2 + beat / 4) * p.rate);
            for (int i = 0; i < p.rate / 30 && a + i < n; ++i)
                p.samples[static_cast<size_t>(a + i)] += rnd.next() * 0.06f * std::exp(-i / (p.rate * 0.008f));
        }
    }
    float peak = 0;
    for (float v : p.samples) peak = std::max(peak, std::fabs(v));
    for (float& v : p.samples) v *= 0.7f / std::max(peak, 1e-3f);
    return p;
}
}  // namespace

const std::vector<std::string>& shippedSoundNames() {
    static const std::vector<std::string> names = {"engine", "click", "music"};
    return names;
}

bool makeShippedSound(std::string_view name, SoundPattern& out) {
    if (name == "engine")
        out = engineLoop();
    else if (name == "click")
        out = click();
    else if (name == "music")
        out = music();
    else
        return false;
    return true;
}

}  // namespace lap
