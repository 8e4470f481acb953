// WAV chunks read by hand (cheap enough for every load), and SDL's decoder
// for the whole check, told to refuse a data chunk that is cut short rather
// than play what there is of it.
#include "platform/audio/WavCheck.h"

#include <SDL.h>

#include <cstddef>
#include <cstdint>

namespace lap {
namespace {

// Two levels of check on a WAV held in memory, giving a reason as text or an empty string.
// wavProblem walks the chunk headers, reading sizes with le32, and stops at the first data chunk.
// wavDecodeProblem runs that first for its more exact messages, then has SDL decode the whole.
std::uint32_t le32(const std::string& b, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}

}  // namespace

std::string wavProblem(const std::string& b) {
    if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0)
        return b.empty() ? "the file is empty" : "it is not a WAV file";
    bool format = false;
    for (std::size_t at = 12; at + 8 <= b.size();) {
        const std::uint32_t size = le32(b, at + 4);
        const std::size_t body = at + 8;
        // The plain PCM format fields take 16 bytes, so a shorter or cut-off chunk does not count
        // as a format.
        if (b.compare(at, 4, "fmt ") == 0) format = size >= 16 && body + size <= b.size();
        if (b.compare(at, 4, "data") == 0) {
            if (!format) return "its sound data comes before its format";
            if (size == 0) return "it holds no sound";
            if (body + size > b.size())
                return "it is cut short (" + std::to_string(b.size() - body) + " of " + std::to_string(size) +
                       " bytes of sound)";
            return {};
        }
        // Chunks are padded to an even length: a size of 5 moves on by 6.
        at = body + size + (size & 1);
    }
    return "it has no sound data";
}

std::string wavDecodeProblem(const std::string& bytes) {
    if (std::string p = wavProblem(bytes); !p.empty()) return p;
    // Must be set before the load, which reads the hint.
    SDL_SetHint(SDL_HINT_WAVE_TRUNCATION, "verystrict");
    SDL_AudioSpec spec;
    Uint8* data = nullptr;
    Uint32 length = 0;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    // The 1 makes SDL close rw, even when loading fails.
    if (!rw || !SDL_LoadWAV_RW(rw, 1, &spec, &data, &length))
        return std::string("it cannot be decoded (") + SDL_GetError() + ")";
    // Only the length is needed, so the decoded samples go straight back.
    SDL_FreeWAV(data);
    return length == 0 ? "it holds no sound" : "";
}

}  // namespace lap
