// The game's sounds, synthesised in code so the shipped WAV files can be
// rebuilt by the content tool: the engine loop, a UI click and a music loop.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lap {

struct SoundPattern {
    int rate = 22050;
    std::vector<float> samples;  // mono, -1..1
};

const std::vector<std::string>& shippedSoundNames();
bool makeShippedSound(std::string_view name, SoundPattern& out);

}  // namespace lap
