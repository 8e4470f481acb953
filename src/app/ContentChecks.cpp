// The content rules of this game. File checks are cheap on a scene load (a
// PNG's header, a WAV's chunks, an OBJ parsed) and whole for --check-content
// (every PNG decoded, every WAV decoded as the game decodes it).
#include "app/ContentChecks.h"

#include "platform/audio/WavCheck.h"
#include "platform/core/Files.h"
#include "platform/render/MeshData.h"
#include "platform/render/StbImage.h"
#include "state/SceneIndex.h"

namespace lap {
namespace {

std::string soundProblem(const std::filesystem::path& file, bool deep) {
    std::string bytes, why;
    if (!readWholeFile(file, 64u << 20, bytes, why)) return why;
    if (file.extension() == ".ogg")
        return bytes.size() >= 4 && bytes.compare(0, 4, "OggS") == 0 ? std::string() : "it is not an Ogg file";
    return deep ? wavDecodeProblem(bytes) : wavProblem(bytes);
}

}  // namespace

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
