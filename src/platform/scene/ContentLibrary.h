// The content folder as the game sees it: the scene list, scene files and
// templates, read strictly. Every problem is reported as one line naming the
// file, the object path and the field; a file with any problem is not used.
#pragma once

#include "platform/core/Engine.h"
#include "platform/scene/TypeRegistry.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace lap {

struct ContentError {
    std::string file;    // relative to the content folder, e.g. "scenes/race.json"
    std::string object;  // object path inside the file, may be empty
    std::string field;   // "Type.field", may be empty
    std::string message;
    std::string text() const;
};

// Limits on what one file can make the loader do.
struct ContentLimits {
    size_t maxFileBytes = 4u << 20;
    int maxJsonDepth = 64;
    size_t maxObjects = 50000;  // per scene, templates included
    int maxTemplateNesting = 8;
};

// What the game asks of its content beyond the file format, set by the app.
struct ContentRules {
    // The scene list must have at least this many scenes: the game loads them by number.
    int scenesByNumber = 0;
    // Why the int argument of a handler is out of range, given the list's length; empty: fine.
    std::function<std::string(const std::string& handler, int arg, int sceneCount)> handlerArg;
    // Why a content file ('t' texture, 's' sound, 'm' mesh) cannot be used; empty: fine.
    // `deep` (--check-content) decodes it whole; a scene load checks what is cheap.
    std::function<std::string(char kind, const std::filesystem::path& file, bool deep)> file;
    // Why scene `index` cannot play the part the game loads it for, given the
    // behaviours it holds (templates included); empty: fine. --check-content only.
    std::function<std::string(int index, const std::set<std::string>& behaviours)> sceneRole;
    // The memory a texture file takes once loaded; with the budget, the textures
    // one scene uses (those of every template it may spawn included) are summed
    // by --check-content.
    std::function<std::size_t(const std::filesystem::path& file)> textureBytes;
    std::size_t sceneTextureBudget = 0;
};

// Templates handed out by a library refer to it: keep the library alive for as
// long as anything may spawn them (the app keeps one for its whole run).
class ContentLibrary {
public:
    ContentLibrary(std::filesystem::path root, const TypeRegistry& registry, ContentLimits limits = {});
    ~ContentLibrary();

    // Reads scenes/index.json: {"scenes": ["title.json", ...]}.
    bool loadIndex(std::vector<ContentError>& errors);
    int sceneCount() const { return static_cast<int>(scenes_.size()); }
    std::string sceneName(int index) const;

    // Builds scene `index` into the (empty) engine.
    bool buildScene(int index, Engine& engine, std::vector<ContentError>& errors);
    // Builds any scene file (relative to the content folder, or absolute for tests).
    bool buildSceneFile(const std::string& file, Engine& engine, std::vector<ContentError>& errors);
    // The same from text already in memory; `file` only names it in messages.
    bool buildSceneText(const std::string& file, std::string_view text, Engine& engine,
                        std::vector<ContentError>& errors);
    // A template by name ("car" is templates/car.json), checked on first use; null on errors.
    TemplateRef sceneTemplate(const std::string& name, std::vector<ContentError>& errors);

    void setRules(ContentRules rules) { rules_ = std::move(rules); }
    const ContentRules& rules() const { return rules_; }
    bool textureExists(const std::string& name) const;
    // Why a named content file cannot be used (checked once a run, by the rules); empty: it can.
    std::string fileProblem(char kind, const std::string& name);
    std::string handlerArgProblem(const std::string& handler, int arg) const;
    bool soundExists(const std::string& name) const;
    // Generated textures that exist without a file; the renderer adds its own.
    static std::set<std::string>& builtinTextures();

    // Loads every scene and template and returns every problem found,
    // including references a behaviour needs that are left empty.
    std::vector<ContentError> checkAll();

    const std::filesystem::path& root() const { return root_; }
    const TypeRegistry& registry() const { return registry_; }
    const ContentLimits& limits() const { return limits_; }

private:
    friend class LoadSession;
    friend class JsonTemplate;
    std::filesystem::path resolveFile(const std::string& file) const;
    std::shared_ptr<const nlohmann::json> readJson(const std::string& file, std::vector<ContentError>& errors) const;
    std::shared_ptr<const nlohmann::json> parseJson(const std::string& file, std::string_view text,
                                                    std::vector<ContentError>& errors) const;
    bool buildSceneTree(const std::string& file, const nlohmann::json& tree, Engine& engine,
                        std::vector<ContentError>& errors);
    void checkScene(int index, const std::string& file, const Engine& scene, const std::set<std::string>& textures,
                    std::vector<ContentError>& errors) const;
    bool nestedTooDeep() const { return static_cast<int>(building_.size()) >= limits_.maxTemplateNesting; }

    std::filesystem::path root_;
    const TypeRegistry& registry_;
    ContentLimits limits_;
    std::vector<std::string> scenes_;
    std::map<std::string, TemplateRef> templates_;
    std::map<std::string, std::vector<ContentError>> templateErrors_;
    std::vector<std::string> building_;  // templates being built, to catch loops
    ContentRules rules_;
    bool deep_ = false;  // inside checkAll: files are decoded whole
    std::map<std::string, std::string> fileProblems_;
    std::set<std::string>* texturesSeen_ = nullptr;                  // inside checkAll: textures a scene uses
    std::map<std::string, std::set<std::string>> templateTextures_;  // and those of each template
};

// The scene list of a content library, as the engine loads scenes.
class ContentScenes : public SceneSource {
public:
    explicit ContentScenes(ContentLibrary& library) : library_(library) {}
    int sceneCount() const override { return library_.sceneCount(); }
    std::string sceneName(int index) const override { return library_.sceneName(index); }
    bool build(int index, Engine& engine, std::string& error) override;

private:
    ContentLibrary& library_;
};

// Reports every needed reference left empty on the components of the engine's scene.
void checkNeededFields(const Engine& engine, const TypeRegistry& registry, const std::string& file,
                       std::vector<ContentError>& errors);

}  // namespace lap
