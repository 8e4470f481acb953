// Whether a WAV file's bytes will play: a cheap look at its chunk headers for
// every scene load, and a whole decode by SDL, as the game will decode it,
// for --check-content. Each gives why not, or "" when it will.
#pragma once

#include <string>

namespace lap {

// Empty, cut short, not RIFF/WAVE, no format before the data, no sound.
std::string wavProblem(const std::string& bytes);
// wavProblem, then SDL's own decode with a cut-short data chunk refused.
std::string wavDecodeProblem(const std::string& bytes);

}  // namespace lap
