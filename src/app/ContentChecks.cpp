// The content rules of this game. File checks are cheap on a scene load (a
// PNG's header, a WAV's chunks, an OBJ parsed) and whole for --check-content
// (every PNG decoded, every WAV decoded by SDL with truncation refused).
#include "app/ContentChecks.h"

#include "platform/core/Files.h"
#include "platform/render/MeshData.h"
#include "platform/render/StbImage.h"
#include "state/SceneIndex.h"

#include <SDL.h>

#include <cstdint>
#include <cstring>

namespace lap {
namespace {

std::uint32_t le32(const std::string& b, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}

std::string soundProblem(const std::filesystem::path& file, bool deep) {
    std::string bytes, why;
    if (!readWholeFile(file, 64u << 20, bytes, why)) return why;
    if (file.extension() == ".ogg")
        return bytes.size() >= 4 && bytes.compare(0, 4, "OggS") == 0 ? std::string() : "it is not an Ogg file";
    if (std::string p = wavProblem(bytes); !p.empty()) return p;
    if (!deep) return {};
    // SDL decodes it as the game will; a cut-short data chunk is an error here.
    SDL_SetHint(SDL_HINT_WAVE_TRUNCATION, "verystrict");
    SDL_AudioSpec spec;
    Uint8* data = nullptr;
    Uint32 length = 0;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw || !SDL_LoadWAV_RW(rw, 1, &spec, &data, &length))
        return std::string("it cannot be decoded (") + SDL_GetError() + ")";
    SDL_FreeWAV(data);
    return length == 0 ? "it holds no sound" : "";
}

}  // namespace

std::string wavProblem(const std::string& b) {
    if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0)
        return b.empty() ? "the file is empty" : "it is not a WAV file";
    bool format = false;
    for (std::size_t at = 12; at + 8 <= b.size();) {
        const std::uint32_t size = le32(b, at + 4);
        const std::size_t body = at + 8;
        if (b.compare(at, 4, "fmt ") == 0) format = size >= 16 && body + size <= b.size();
        if (b.compare(at, 4, "data") == 0) {
            if (!format) return "its sound data comes before its format";
            if (size == 0) return "it holds no sound";
            if (body + size > b.size())
                return "it is cut short (" + std::to_string(b.size() - body) + " of " + std::to_string(size) +
                       " bytes of sound)";
            return {};
        }
        at = body + size + (size & 1);
    }
    return "it has no sound data";
}

ContentRules gameContentRules() {
    ContentRules r;
    r.scenesByNumber = scenes::FirstRace + scenes::Selections;
    r.handlerArg = [](const std::string& handler, int arg, int count) -> std::string {
        if (handler != "Menu.SceneChanger" || (arg >= 0 && arg < count)) return {};
        return "Menu.SceneChanger loads scene " + std::to_string(arg) + ", but the scene list has " +
               std::to_string(count) + " (0 to " + std::to_string(count - 1) + ")";
    };
    // Choosing selection s loads scene FirstRace + s: each of those must be a race,
    // with its laps and its outcome.
    r.sceneRole = [](int index, const std::set<std::string>& behaviours) -> std::string {
        if (index < scenes::FirstRace || index >= scenes::FirstRace + scenes::Selections) return {};
        std::string missing;
        for (const char* needed : {"LapManagerScript", "WinLooseScript"})
            if (!behaviours.count(needed)) missing += std::string(missing.empty() ? "" : ", ") + needed;
        if (missing.empty()) return {};
        return "scene " + std::to_string(index) + " is the race of selection " +
               std::to_string(index - scenes::FirstRace) + ", but it has no " + missing;
    };
    r.textureBytes = [](const std::filesystem::path& file) { return pngTextureBytes(file); };
    r.sceneTextureBudget = kSceneTextureBytes;
    r.file = [](char kind, const std::filesystem::path& file, bool deep) -> std::string {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(file, ec)) return "there is no file " + file.filename().string();
        std::string why;
        if (kind == 't') return checkPng(file, deep, why) ? std::string() : why;
        if (kind == 's') return soundProblem(file, deep);
        MeshData mesh;
        return loadObjMesh(file, mesh, why) ? std::string() : why;
    };
    return r;
}

}  // namespace lap
